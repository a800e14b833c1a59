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
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { serveSite } from '../../tools/serve_site.mjs';
import { TypicalLines, check, headlessTranscript, linesInput, runHeadless, spokenSteps } from './lib.mjs';

const Skipped = 77;
const [siteDir, headlessArg, scenarioName] = process.argv.slice(2);
const headless = headlessArg && resolve(headlessArg);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// espeak-ng's rate when Orca leaves speech-dispatcher at its default.
const WordsAMinute = 175;
const Tools = {
  orca: '/usr/bin/orca', 'firefox-esr': process.env.FIREFOX ?? '/usr/bin/firefox-esr', Xvfb: '/usr/bin/Xvfb',
  xdotool: '/usr/bin/xdotool', 'dbus-daemon': '/usr/bin/dbus-daemon', 'speech-dispatcher': '/usr/bin/speech-dispatcher',
  'espeak-ng (speech-dispatcher-espeak-ng)': '/usr/lib/speech-dispatcher-modules/sd_espeak-ng',
  'at-spi-bus-launcher (at-spi2-core)': '/usr/libexec/at-spi-bus-launcher', 'pgrep (procps)': '/usr/bin/pgrep',
};

// ---- The desktop of the test's own ----

// Everything the test starts, ended in the reverse order (process groups).
const started = [];
function startDetached(command, args, options) {
  const child = spawn(command, args, { detached: true, stdio: 'ignore', ...options });
  started.push(child.pid);
  return child;
}
function stopAll() {
  for (const pid of started.reverse()) {
    try { process.kill(-pid, 'SIGTERM'); } catch { /* already gone */ }
  }
  started.length = 0;
}
process.on('exit', stopAll);

async function waitFor(test, what, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const value = test();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
    await sleep(50);
  }
}

// The private home: ALSA's null device as the default sound card (a sound
// server of the machine's is never asked, and no real device is opened),
// speech-dispatcher through ALSA with espeak-ng and no autospawn (the test
// starts it), Firefox's profile quiet about its first run.
function makeHome(root) {
  const home = join(root, 'home'), run = join(root, 'run'), profile = join(root, 'profile');
  for (const dir of [home, join(home, '.config', 'speech-dispatcher'), run, profile]) mkdirSync(dir, { recursive: true, mode: 0o700 });
  // Orca writes its debug file a block at a time; the test reads it as it
  // goes, so Orca's own customization hook makes it a line at a time.
  mkdirSync(join(home, '.local', 'share', 'orca'), { recursive: true });
  writeFileSync(join(home, '.local', 'share', 'orca', 'orca-customizations.py'),
                'import orca.debug\nif orca.debug.debugFile:\n    orca.debug.debugFile.reconfigure(line_buffering=True)\n');
  writeFileSync(join(home, '.asoundrc'), 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n');
  writeFileSync(join(home, '.config', 'speech-dispatcher', 'speechd.conf'),
                'AudioOutputMethod "alsa"\nDefaultModule espeak-ng\nAddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n' +
                'DisableAutoSpawn\nLogDir "default"\n');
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
  return { home, run, profile };
}

// Orca runs once a user: another Orca of this user (a desktop's, another
// test's) is waited for a while, and then the test is skipped.
class Skip extends Error {}
const otherOrcas = () => spawnSync('pgrep', ['-u', String(process.getuid()), '-x', 'orca'], { encoding: 'utf8' })
  .stdout.trim().split('\n').filter(Boolean);
async function startOrca(env, debug, speech) {
  const until = Date.now() + 150000;
  for (;;) {
    while (otherOrcas().length) {
      if (Date.now() > until) throw new Skip(`another Orca of this user runs (process ${otherOrcas().join(', ')}), and Orca runs once a user`);
      await sleep(500);
    }
    const orca = startDetached(Tools.orca, [`--debug-file=${debug}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '', ended = false;
    orca.stdout.on('data', (d) => { output += d; });
    orca.stderr.on('data', (d) => { output += d; });
    orca.on('exit', () => { ended = true; });
    // It says "Screen reader on." once it listens.
    await waitFor(() => ended || speech.all().some((u) => u.text === 'Screen reader on.'), `Orca to start (${output})`, 30000);
    if (!ended) return;
    if (!/Another screen reader process/.test(output)) throw new Error(`Orca ended at its start: ${output}`);
  }
}

async function startDesktop(root, url) {
  const { home, run, profile } = makeHome(root);
  const env = {
    PATH: process.env.PATH, HOME: home, XDG_RUNTIME_DIR: run, XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local', 'share'), XDG_CACHE_HOME: join(home, '.cache'), LANG: 'C.UTF-8',
    GNOME_ACCESSIBILITY: '1', NO_AT_BRIDGE: '0', MOZ_CRASHREPORTER_DISABLE: '1',
  };
  // The X server, on a display number it picks itself.
  const xvfb = startDetached(Tools.Xvfb, ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                             { stdio: ['ignore', 'ignore', 'ignore', 'pipe'], env });
  let number = '';
  xvfb.stdio[3].on('data', (d) => { number += d; });
  await waitFor(() => number.includes('\n'), 'Xvfb');
  env.DISPLAY = `:${number.trim()}`;
  // The D-Bus session; the AT-SPI bus is started on it by D-Bus, in the same
  // process group (ended with it).
  const bus = spawnSync(Tools['dbus-daemon'], ['--session', '--fork', '--print-address=1', '--print-pid=2',
                                               `--address=unix:path=${join(run, 'bus')}`], { env, encoding: 'utf8' });
  check(bus.status === 0, `dbus-daemon failed: ${bus.stderr}`);
  started.push(Number(bus.stderr.trim()));
  env.DBUS_SESSION_BUS_ADDRESS = bus.stdout.trim();
  // Speech, then the reader, which says "Screen reader on." once it listens.
  startDetached(Tools['speech-dispatcher'], ['--run-single', '--timeout', '0', '--communication-method', 'unix_socket',
                                             '--socket-path', join(run, 'speech-dispatcher', 'speechd.sock')], { env });
  await waitFor(() => existsSync(join(run, 'speech-dispatcher', 'speechd.sock')), 'speech-dispatcher');
  const debug = join(root, 'orca.out');
  const speech = new Speech(debug);
  await startOrca(env, debug, speech);
  // The browser with the page; the X input focus on its window, as a window
  // manager gives a new window (no click).
  startDetached(Tools['firefox-esr'], ['--no-remote', '--profile', profile, url], { env });
  const window = await waitFor(() => {
    const found = spawnSync(Tools.xdotool, ['search', '--onlyvisible', '--name', 'Mozilla Firefox'], { env, encoding: 'utf8' });
    return found.stdout.trim().split('\n').filter(Boolean)[0];
  }, "Firefox's window", 30000);
  spawnSync(Tools.xdotool, ['windowfocus', '--sync', window], { env });
  return { env, speech };
}

// ---- What Orca says ----

// Orca's utterances, read from its debug file: each "SPEECH OUTPUT: 'text'"
// line, with the time it was sent (seconds of the day).
class Speech {
  constructor(file) { this.file = file; }
  all() {
    if (!existsSync(this.file)) return [];
    const said = [];
    for (const m of readFileSync(this.file, 'utf8').matchAll(/^(\d+):(\d+):([\d.]+) - SPEECH OUTPUT: '(.*)' ?\{/gm))
      said.push({ at: Number(m[1]) * 3600 + Number(m[2]) * 60 + Number(m[3]), text: m[4].replace(/\s+/g, ' ').trim() });
    return said;
  }
}

const wordsOf = (text) => text.split(/\s+/).filter((w) => /[A-Za-z0-9]/.test(w)).length;
// What Orca's key echo says for a typed key: the character, or the key's name.
const KeyEcho = /^(.|space|return|left shift|right shift|shift|backspace)$/i;

// How long espeak-ng takes to say these utterances at its default rate (its
// WAV output's length), where its command is there; else nothing.
function spokenSeconds(texts) {
  if (!existsSync('/usr/bin/espeak-ng')) return '';
  let seconds = 0;
  for (const text of texts) {
    const wav = spawnSync('/usr/bin/espeak-ng', ['-s', String(WordsAMinute), '--stdout', text], { maxBuffer: 1 << 26 }).stdout;
    if (!wav || wav.length < 44) return '';
    seconds += (wav.length - 44) / (wav.readUInt32LE(28));  // data bytes / bytes a second
  }
  return `, ${seconds.toFixed(1)} s as espeak-ng says it`;
}

// Keys as real X events, at a typist's pace (Orca echoes each).
function typeKeys(env, line) {
  if (line) spawnSync(Tools.xdotool, ['type', '--delay', '150', line], { env });
  spawnSync(Tools.xdotool, ['key', 'Return'], { env });
}

// Waits until Orca has said text (after utterance from), then until it has
// been quiet a moment; the utterances since from.
async function hear(speech, from, text, what) {
  await waitFor(() => speech.all().slice(from).some((u) => u.text === text), `Orca to say "${text}" (${what})`, 30000);
  let count = -1;
  while (count !== speech.all().length) {
    count = speech.all().length;
    await sleep(700);
  }
  return speech.all().slice(from);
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
  async typical(session) {
    const expected = runHeadless(headless, linesInput(TypicalLines));
    const steps = spokenSteps(headlessTranscript(headless, linesInput(TypicalLines)), { lpt1: expected.lpt1 });
    const log = [];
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
    return log;
  },

  // A refused birth date: the message and the prompt again, heard once each.
  async refused(session) {
    const lines = ['', 'Sample', '13 20 1955', '11 20 1955', '7 1994', 'N', 'N'];
    const steps = spokenSteps(headlessTranscript(headless, linesInput(lines)));
    const log = [];
    const last = await runLines(session.speech, session.env, lines, steps, log);
    check(log[3].heard.some((u) => /Incorrect month given, please try again: Please enter your date of birth/.test(u.text)),
          'the refused month and the prompt again were not said');
    const end = await hear(session.speech, last, steps[lines.length], 'the end');
    log.push({ step: 'end', heard: end });
    return log;
  },
};

// ---- Running ----

if (siteDir === '--list') {
  console.log(Object.keys(Scenarios).join('\n'));
  process.exit(0);
}
check(Scenarios[scenarioName], `no scenario ${scenarioName}`);
const lacking = Object.entries(Tools).find(([, path]) => !existsSync(path));
if (lacking) {
  console.log(`skipped: Orca cannot run here: ${lacking[0]} is not installed (scripts/setup.sh installs it with the test set)`);
  process.exit(Skipped);
}

const root = mkdtempSync(join(tmpdir(), 'biorhythm-orca-'));
const { server, url } = await serveSite(siteDir);
let failed = false, skipped = false;
let log = [];
try {
  const session = await startDesktop(root, url);
  log = await Scenarios[scenarioName](session);
  console.log(`ok ${scenarioName} with Orca`);
} catch (error) {
  if (error instanceof Skip) {
    console.log(`skipped: ${error.message}`);
    skipped = true;
  } else {
    failed = true;
    console.log(`FAILED ${scenarioName} with Orca: ${error.stack ?? error}`);
  }
} finally {
  if (process.env.BIORHYTHM_SAY_HEARD || failed) {
    const all = new Speech(join(root, 'orca.out')).all();
    console.log(all.map((u) => `  ${u.at.toFixed(2)} ${u.text}`).join('\n'));
    for (const { step, heard } of log) console.log(`# step ${step}: ${JSON.stringify(heard.map((u) => u.text))}`);
  }
  stopAll();
  server.close();
  await sleep(500);
  if (process.env.BIORHYTHM_ORCA_KEEP) console.log(`kept ${root}`);
  else rmSync(root, { recursive: true, force: true });
}
process.exit(failed ? 1 : skipped ? Skipped : 0);
