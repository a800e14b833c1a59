// screen_reader_test.mjs -- the page with a real screen reader, as a blind
// user meets it: Orca, speaking through speech-dispatcher and espeak-ng, on
// Firefox ESR, all under an X server, a D-Bus session and an AT-SPI bus of the
// test's own, in a private home (whose sound goes to ALSA's null device). The
// keys are real X key events (xdotool), typed once the page has loaded, with
// no click. What is checked is what Orca says: its debug file's speech output
// lines are its utterances, step by step against the headless transcript.
// Usage: node tests/web/screen_reader_test.mjs SITE_DIR HEADLESS SCENARIO
// (ctest runs one scenario a test); --list prints the scenarios. Exits 77
// (skipped) where Orca cannot run, saying why. BIORHYTHM_SAY_HEARD=1 prints
// every utterance.
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { serveSite } from '../../tools/serve_site.mjs';
import { DesktopTools, KeyEcho, WordsAMinute, focusWindow, hear, orcaIdle, runWithOrca, spokenSeconds, startDesktop, startDetached,
         typeKeys, wordsOf } from '../support/orca_desktop.mjs';
import { TypicalLines, check, headlessTranscript, linesInput, runHeadless, spokenSteps } from './lib.mjs';

const [siteDir, headlessArg, scenarioName] = process.argv.slice(2);
const headless = headlessArg && resolve(headlessArg);
const Tools = { ...DesktopTools, 'firefox-esr': process.env.FIREFOX ?? '/usr/bin/firefox-esr' };

// ---- The browser ----

// Firefox's profile, quiet about its first run.
function makeProfile(root) {
  const profile = join(root, 'profile');
  mkdirSync(profile, { recursive: true, mode: 0o700 });
  const prefs = {
    'browser.shell.checkDefaultBrowser': false, 'browser.aboutwelcome.enabled': false,
    'browser.startup.homepage_override.mstone': '"ignore"', 'browser.startup.page': 0,
    'browser.newtabpage.enabled': false, 'startup.homepage_welcome_url': '""', 'startup.homepage_welcome_url.additional': '""',
    'datareporting.policy.dataSubmissionEnabled': false, 'toolkit.telemetry.reportingpolicy.firstRun': false,
    'browser.sessionstore.resume_from_crash': false, 'app.update.disabledForTesting': true,
    'browser.tabs.warnOnClose': false, 'extensions.autoDisableScopes': 15, 'accessibility.force_disabled': -1,
  };
  writeFileSync(join(profile, 'user.js'),
                Object.entries(prefs).map(([k, v]) => `user_pref("${k}", ${v});`).join('\n') + '\n');
  return profile;
}

// A page of the test's own that opens url once open() is called, as a
// user opens a page in a browser already on the screen.
function gate(url) {
  let open = false;
  const page = '<!doctype html><html lang="en"><title>Waiting</title><script>let going = false;' +
    `setInterval(() => fetch('/go').then((r) => { if (r.status === 200 && !going) { going = true; location.replace(${JSON.stringify(url)}); } }), 200);` +
    '</script></html>';
  const server = createServer((request, response) => {
    const opened = request.url === '/go';
    response.writeHead(opened && !open ? 204 : 200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
    response.end(opened ? '' : page);
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done({
    server, url: `http://127.0.0.1:${server.address().port}/`, open: () => { open = true; } })));
}

// The desktop with Orca listening, then the browser on a page of the
// test's own, given the X input focus; once Orca is done with the window,
// that page opens the program's. (Opened while the window was still being
// focused, the page's first words were now and then lost: Orca drops the
// live messages it has not yet spoken when a window is deactivated, and
// focusing a new window deactivates and activates it. Typed into the
// address bar instead, the address once went unanswered.)
async function startBrowser(root, url) {
  const session = await startDesktop(root);
  const profile = makeProfile(root);
  const waiting = await gate(url);
  startDetached(Tools['firefox-esr'], ['--no-remote', '--profile', profile, waiting.url],
                { env: { ...session.env, MOZ_CRASHREPORTER_DISABLE: '1' } });
  await focusWindow(session.env, ['--name', 'Mozilla Firefox'], "Firefox's window");
  await orcaIdle(session.speech);
  waiting.open();
  return session;
}

// ---- What Orca says of the page ----

// The utterances of a step that are its words: all but the key echo.
const stepWords = (heard) => heard.filter((u) => !KeyEcho.test(u.text));

// Waits until Orca has said a step's words, then until it has been quiet a
// moment; the utterances since from. A step's words may come in parts, one
// at each wait of the program (a Delay's, then the read's): they are heard
// when the step's last utterances, put together, say them.
async function hearStep(speech, from, words, what) {
  const together = (u, i, all) => stepWords(all.slice(i)).map((v) => v.text).join(' ') === words;
  return hear(speech, from, { text: words, test: () => stepWords(speech.all().slice(from)).some((u, i, all) => together(u, i, all)) },
              what);
}

// A line typed as real X keys, then Return; a backspace in it ('\b') is
// the BackSpace key, after which the typist waits until Orca has said what
// it took (a Return 150 ms after it once came first, and Orca said only
// "backspace").
async function typeLine(speech, env, line) {
  const parts = line.split('\b');
  for (let i = 0; i < parts.length; ++i) {
    if (i > 0) {
      spawnSync(Tools.xdotool, ['key', '--delay', '150', 'BackSpace'], { env });
      await orcaIdle(speech);
    }
    if (i < parts.length - 1 && parts[i]) spawnSync(Tools.xdotool, ['type', '--delay', '150', parts[i]], { env });
  }
  typeKeys(env, parts[parts.length - 1]);
}

// What Orca's key echo says for a line typed: each key, and at a rub-out
// the key and the character it took from the typing field's line.
function echoOf(line) {
  const said = [], typed = [];
  for (const c of line) {
    if (c === '\b') said.push('backspace', typed.pop());
    else {
      said.push(c === ' ' ? 'space' : c);
      typed.push(c);
    }
  }
  return said.concat('return');
}

// A run typed line by line, each once its step has been heard: every step's
// words heard once, whole and in order (in parts where the program shows a
// part during a Delay); nothing else but the key echo of what is typed (no
// re-reading of the line typed, no notice of the focus); at the chart at
// most 40 words from the Enter after the month.
async function runLines(speech, env, lines, steps, log) {
  let from = 0;
  for (let i = 0; i < lines.length; ++i) {
    const heard = await hearStep(speech, from, steps[i], `step ${i + 1}`);
    log.push({ step: i + 1, heard });
    const words = stepWords(heard).map((u) => u.text);
    if (i > 0) check(words.join(' ') === steps[i], `step ${i + 1}: Orca said ${JSON.stringify(words)}, not "${steps[i]}" once`);
    else check(words.join(' ').endsWith(steps[i]), `step 1: Orca said ${JSON.stringify(words)}`);
    // Before the step's words, the echo of the line typed, key by key, once.
    if (i > 0) {
      const echo = heard.slice(0, heard.findIndex((u) => !KeyEcho.test(u.text))).map((u) => u.text)
        .filter((t) => !/shift$/i.test(t));
      const keys = echoOf(lines[i - 1]);
      check(JSON.stringify(echo) === JSON.stringify(keys), `step ${i + 1}: the line typed was heard as ${JSON.stringify(echo)}`);
    }
    from = speech.all().length;
    await orcaIdle(speech);
    await typeLine(speech, env, lines[i]);
  }
  return from;
}

// ---- Scenarios ----

const Scenarios = {
  // The typical run: the title, the name, the birth date, the month, the
  // chart with its print question, the report printed, the closing answer,
  // and the end's guidance; then Enter on "Start again" begins a new run.
  async typical(session, log) {
    const expected = runHeadless(headless, linesInput(TypicalLines));
    const steps = spokenSteps(headlessTranscript(headless, linesInput(TypicalLines)), { lpt1: expected.lpt1 });
    const last = await runLines(session.speech, session.env, TypicalLines, steps, log);
    // At load, before any key: the focus on an editable field, which puts
    // Orca in focus mode by itself (typed keys go to the page, not to Orca).
    const load = log[0].heard.map((u) => u.text);
    check(load.includes('Focus mode') && load.some((t) => / entry\.$/.test(t)),
          `at load Orca is not in focus mode on an entry: ${JSON.stringify(load)}`);
    const end = await hearStep(session.speech, last, steps[TypicalLines.length], 'the end');
    log.push({ step: 'end', heard: end });
    // The focus moved: said in at most 8 words (Orca's own mode change aside).
    const focusSaid = end.filter((u) => u.text !== steps[TypicalLines.length] && !KeyEcho.test(u.text) &&
                                        !/^(Browse|Focus) mode$/.test(u.text));
    check(focusSaid.every((u) => wordsOf(u.text) <= 8), `the focus change at the end is said as ${JSON.stringify(focusSaid)}`);
    // The name reached the program: it says so at the birth date's step.
    check(log[3].heard.some((u) => u.text.startsWith("This is Sample's birth date: (11/20/1955)")),
          'the program did not get the name');
    // The chart, from the Enter after the month to the end of its question.
    const chart = log[4].heard, enter = chart.findIndex((u) => /^return$/i.test(u.text));
    const spoken = chart.slice(enter).map((u) => u.text);
    const words = spoken.reduce((n, t) => n + wordsOf(t), 0);
    console.log(`the chart: ${words} words, ${(words * 60 / WordsAMinute).toFixed(1)} s at ${WordsAMinute} words a minute` +
                `${spokenSeconds(spoken)}: ${JSON.stringify(spoken)}`);
    check(words <= 40, `the chart takes ${words} words: ${JSON.stringify(spoken)}`);
    check(end.some((u) => /To start again, press Enter\./.test(u.text)), 'the end says nothing of starting again');
    check(end.some((u) => /^Start again push button\.?$/.test(u.text)), 'the focus is not on "Start again"');
    // Enter there: a new run, its title heard again.
    const before = session.speech.all().length;
    spawnSync(Tools.xdotool, ['key', 'Return'], { env: session.env });
    const again = await hearStep(session.speech, before, steps[0], 'the new run');
    log.push({ step: 'again', heard: again });
  },

  // A refused birth date: the message and the prompt again, heard once
  // each; the message as the screen shows it, during the pause before the
  // prompt comes again. The name has a letter rubbed out: Orca says the
  // letter that went.
  async refused(session, log) {
    const lines = ['', 'Samplex\b', '13 20 1955', '11 20 1955', '7 1994', 'N', 'N'];
    const steps = spokenSteps(headlessTranscript(headless, linesInput(lines)));
    const last = await runLines(session.speech, session.env, lines, steps, log);
    const message = log[3].heard.find((u) => /Incorrect month given, please try again:$/.test(u.text));
    const prompt = log[3].heard.find((u) => /^Please enter your date of birth/.test(u.text));
    check(message && prompt, 'the refused month and the prompt again were not said');
    check(prompt.at - message.at >= 3, `the refused month was said ${(prompt.at - message.at).toFixed(1)} s before the ` +
          'prompt again, not as it was shown, during the 5 s pause');
    const end = await hearStep(session.speech, last, steps[lines.length], 'the end');
    log.push({ step: 'end', heard: end });
  },
};

// ---- Running ----

if (siteDir === '--list') {
  console.log(Object.keys(Scenarios).join('\n'));
  process.exit(0);
}
check(Scenarios[scenarioName], `no scenario ${scenarioName}`);
const { server, url } = await serveSite(siteDir);
const code = await runWithOrca(scenarioName, Tools, async (root, log) => Scenarios[scenarioName](await startBrowser(root, url), log));
server.close();
process.exit(code);
