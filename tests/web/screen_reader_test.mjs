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
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { serveSite } from '../../tools/serve_site.mjs';
import { DesktopTools, KeyEcho, WordsAMinute, focusWindow, hear, runWithOrca, spokenSeconds, startDesktop, startDetached,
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

// The desktop with Orca listening, then the browser with the page, given
// the X input focus.
async function startBrowser(root, url) {
  const session = await startDesktop(root);
  const profile = makeProfile(root);
  startDetached(Tools['firefox-esr'], ['--no-remote', '--profile', profile, url],
                { env: { ...session.env, MOZ_CRASHREPORTER_DISABLE: '1' } });
  await focusWindow(session.env, ['--name', 'Mozilla Firefox'], "Firefox's window");
  return session;
}

// A run typed line by line, each once its step has been heard: every step's
// words heard once, whole and in order; nothing else but the key echo of
// what is typed (no re-reading of the line typed, no notice of the focus);
// at the chart at most 40 words from the Enter after the month.
async function runLines(speech, env, lines, steps, log) {
  let from = 0;
  for (let i = 0; i < lines.length; ++i) {
    const heard = await hear(speech, from, steps[i], `step ${i + 1}`);
    log.push({ step: i + 1, heard });
    const others = heard.filter((u) => u.text !== steps[i] && !KeyEcho.test(u.text));
    if (i > 0) check(others.length === 0, `step ${i + 1}: Orca also said ${JSON.stringify(others.map((u) => u.text))}`);
    const times = heard.filter((u) => u.text === steps[i]).length;
    check(times === 1, `step ${i + 1}: "${steps[i]}" was said ${times} times`);
    // Before the step's words, the echo of the line typed, key by key, once.
    if (i > 0) {
      const echo = heard.slice(0, heard.findIndex((u) => u.text === steps[i])).map((u) => u.text)
        .filter((t) => !/shift$/i.test(t));
      const keys = [...lines[i - 1]].map((c) => (c === ' ' ? 'space' : c)).concat('return');
      check(JSON.stringify(echo) === JSON.stringify(keys), `step ${i + 1}: the line typed was heard as ${JSON.stringify(echo)}`);
    }
    from = speech.all().length;
    typeKeys(env, lines[i]);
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
    const end = await hear(session.speech, last, steps[TypicalLines.length], 'the end');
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
    const again = await hear(session.speech, before, steps[0], 'the new run');
    log.push({ step: 'again', heard: again });
  },

  // A refused birth date: the message and the prompt again, heard once each.
  async refused(session, log) {
    const lines = ['', 'Sample', '13 20 1955', '11 20 1955', '7 1994', 'N', 'N'];
    const steps = spokenSteps(headlessTranscript(headless, linesInput(lines)));
    const last = await runLines(session.speech, session.env, lines, steps, log);
    check(log[3].heard.some((u) => /Incorrect month given, please try again: Please enter your date of birth/.test(u.text)),
          'the refused month and the prompt again were not said');
    const end = await hear(session.speech, last, steps[lines.length], 'the end');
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
