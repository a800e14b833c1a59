// terminal_orca.mjs -- the program in a desktop terminal with a real screen
// reader, as a blind user meets it: Orca reading GNOME Terminal (its VTE
// widget gives the terminal's text to AT-SPI) on the test's own desktop
// (tests/support/orca_desktop.mjs). The user's shell runs in the terminal;
// the command and every line are real X key events (xdotool). What is
// checked is what Orca says, from its debug file, step by step against the
// texts the headless runner's transcript gives for the same keys.
// Usage: node tests/scenarios/terminal_orca.mjs PROGRAM HEADLESS SCENARIO
// (--list prints the scenarios). Exits 77 (skipped) where Orca or GNOME
// Terminal cannot run, saying why. BIORHYTHM_SAY_HEARD=1 prints every
// utterance.
import { spawnSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, dirname, join, resolve } from 'node:path';

import { DesktopTools, KeyEcho, WordsAMinute, focusWindow, hear, runWithOrca, spokenSeconds, startDesktop, startDetached,
         typeKeysOneByOne, wordsOf } from '../support/orca_desktop.mjs';
import { check, headlessTranscript, linesInput, runHeadless } from '../web/lib.mjs';

const [programArg, headlessArg, scenarioName] = process.argv.slice(2);
const Tools = { ...DesktopTools, 'gnome-terminal': '/usr/bin/gnome-terminal',
                'gnome-terminal-server (gnome-terminal)': '/usr/libexec/gnome-terminal-server', bash: '/bin/bash' };

// ---- The terminal ----

// GNOME Terminal with the user's shell in folder work, its window given the
// focus, and the shell's prompt said. The shell is plain bash with "$ " for
// its prompt; it finds the program's folder (bin) first on its PATH, and
// notes each command's exit code in work/codes.
async function startTerminal(session, bin, work) {
  const env = {
    ...session.env, PATH: `${bin}:${session.env.PATH}`, PS1: '$ ', PROMPT_COMMAND: `echo $? >>${join(work, 'codes')}`,
    SHELL: Tools.bash,
  };
  // The client hands the command, its environment and folder to the
  // terminal's server, which D-Bus starts on the session bus.
  startDetached(Tools['gnome-terminal'], ['--wait', '--geometry=80x25', '--', Tools.bash, '--norc', '--noprofile', '-i'],
                { env, cwd: work });
  await focusWindow(session.env, ['--class', 'gnome-terminal'], "GNOME Terminal's window");
  await hear(session.speech, 0, /^Terminal/, 'the terminal given the focus');
}

// The exit code of the last command the shell ran, once it has run.
function lastCode(work) {
  const codes = join(work, 'codes');
  return existsSync(codes) ? readFileSync(codes, 'utf8').trim().split('\n').slice(1).pop() : undefined;
}

// ---- Steps heard ----

// What Orca said of the program in a step, the key echo left out: its
// utterances joined, as one reading of the step.
const programText = (heard) => heard.filter((u) => !KeyEcho.test(u.text)).map((u) => u.text).join(' ');

// Where each text is in what was said, in order, each once: a fault when
// one is missing, said again, or out of order.
function checkOnceInOrder(said, texts, what) {
  let at = -1;
  for (const text of texts) {
    const first = said.indexOf(text);
    check(first >= 0, `${what}: "${text}" was not said (Orca said ${JSON.stringify(said)})`);
    check(said.indexOf(text, first + 1) < 0, `${what}: "${text}" was said twice (${JSON.stringify(said)})`);
    check(first > at, `${what}: "${text}" was said out of order (${JSON.stringify(said)})`);
    at = first;
  }
}

// The echo of a line typed, key by key, each key once, before what it brings.
function checkEcho(heard, line, what) {
  const keys = [...line].map((c) => ({ ' ': 'space', '-': 'dash' })[c] ?? c).concat('return');
  const echo = heard.slice(0, heard.findIndex((u) => /^return$/i.test(u.text)) + 1).map((u) => u.text)
    .filter((t) => KeyEcho.test(t) && !/shift$/i.test(t));
  check(JSON.stringify(echo) === JSON.stringify(keys), `${what}: the line typed was heard as ${JSON.stringify(echo)}`);
}

// The command typed at the shell, then each line once its step's last text
// (the prompt) has been heard: each step's texts heard once and in order, and
// each line's echo. steps[i] is what is said before line i is typed; the last
// is the end's. The steps heard are pushed on log.
async function runLines(session, command, lines, steps, log) {
  let from = session.speech.all().length;
  await typeKeysOneByOne(session.env, command);
  for (let i = 0; i <= lines.length; ++i) {
    const texts = steps[i];
    const last = new RegExp(texts[texts.length - 1].replace(/[.*+?^${}()|[\]\\]/g, '\\$&'));
    const heard = await hear(session.speech, from, last, i < lines.length ? `step ${i + 1}` : 'the end');
    log.push({ step: i < lines.length ? i + 1 : 'end', heard });
    checkEcho(heard, i === 0 ? command : lines[i - 1], `step ${i + 1}`);
    checkOnceInOrder(programText(heard), texts, `step ${i + 1}`);
    from = session.speech.all().length;
    if (i < lines.length) await typeKeysOneByOne(session.env, lines[i]);
  }
}

// ---- Scenarios ----

// A stand-in for a program: a prompt, a line read, an answer with what was
// read, a second prompt with a refusal, and an end. It shows the desktop,
// the terminal and the reader work before the program is there.
const StandIn = `#!/bin/sh
printf 'Please enter your name: '
read -r name
printf 'Hello, %s. Please enter a month: ' "$name"
read -r month
case $month in
  [1-9]|1[0-2]) ;;
  *) printf 'Incorrect month given, please try again: '; read -r month ;;
esac
printf 'Month %s. The stand-in ended.\\n' "$month"
`;

const Scenarios = {
  // The stand-in's prompts, its answer with the name, its refusal and its
  // end, each heard once and in order; its exit code 0.
  async stand_in(root, log) {
    const bin = join(root, 'bin'), work = join(root, 'work');
    mkdirSync(bin);
    mkdirSync(work);
    writeFileSync(join(bin, 'stand-in'), StandIn);
    chmodSync(join(bin, 'stand-in'), 0o755);
    const session = await startDesktop(root);
    await startTerminal(session, bin, work);
    const steps = [['Please enter your name:'], ['Hello, Sample.', 'Please enter a month:'],
                   ['Incorrect month given, please try again:'], ['Month 7. The stand-in ended.']];
    await runLines(session, 'stand-in', ['Sample', '13', '7'], steps, log);
    const code = await waitForCode(work);
    check(code === '0', `the stand-in ended with ${code}`);
  },
};

// Waits for the shell to note the exit code of the command it ran.
async function waitForCode(work) {
  for (let i = 0; i < 100 && lastCode(work) === undefined; ++i) await new Promise((r) => setTimeout(r, 100));
  return lastCode(work);
}

// ---- Running ----

if (programArg === '--list') {
  console.log(Object.keys(Scenarios).join('\n'));
  process.exit(0);
}
check(Scenarios[scenarioName], `no scenario ${scenarioName}`);
process.exit(await runWithOrca(scenarioName, Tools, (root, log) => Scenarios[scenarioName](root, log)));
