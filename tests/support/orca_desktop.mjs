// orca_desktop.mjs -- the desktop of a blind user, shared by the tests that
// listen to a real screen reader (the page in Firefox, the program in GNOME
// Terminal): an X server, a D-Bus session with its AT-SPI bus, speech-dispatcher
// with espeak-ng on ALSA's null device, and Orca logging what it says to its
// debug file, all of the test's own in a private home under its root folder.
// Touches only that folder and the processes it starts (ended at exit).
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const Skipped = 77;
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// espeak-ng's rate when Orca leaves speech-dispatcher at its default.
export const WordsAMinute = 175;
export const DesktopTools = {
  orca: '/usr/bin/orca', Xvfb: '/usr/bin/Xvfb', xdotool: '/usr/bin/xdotool', 'dbus-daemon': '/usr/bin/dbus-daemon',
  'speech-dispatcher': '/usr/bin/speech-dispatcher',
  'espeak-ng (speech-dispatcher-espeak-ng)': '/usr/lib/speech-dispatcher-modules/sd_espeak-ng',
  'at-spi-bus-launcher (at-spi2-core)': '/usr/libexec/at-spi-bus-launcher', 'pgrep (procps)': '/usr/bin/pgrep',
};

// The first of these tools (name: path) that is not installed, or undefined.
export const missingTool = (tools) => Object.entries(tools).find(([, path]) => !existsSync(path))?.[0];

// A reason to skip the test (exit 77) rather than fail it.
export class Skip extends Error {}

// ---- Processes ----

// Everything the test starts, ended in the reverse order (process groups).
const started = [];
export function startDetached(command, args, options) {
  const child = spawn(command, args, { detached: true, stdio: 'ignore', ...options });
  started.push(child.pid);
  return child;
}
export function stopAll() {
  for (const pid of started.reverse()) {
    try { process.kill(-pid, 'SIGTERM'); } catch { /* already gone */ }
  }
  started.length = 0;
}
process.on('exit', stopAll);

export async function waitFor(test, what, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const value = test();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
    await sleep(50);
  }
}

// ---- The desktop ----

// The private home: ALSA's null device as the default sound card (a sound
// server of the machine's is never asked, and no real device is opened),
// speech-dispatcher through ALSA with espeak-ng and no autospawn (the test
// starts it).
function makeHome(root) {
  const home = join(root, 'home'), run = join(root, 'run');
  for (const dir of [home, join(home, '.config', 'speech-dispatcher'), run]) mkdirSync(dir, { recursive: true, mode: 0o700 });
  // Orca writes its debug file a block at a time; the test reads it as it
  // goes, so Orca's own customization hook makes it a line at a time.
  mkdirSync(join(home, '.local', 'share', 'orca'), { recursive: true });
  writeFileSync(join(home, '.local', 'share', 'orca', 'orca-customizations.py'),
                'import orca.debug\nif orca.debug.debugFile:\n    orca.debug.debugFile.reconfigure(line_buffering=True)\n');
  writeFileSync(join(home, '.asoundrc'), 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n');
  writeFileSync(join(home, '.config', 'speech-dispatcher', 'speechd.conf'),
                'AudioOutputMethod "alsa"\nDefaultModule espeak-ng\nAddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n' +
                'DisableAutoSpawn\nLogDir "default"\n');
  return { home, run };
}

// Orca runs once a user: another Orca of this user (a desktop's, another
// test's) is waited for a while, and then the test is skipped.
const otherOrcas = () => spawnSync('pgrep', ['-u', String(process.getuid()), '-x', 'orca'], { encoding: 'utf8' })
  .stdout.trim().split('\n').filter(Boolean);
async function startOrca(env, debug, speech) {
  const until = Date.now() + 150000;
  for (;;) {
    while (otherOrcas().length) {
      if (Date.now() > until) throw new Skip(`another Orca of this user runs (process ${otherOrcas().join(', ')}), and Orca runs once a user`);
      await sleep(500);
    }
    const orca = startDetached(DesktopTools.orca, [`--debug-file=${debug}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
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

// The X server, the session bus, speech and Orca, listening; resolves to
// { env, speech, home }: env is the desktop's environment for what the test
// starts in it, speech what Orca has said.
export async function startDesktop(root) {
  const { home, run } = makeHome(root);
  const env = {
    PATH: process.env.PATH, HOME: home, XDG_RUNTIME_DIR: run, XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local', 'share'), XDG_CACHE_HOME: join(home, '.cache'), LANG: 'C.UTF-8',
    GNOME_ACCESSIBILITY: '1', NO_AT_BRIDGE: '0',
  };
  // The X server, on a display number it picks itself.
  const xvfb = startDetached(DesktopTools.Xvfb, ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                             { stdio: ['ignore', 'ignore', 'ignore', 'pipe'], env });
  let number = '';
  xvfb.stdio[3].on('data', (d) => { number += d; });
  await waitFor(() => number.includes('\n'), 'Xvfb');
  env.DISPLAY = `:${number.trim()}`;
  // The D-Bus session; the AT-SPI bus (and any service a client asks for)
  // is started on it by D-Bus, in the same process group (ended with it).
  const bus = spawnSync(DesktopTools['dbus-daemon'], ['--session', '--fork', '--print-address=1', '--print-pid=2',
                                                      `--address=unix:path=${join(run, 'bus')}`], { env, encoding: 'utf8' });
  if (bus.status !== 0) throw new Error(`dbus-daemon failed: ${bus.stderr}`);
  started.push(Number(bus.stderr.trim()));
  env.DBUS_SESSION_BUS_ADDRESS = bus.stdout.trim();
  // Speech, then the reader, which says "Screen reader on." once it listens.
  startDetached(DesktopTools['speech-dispatcher'], ['--run-single', '--timeout', '0', '--communication-method', 'unix_socket',
                                                    '--socket-path', join(run, 'speech-dispatcher', 'speechd.sock')], { env });
  await waitFor(() => existsSync(join(run, 'speech-dispatcher', 'speechd.sock')), 'speech-dispatcher');
  const speech = new Speech(join(root, 'orca.out'));
  await startOrca(env, speech.file, speech);
  return { env, speech, home };
}

// The first visible window that xdotool's search finds with these
// arguments (['--name', 'Mozilla Firefox']) within the timeout, given the X
// input focus as a window manager gives a new window (no click).
export async function focusWindow(env, search, what, timeout = 30000) {
  const window = await waitFor(() => {
    const found = spawnSync(DesktopTools.xdotool, ['search', '--onlyvisible', ...search], { env, encoding: 'utf8' });
    return found.stdout.trim().split('\n').filter(Boolean)[0];
  }, what, timeout);
  spawnSync(DesktopTools.xdotool, ['windowfocus', '--sync', window], { env });
  return window;
}

// ---- What Orca says ----

// Orca's utterances, read from its debug file: each "SPEECH OUTPUT: 'text'"
// line, with the time it was sent (seconds of the day). The text is followed
// by its voice, or by a list of voices for a message in one; a text of
// several lines (a terminal's) runs over lines of the file.
export class Speech {
  constructor(file) { this.file = file; }
  all() {
    if (!existsSync(this.file)) return [];
    const said = [];
    for (const m of readFileSync(this.file, 'utf8').matchAll(/^(\d+):(\d+):([\d.]+) - SPEECH OUTPUT: '([^]*?)' ?\[?\{/gm))
      said.push({ at: Number(m[1]) * 3600 + Number(m[2]) * 60 + Number(m[3]), text: m[4].replace(/\s+/g, ' ').trim() });
    return said;
  }
}

export const wordsOf = (text) => text.split(/\s+/).filter((w) => /[A-Za-z0-9]/.test(w)).length;
// What Orca's key echo says for a typed key: the character, or the key's name.
export const KeyEcho = /^(.|space|dash|return|left shift|right shift|shift|backspace)$/i;

// How long espeak-ng takes to say these utterances at its default rate (its
// WAV output's length), where its command is there; else nothing.
export function spokenSeconds(texts) {
  if (!existsSync('/usr/bin/espeak-ng')) return '';
  let seconds = 0;
  for (const text of texts) {
    const wav = spawnSync('/usr/bin/espeak-ng', ['-s', String(WordsAMinute), '--stdout', text], { maxBuffer: 1 << 26 }).stdout;
    if (!wav || wav.length < 44) return '';
    seconds += (wav.length - 44) / (wav.readUInt32LE(28));  // data bytes / bytes a second
  }
  return `, ${seconds.toFixed(1)} s as espeak-ng says it`;
}

// Keys as real X events, at a typist's pace (Orca echoes each), then Return
// at the same pace: a Return 40 ms after the last key (one xdotool command
// after another) now and then came before Orca had the field's change, and
// Orca said the key a second time after "return".
export function typeKeys(env, line) {
  if (line) {
    spawnSync(DesktopTools.xdotool, ['type', '--delay', '150', line], { env });
    spawnSync('sleep', ['0.15']);
  }
  spawnSync(DesktopTools.xdotool, ['key', 'Return'], { env });
}

// The same a key at a time, each held a moment (Orca's terminal script
// echoes a key at its release, and says nothing of one released at once),
// Shift held around a capital by commands of their own (nothing is said of
// a capital whose Shift xdotool releases in the same command).
const KeySyms = { ' ': 'space', '-': 'minus' };
export async function typeKeysOneByOne(env, line) {
  const xdotool = (...args) => spawnSync(DesktopTools.xdotool, args, { env });
  for (const c of line) {
    const capital = /[A-Z]/.test(c);
    if (capital) xdotool('keydown', 'shift');
    xdotool('key', '--delay', '100', KeySyms[c] ?? c.toLowerCase());
    if (capital) xdotool('keyup', 'shift');
    await sleep(100);
  }
  xdotool('key', '--delay', '100', 'Return');
}

// Waits until Orca has said an utterance that matches (after utterance from),
// then until it has been quiet a moment; the utterances since from. A string
// is matched whole, a regular expression anywhere; any other test (an
// object with test(u.text)) names what it waits for as its text.
export async function hear(speech, from, expected, what) {
  const matches = (u) => (typeof expected === 'string' ? u.text === expected : expected.test(u.text));
  const awaited = typeof expected === 'string' || expected instanceof RegExp ? expected : expected.text;
  await waitFor(() => speech.all().slice(from).some(matches), `Orca to say "${awaited}" (${what})`, 30000);
  let count = -1;
  while (count !== speech.all().length) {
    count = speech.all().length;
    await sleep(700);
  }
  return speech.all().slice(from);
}

// Waits until Orca has done with the events it has (its debug file, a line
// an event, has not grown for a second), as a user answers once the reader
// is quiet. Orca takes the echo of a key for inserted text, and says it again
// (the page's) or not at all (the terminal's) when it comes to it only after
// the Return that followed (its isAutoTextEvent): after the chart its
// events keep it busy a while.
export async function orcaIdle(speech) {
  const size = () => (existsSync(speech.file) ? statSync(speech.file).size : 0);
  const until = Date.now() + 20000;
  for (let last = -1; Date.now() < until;) {
    const now = size();
    if (now === last) return;
    last = now;
    await new Promise((r) => setTimeout(r, 1000));
  }
}

// ---- Running ----

// Runs one scenario with Orca: skipped (77) where a tool is missing or Orca
// cannot run, failed (1) on a thrown error, else passed (0); the exit code.
// scenario(root, log) starts what it listens to (startDesktop first) in the
// temporary folder root and pushes its steps on log ({ step, heard }), printed
// with everything Orca said when asked (BIORHYTHM_SAY_HEARD) or on a failure.
// The desktop is ended and root removed (kept with BIORHYTHM_ORCA_KEEP).
export async function runWithOrca(name, tools, scenario) {
  const lacking = missingTool(tools);
  if (lacking) {
    console.log(`skipped: Orca cannot run here: ${lacking} is not installed (scripts/setup.sh installs it with the test set)`);
    return Skipped;
  }
  const root = mkdtempSync(join(tmpdir(), 'biorhythm-orca-'));
  const log = [];
  let code = 0;
  try {
    await scenario(root, log);
    console.log(`ok ${name} with Orca`);
  } catch (error) {
    code = error instanceof Skip ? Skipped : 1;
    console.log(code === Skipped ? `skipped: ${error.message}` : `FAILED ${name} with Orca: ${error.stack ?? error}`);
  } finally {
    if (process.env.BIORHYTHM_SAY_HEARD || code === 1) sayHeard(new Speech(join(root, 'orca.out')), log);
    stopAll();
    await sleep(500);
    if (process.env.BIORHYTHM_ORCA_KEEP) console.log(`kept ${root}`);
    else rmSync(root, { recursive: true, force: true });
  }
  return code;
}

// Orca's debug lines that say it may have left something unsaid: events
// dropped in a flood of them, live messages not taken, a window deactivated
// (which drops the live messages not yet spoken; a key does too, but that
// is the reader's way, and each key would be a line).
const Dropped = new RegExp('^[\\d:.]+ - (EVENT MANAGER: (FLOOD|DELUGE|\\d+ events pruned|Ignoring event type due to deluge)|' +
                           'WEB: (Ignoring because live region event not to be handled|Live region source is not in active tab)|' +
                           'OBJECT EVENT: window:deactivate).*$', 'gm');

// Everything Orca said, a line an utterance, with each step's utterances
// after it, then what it left unsaid: printed when asked
// (BIORHYTHM_SAY_HEARD) or when a test failed.
function sayHeard(speech, log) {
  console.log(speech.all().map((u) => `  ${u.at.toFixed(2)} ${u.text}`).join('\n'));
  for (const { step, heard } of log) console.log(`# step ${step}: ${JSON.stringify(heard.map((u) => u.text))}`);
  const dropped = existsSync(speech.file) ? readFileSync(speech.file, 'utf8').match(Dropped) ?? [] : [];
  console.log(`# Orca left unsaid (${dropped.length} lines of its debug file):\n${dropped.map((l) => `  ${l}`).join('\n')}`);
}
