// terminal_orca.mjs -- the program in a desktop terminal with a real screen
// reader, as a blind user meets it: Orca reading GNOME Terminal (its VTE
// widget gives the terminal's text to AT-SPI) on the test's own desktop
// (tests/support/orca_desktop.mjs). The user's shell runs in the terminal;
// the command and every line are real X key events (xdotool). What is
// checked is what Orca says, from its debug file, step by step against the
// texts the headless runner's transcript gives for the same keys.
// Usage: node tests/scenarios/terminal_orca.mjs PROGRAM HEADLESS SCENARIO
// (PROGRAM biorhythm-terminal; the stand-in takes "none none"); --list prints
// the scenarios. Exits 77 (skipped) where Orca or GNOME
// Terminal cannot run, saying why. BIORHYTHM_SAY_HEARD=1 prints every
// utterance.
import { spawnSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, dirname, join, resolve } from 'node:path';

import { DesktopTools, KeyEcho, WordsAMinute, focusWindow, hear, orcaIdle, runWithOrca, spokenSeconds, startDesktop, startDetached,
         typeKeysOneByOne, wordsOf } from '../support/orca_desktop.mjs';
import { check, headlessTranscript, linesInput, runHeadless } from '../web/lib.mjs';

const [programArg, headlessArg, scenarioName] = process.argv.slice(2);
const program = programArg && resolve(programArg), headless = headlessArg && resolve(headlessArg);
const Tools = { ...DesktopTools, 'gnome-terminal': '/usr/bin/gnome-terminal',
                'gnome-terminal-server (gnome-terminal)': '/usr/libexec/gnome-terminal-server', bash: '/bin/bash' };

// ---- The terminal ----

// GNOME Terminal as it opens (80 x 24) with the user's shell in folder work,
// its window given the focus, and the focus said. The shell is plain bash with "$ " for
// its prompt; it finds the program's folder (bin) first on its PATH, and
// notes each command's exit code in work/codes.
async function startTerminal(session, bin, work) {
  const env = {
    ...session.env, PATH: `${bin}:${session.env.PATH}`, PS1: '$ ', PROMPT_COMMAND: `echo $? >>${join(work, 'codes')}`,
    SHELL: Tools.bash,
  };
  // The client hands the command, its environment and folder to the
  // terminal's server, which D-Bus starts on the session bus.
  startDetached(Tools['gnome-terminal'], ['--wait', '--', Tools.bash, '--norc', '--noprofile', '-i'],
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

// How often text is in said.
function timesIn(said, text) {
  let times = 0;
  for (let at = said.indexOf(text); at >= 0; at = said.indexOf(text, at + text.length)) ++times;
  return times;
}

// Each text in what was said, in order, and none said more often than the
// texts hold it (a text may hold another: "by the Orvenal team", "Orvenal").
function checkOnceInOrder(said, texts, what) {
  let at = 0;
  for (const text of texts) {
    const found = said.indexOf(text, at);
    check(found >= 0, `${what}: "${text}" was not said${said.includes(text) ? ' in its place' : ''} (Orca said ${JSON.stringify(said)})`);
    at = found + text.length;
  }
  for (const text of new Set(texts)) {
    const times = texts.reduce((n, t) => n + timesIn(t, text), 0);
    check(timesIn(said, text) === times, `${what}: "${text}" was said ${timesIn(said, text)} times, not ${times} (${JSON.stringify(said)})`);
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
    if (i < lines.length) await orcaIdle(session.speech);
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

// The lines of a whole run: the title's Enter, the name, a refused birth
// date and a good one, the month, the chart printed, no other chart.
const RunLines = ['', 'Sample', '13 20 1955', '11 20 1955', '7 1994', 'Y', 'N'];

// What the terminal's plain face says of a run, step by step, from the
// headless transcript of the same keys (lines, as tests/web/lib.mjs cuts
// it): each step's texts in the order drawn, the title's with "Press Enter
// to begin."; at the chart its caption, a line a day ("Day 7:") and its
// question; after a report printed, the notice of it; last, the end.
function terminalSteps(lines, endSentence) {
  const said = (text) => text.replace(/\s+/g, ' ').trim();
  const steps = lines.map((line, i) => {
    const texts = line.table
      ? [line.table.caption, ...line.table.rows.slice(1).map((row) => `Day ${row[0]}:`), ...line.drawn.slice(-1)]
      : [...line.drawn];
    if (i === 0) texts.push('Press Enter to begin.');
    if (lines[i - 1]?.table && /^y$/i.test(lines[i - 1].typed)) texts.unshift('The report was printed');
    return texts.map(said);
  });
  steps[steps.length - 1].push(endSentence);
  return steps;
}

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

  // A whole run of the program's plain face typed at the shell's prompt:
  // each step heard once and in order (the name reaching the program in the
  // birth date's echo, the refused date's message, the chart's caption, days
  // and question, the printed notice, the end), no text heard twice over the
  // run; the report printed as the headless runner prints it, exit code 0.
  async run(root, log) {
    const work = join(root, 'work');
    mkdirSync(work);
    const input = linesInput(RunLines);
    const expected = runHeadless(headless, input);
    const steps = terminalSteps(headlessTranscript(headless, input),
                                'The program ended: no other chart was wanted (exit code 0).');
    const session = await startDesktop(root);
    await startTerminal(session, dirname(program), work);
    const start = session.speech.all().length;
    try {
      await runLines(session, `${basename(program)} --plain`, RunLines, steps, log);
    } finally {
      if (log[5]) sayChart(log[5].heard);
    }
    checkOnceInOrder(programText(session.speech.all().slice(start)), steps.flat(), 'the whole run');
    check(programText(log[3].heard).includes("This is Sample's birth date"), 'the program did not get the name');
    check(programText(log[3].heard).includes('Incorrect month given'), "the refused date's message was not heard");
    check((await waitForCode(work)) === '0', `the program ended with ${lastCode(work)}`);
    const lpt1 = existsSync(join(work, 'LPT1')) ? readFileSync(join(work, 'LPT1')) : Buffer.alloc(0);
    check(lpt1.equals(expected.lpt1), `the report printed differs from the headless runner's (${lpt1.length} bytes)`);
  },
};

// What Orca said at the chart, from the Enter after the month to its
// question: its words and how long they take to say.
function sayChart(heard) {
  const spoken = heard.slice(heard.findIndex((u) => /^return$/i.test(u.text)) + 1).map((u) => u.text);
  const words = spoken.reduce((n, t) => n + wordsOf(t), 0);
  console.log(`the chart: ${words} words, ${(words * 60 / WordsAMinute).toFixed(1)} s at ${WordsAMinute} words a minute` +
              `${spokenSeconds(spoken)}: ${JSON.stringify(spoken)}`);
}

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
