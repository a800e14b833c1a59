// browser_test.mjs -- the web page in headless Chromium with real key events,
// against the headless runner for the same keys: the canvas read back at
// each prompt against its frames, the paper against its LPT1, the exit code.
// Usage: node tests/web/browser_test.mjs SITE_DIR HEADLESS SCENARIO...
// (ctest runs one scenario a test). No page may log an error or a warning.
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import {
  TypicalLines, check, checkCanvas, checkNoProblems, decodePng, linesInput, openPage, pressCtrl, readCanvas,
  runHeadless, startBrowser, typeLine, waitForEnd, waitForRead, EgaPalette,
} from './lib.mjs';

const [siteDir, headlessArg, ...scenarioNames] = process.argv.slice(2);
const headless = resolve(headlessArg);

// ---- Shared steps ----

const checkScreen = async (page, expected, what) => checkCanvas(await readCanvas(page), expected, what);

// Types lines one prompt at a time; at each prompt the canvas must show the
// headless frame of the same read. firstRead: the read the lines start at.
async function typeAtPrompts(page, lines, expected, { firstRead = 1, typeLineWith = typeLine } = {}) {
  for (let i = 0; i < lines.length; ++i) {
    const n = firstRead + i;
    await waitForRead(page, n);
    await checkScreen(page, expected.reads[n - 1].page, `read ${n}`);
    await typeLineWith(page, lines[i]);
  }
}

async function paperText(page) {
  return page.evaluate(() => document.getElementById('paper').textContent);
}

// Clicks a control whose result is a download; the downloaded file's bytes.
async function download(session, page, selector, name) {
  const folder = mkdtempSync(join(tmpdir(), 'biorhythm-download-'));
  try {
    const cdp = await session.browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
    const done = new Promise((resolve) => cdp.on('Browser.downloadProgress', (e) => e.state === 'completed' && resolve()));
    await page.click(selector);
    await done;
    check(readdirSync(folder).join() === name, `downloaded ${readdirSync(folder).join()}, not ${name}`);
    return readFileSync(join(folder, name));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

async function checkPaper(session, page, expectedBytes) {
  const saved = await download(session, page, '#save-paper', 'biorhythm-report.txt');
  check(saved.equals(expectedBytes), `the saved paper (${saved.length} bytes) differs from LPT1 (${expectedBytes.length} bytes)`);
  const shown = await paperText(page);
  check(shown === expectedBytes.toString('utf8').replace(/\r/g, ''), 'the paper shows other text than LPT1 printed');
}

async function checkEnd(page, expected, code) {
  const exit = await waitForEnd(page);
  check(exit === String(code), `the program ended with ${exit}, not ${code}`);
  check(expected.status === code, `the headless runner ended with ${expected.status}, not ${code}`);
  await checkScreen(page, expected.moments[expected.moments.length - 1].page, 'the last screen');
  const again = await page.$eval('#again', (b) => !b.hidden);
  check(again, '"Start again" is not offered at the end');
}

// ---- Scenarios ----

const Scenarios = {
  // The typical run: every prompt's screen, the paper, the end.
  async typical(session) {
    const expected = runHeadless(headless, linesInput(TypicalLines));
    const page = await openPage(session);
    check(await page.evaluate(() => document.activeElement.id) === 'screen', 'the screen has no focus at the start');
    await typeAtPrompts(page, TypicalLines, expected);
    await checkEnd(page, expected, 0);
    await checkPaper(session, page, expected.lpt1);
    return page;
  },
};

// ---- Running ----

const session = await startBrowser(siteDir);
let failed = 0;
try {
  for (const name of scenarioNames) {
    const scenario = Scenarios[name];
    if (!scenario) throw new Error(`no scenario ${name}`);
    try {
      const page = await scenario(session);
      if (page) checkNoProblems(page);
      console.log(`ok ${name}`);
    } catch (error) {
      ++failed;
      console.log(`FAILED ${name}: ${error.stack ?? error}`);
    }
  }
} finally {
  await session.close();
}
process.exit(failed ? 1 : 0);
