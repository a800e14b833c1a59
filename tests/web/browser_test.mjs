// browser_test.mjs -- the web page in a browser with real key events, against
// the headless runner for the same keys: the canvas read back at each prompt
// against its frames, the paper against its LPT1, the exit code; no page may
// log an error or a warning. In Chromium, Firefox or WebKit (lib.mjs).
// Usage: node tests/web/browser_test.mjs SITE_DIR HEADLESS ENGINE SCENARIO...
// (ctest runs one scenario and engine a test); --list prints the scenarios.
// Exits 77 (skipped) when the engine is missing or can drive none of them.
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { serveSite } from '../../tools/serve_site.mjs';
import {
  accessibilityTree, axeViolations, drawnAtNextWait, headlessTranscript,
  TypicalLines, check, checkCanvas, checkNoProblems, decodePng, linesInput, missingFor, offeredFile, openPage,
  paperText, pressCtrl, readCanvas, readsBackExactly, runHeadless, setWindowSize, spokenSteps, startBrowser, typeLine,
  typeAtOnce, typeTextLine, waitForEnd, waitForRead, EgaPalette,
} from './lib.mjs';

const Skipped = 77;
const [siteDir, headlessArg, engine, ...scenarioNames] = process.argv.slice(2);
const headless = headlessArg && resolve(headlessArg);

// ---- Shared steps ----

// The desk the frames are compared at: a laptop at two device pixels a CSS
// pixel, whose 2400-column canvas reads back exactly.
const Desk = { width: 1280, height: 1000, deviceScaleFactor: 2 };
// The screen read back: crisp, and pixel for pixel unless the page is marked
// crispOnly (a canvas of too few columns).
const checkScreen = async (page, expected, what) =>
  checkCanvas(await readCanvas(page), expected, what, !page.crispOnly);

// Types lines one prompt at a time, from the page's read firstRead on; at
// each prompt the canvas must show the next of the headless reads given.
async function typeAtPrompts(page, lines, reads, { firstRead = 1, typeLineWith = typeLine } = {}) {
  for (let i = 0; i < lines.length; ++i) {
    await waitForRead(page, firstRead + i);
    await checkScreen(page, reads[i].page, `read ${firstRead + i}`);
    await typeLineWith(page, lines[i]);
  }
}

// Waits until the program is in its n-th wait, a Delay; when it began.
async function waitForDelay(page, n) {
  await page.waitForFunction((n) => {
    const s = document.getElementById('screen').dataset;
    return Number(s.waits) >= n && s.wait === 'delay';
  }, { polling: 'mutation', timeout: 20000 }, n);
  return Date.now();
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

// The file a control saves: in Chromium as a real download; elsewhere the
// file the page offers for download, read from the page.
async function savedFile(session, page, selector, name) {
  if (session.engine === 'chromium') return download(session, page, selector, name);
  const offered = await offeredFile(page, selector);
  check(offered.name === name, `the file is offered as ${offered.name}, not ${name}`);
  return offered.bytes;
}

// The paper shown and saved equals LPT1.
async function checkPaper(session, page, expectedBytes) {
  const saved = await savedFile(session, page, '#save-paper', 'biorhythm-report.txt');
  check(saved.equals(expectedBytes), `the saved paper (${saved.length} bytes) differs from LPT1 (${expectedBytes.length} bytes)`);
  const shown = await paperText(page);
  check(shown === expectedBytes.toString('utf8').replace(/\r/g, ''), 'the paper shows other text than LPT1 printed');
}

async function checkEnd(page, expected, code) {
  const exit = await waitForEnd(page);
  check(exit === String(code), `the program ended with ${exit}, not ${code}`);
  check(expected.status === code, `the headless runner ended with ${expected.status}, not ${code}`);
  await checkScreen(page, expected.moments[expected.moments.length - 1].page, 'the last screen');
  const [again, status] = await page.evaluate(() => [!document.getElementById('again').hidden,
                                                     document.getElementById('status').textContent]);
  check(again, '"Start again" is not offered at the end');
  check(await page.evaluate(() => document.activeElement.id) === 'again', 'the focus is not on "Start again" at the end');
  const how = { 0: /no other chart was wanted \(exit code 0\)/, 255: /stopped by Ctrl-Break \(exit code 255\)/ }[code];
  check(how.test(status), `the page says "${status}" at the end`);
}

// The canvas in its box: the largest whole factor k that fits the box's
// device pixels (k x 200 rows, k x 800 / 3 columns), centred; the page
// pixels by the crisp rule; and on screen (a screenshot, device pixels) the
// canvas exactly as drawn with black all around it.
async function checkFit(page, expectedPage, what) {
  await page.waitForFunction(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true)))));
  const { ratio, box, rect } = await page.evaluate(() => {
    const r = (id) => { const b = document.getElementById(id).getBoundingClientRect(); return [b.x, b.y, b.width, b.height]; };
    return { ratio: devicePixelRatio, box: r('screen-box'), rect: r('screen') };
  });
  const canvas = await readCanvas(page);
  const boxWidth = Math.floor(box[2] * ratio), boxHeight = Math.floor(box[3] * ratio);
  let k = 1;
  while (200 * (k + 1) <= boxHeight && Math.ceil(800 * (k + 1) / 3) <= boxWidth) ++k;
  check(canvas.height === 200 * k && canvas.width === Math.floor((800 * k + 1) / 3),
        `${what}: a ${canvas.width} x ${canvas.height} canvas in a ${boxWidth} x ${boxHeight} box, not factor ${k}`);
  const left = Math.round(rect[0] * ratio), top = Math.round(rect[1] * ratio);
  const spare = [left - Math.round(box[0] * ratio), Math.round((box[0] + box[2]) * ratio) - left - canvas.width,
                 top - Math.round(box[1] * ratio), Math.round((box[1] + box[3]) * ratio) - top - canvas.height];
  // Centred to a device pixel or two: the browser places an element exactly
  // only at some device pixels (every third at ratio 1.5).
  check(Math.abs(spare[0] - spare[1]) <= 3 && Math.abs(spare[2] - spare[3]) <= 3, `${what}: not centred (${spare})`);
  if (canvas.width >= 640) checkCanvas(canvas, expectedPage, what, readsBackExactly(canvas.width));
  const shot = decodePng(Buffer.from(await page.screenshot({ encoding: 'binary', type: 'png' })));
  const at = (x, y) => { const i = (y * shot.width + x) * shot.channels; return (shot.pixels[i] << 16) | (shot.pixels[i + 1] << 8) | shot.pixels[i + 2]; };
  for (let y = Math.round(box[1] * ratio); y < Math.round((box[1] + box[3]) * ratio); ++y)
    for (let x = Math.round(box[0] * ratio); x < Math.round((box[0] + box[2]) * ratio); ++x) {
      const inside = x >= left && x < left + canvas.width && y >= top && y < top + canvas.height;
      const want = inside ? canvas.rgb[(y - top) * canvas.width + x - left] : 0;
      check(at(x, y) === want, `${what}: the screen shows ${at(x, y).toString(16)} at device (${x}, ${y}), ` +
            `the canvas ${want.toString(16)}`);
    }
}

// ---- Words for assistive technology ----

// The report's day rows: for each day, its three letters (blank before birth).
function reportLetters(lpt1) {
  const days = new Map();
  for (const line of lpt1.toString('utf8').split('\r\n')) {
    const row = /^ +[A-Za-z]+ +[A-Za-z]+ +([0-9]+) +-?[0-9]+ /.exec(line);
    if (row && line.length >= 71) days.set(Number(row[1]), [line[48], line[59], line[70]]);
  }
  return days;
}
// The words a listener hears for each of the report's letters.
const WordsOfLetter = { A: 'high', B: 'above the median', '*': 'at the median', C: 'below the median', D: 'low',
                        ' ': 'none (before birth)' };
// What the tree holds at a prompt, as a screen reader gets it: the log's
// entries from the step's first (from) are the step's words (spokenSteps:
// what Orca says there too), the typing field has the focus, is named by
// the step's prompt and holds what is typed so far, the screen (a picture)
// is described by the step's words and what is typed; on the chart, its
// table as the transcript has it, under its heading; and axe-core finds
// nothing. Returns what a screen reader reads out there.
async function checkWords(page, step, prompt, line, typed, what, from) {
  const tree = await accessibilityTree(page);
  const spaced = (text) => text.replace(/\s+/g, ' ').trim();  // as a reader speaks it
  const [screen] = tree.find((n) => tree.name(n) === "The program's screen");
  check(screen && tree.role(screen) === 'image', `${what}: the screen is not in the accessibility tree as a picture (${screen && tree.role(screen)})`);
  const described = spaced([step, typed].filter(Boolean).join(' '));
  check(spaced(tree.description(screen)) === described,
        `${what}: the screen is described as "${tree.description(screen)}", not "${described}"`);
  const [log] = tree.find((n) => tree.role(n) === 'log');
  check(log, `${what}: no log`);
  const entries = tree.children(log).map(tree.text).map(spaced);
  const stepSaid = entries.slice(from).join(' ');
  check(stepSaid === step, `${what}: the log's entries of the step are "${stepSaid}", not "${step}"`);
  check(entries.every((entry) => !typed || entry !== spaced(typed)), `${what}: the line typed is in the log`);
  // The one text field, where the focus is (a headless browser's page has
  // no window focus, so the tree marks nothing focused: the DOM says it).
  const [field] = tree.find((n) => tree.role(n) === 'textbox');
  const active = await page.evaluate(() => document.activeElement.id);
  check(field && active === 'typing' && spaced(tree.name(field)) === prompt,
        `${what}: the focus is on #${active}, the text field named "${field && tree.name(field)}", not "${prompt}"`);
  check(tree.value(field) === typed, `${what}: the text field holds "${tree.value(field)}", not the line typed "${typed}"`);
  if (line.table) {
    const [table] = tree.find((n) => tree.role(n) === 'table');
    check(table && tree.name(table) === line.table.caption, `${what}: no table "${line.table.caption}"`);
    const rows = tree.find((n) => tree.role(n) === 'row', table)
      .map((row) => tree.children(row).map(tree.text));
    check(JSON.stringify(rows) === JSON.stringify(line.table.rows), `${what}: the table's rows differ from the transcript`);
    const headers = tree.find((n) => tree.role(n) === 'columnheader' || tree.role(n) === 'rowheader', table);
    check(headers.length === 4 + line.table.rows.length - 1, `${what}: the table has ${headers.length} headers`);
    const [heading] = tree.find((n) => tree.role(n) === 'heading' && tree.name(n) === 'The chart in words');
    check(heading, `${what}: the table has no heading`);
  }
  const violations = await axeViolations(page);
  check(violations.length === 0, `${what}: axe-core finds ${violations.join('; ')}`);
  return { heard: `${tree.name(field)}; ${entries.slice(from).join(' | ')}`, entries: entries.length };
}

// The chart's table on the page against the report's letters.
async function checkTableAgainstReport(page, lpt1) {
  const tree = await accessibilityTree(page);
  const [table] = tree.find((n) => tree.role(n) === 'table');
  const rows = tree.find((n) => tree.role(n) === 'row', table).slice(1).map((row) => tree.children(row).map(tree.text));
  const letters = reportLetters(lpt1);
  check(rows.length === letters.size && letters.size >= 28, `the table has ${rows.length} days, the report ${letters.size}`);
  for (const [day, ...words] of rows) {
    const want = letters.get(Number(day)).map((letter) => WordsOfLetter[letter]);
    check(words.join() === want.join(), `day ${day}: the table says ${words}, the report ${want}`);
  }
}

// The page's service workers and caches: the files kept in cache name, the
// registration's workers and the page's (script and state), and whether the
// page's fetch of probe.file has probe.includes (which build answers it).
const workerState = (page, name, probe) => page.evaluate(async (name, probe) => {
  const registration = await navigator.serviceWorker.getRegistration();
  const kept = (await caches.has(name)) ? (await (await caches.open(name)).keys()).length : -1;
  const url = (worker) => worker && `${worker.scriptURL.replace(/^.*\//, '')} ${worker.state}`;
  return { caches: await caches.keys(), kept, active: url(registration?.active), installing: url(registration?.installing),
           waiting: url(registration?.waiting), controller: url(navigator.serviceWorker.controller),
           answers: (await (await fetch(probe.file)).text()).includes(probe.includes) };
}, name, probe);

// Until a new build's worker has taken over: its cache holds every file the
// worker keeps (the page's address and those in the site's sw.js), it is the
// registration's active one, with none installing or waiting, and it
// answers the page: the page's fetch of the file probe.file has
// probe.includes, which only the new build's has. (Firefox may give the
// page's controller and the registration's active worker as two objects
// when they are one worker, so the page's worker is known by its answer.)
// A timeout (a minute: WebKit beside twelve busy loops once took over 20 s
// to end a worker's activation) says what there was instead.
const keptFileCount = (site) => 1 + readFileSync(join(site, 'sw.js'), 'utf8').match(/SiteFiles = \[([^\]]*)\]/)[1].split(',').length;
async function newWorkerActive(page, cacheName, site, probe) {
  const count = keptFileCount(site);
  for (const until = Date.now() + 60000; ;) {
    const state = await workerState(page, cacheName, probe);
    if (state.kept === count && state.active?.endsWith(' activated') && !state.installing && !state.waiting &&
        state.controller && state.answers) return;
    if (Date.now() > until) {
      throw new Error(`the new worker did not take over with ${count} files kept in ${cacheName}: ${JSON.stringify(state)}`);
    }
    await new Promise((r) => setTimeout(r, 200));
  }
}

// The rectangle of a node in the viewport, and whether it lies wholly in it.
async function inView(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return r.height > 0 && r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight + 0.5 && r.right <= innerWidth + 0.5;
  });
}

// The key floods table (tests/data/key_floods.txt, which the C++ tests run
// too): keys as characters, 'Enter', 'Break' and 'Close'.
function readKeyFloods() {
  const keys = (column) => {
    const out = [];
    for (let i = 0; i < column.length; ++i) {
      const two = column.slice(i, i + 2);
      const named = { '\\n': 'Enter', '^C': 'Break', '^Z': 'Close' }[two];
      if (named) {
        out.push(named);
        ++i;
      } else if (column[i] === '{') {
        const end = column.indexOf('}', i);
        const [count, c] = [Number(column.slice(i + 1, column.indexOf(' ', i))), column[end - 1]];
        out.push(...Array(count).fill(c));
        i = end;
      } else {
        out.push(column[i]);
      }
    }
    return out;
  };
  const table = readFileSync(new URL('../data/key_floods.txt', import.meta.url), 'latin1');
  return table.split('\n').filter((line) => line && !line.startsWith('#')).map((line) => {
    const [name, before, during, after, code, lines] = line.split('|').map((column) => column.trim());
    return { name, before: keys(before), during: keys(during), after: keys(after), code: Number(code),
             linesAfter: lines ? lines.split(';') : [] };
  });
}

// Keys as the headless runner reads them; with marks (--wait-marks), each
// one typed during a pause.
function headlessKeys(keys, marked = false) {
  const byte = { Enter: '\n', Break: '\x03', Close: '\xff' };
  return keys.map((k) => (k === 'Close' ? '\xff' : (marked ? '\xfe' : '') + (byte[k] ?? k))).join('');
}

// The lines keys type, Enter ending each.
const linesOf = (keys) => headlessKeys(keys).split('\n').slice(0, -1);

// Types keys at once, runs of characters as one string.
async function typeKeys(page, keys) {
  for (let i = 0; i < keys.length;) {
    if (keys[i] === 'Enter') await page.keyboard.press('Enter');
    else if (keys[i] === 'Break') await pressCtrl(page, 'KeyC');
    else {
      let run = '';
      while (i < keys.length && keys[i].length === 1) run += keys[i++];
      await typeAtOnce(page, run);
      continue;
    }
    ++i;
  }
}

// ---- Scenarios ----

const Scenarios = {
  // The typical run: every prompt's screen, the paper, the end.
  async typical(session) {
    const expected = runHeadless(headless, linesInput(TypicalLines));
    const page = await openPage(session, Desk);
    check(await page.evaluate(() => document.activeElement.id) === 'typing', 'the typing field has no focus at the start');
    await typeAtPrompts(page, TypicalLines, expected.reads);
    await checkEnd(page, expected, 0);
    await checkPaper(session, page, expected.lpt1);
    return page;
  },
  // The printer switched off: the report fails and the closing question says
  // so in light red; switched on again, the next report prints whole.
  async printer(session) {
    const first = ['', 'Sample', '11 20 1955', '7 1994', 'Y'];
    const second = ['Sample', '11 20 1955', '8 1994', 'Y', 'N'];
    const notReady = runHeadless(headless, linesInput([...first, 'Y', ...second]), '/dev/full');
    const ready = runHeadless(headless, linesInput(['', ...second]));
    const page = await openPage(session, Desk);
    await page.click('#printer-on');
    await page.click('#screen');
    await typeAtPrompts(page, first, notReady.reads);
    await waitForRead(page, 6);
    await checkScreen(page, notReady.reads[5].page, 'the closing question after the failed report');
    check(await paperText(page) === '', 'a report reached the paper with the printer off');
    await page.click('#printer-on');
    await page.click('#screen');
    await typeLine(page, 'Y');
    await typeAtPrompts(page, second, ready.reads.slice(1), { firstRead: 7 });
    await checkEnd(page, ready, 0);
    await checkPaper(session, page, ready.lpt1);
    return page;
  },

  // Ctrl+C (and Ctrl+Pause) at a prompt, and Ctrl+C during the birth-date
  // pause, which it cuts short: the program ends at once with 255.
  async break(session) {
    const cases = [
      { lines: ['', 'Sam'], press: 'KeyC', input: '\nSam\x03' },
      { lines: ['', 'Sample', '11 20 1955', '7'], press: 'Pause', input: '\nSample\n11 20 1955\n7\x03' },
      { lines: ['', 'Sample', '11 20 1955'], press: 'KeyC', duringPause: true, input: '\nSample\n11 20 1955\n\x03' },
    ];
    let page;
    for (const c of cases) {
      const expected = runHeadless(headless, c.input);
      page = await openPage(session, Desk);
      const whole = c.duringPause ? c.lines : c.lines.slice(0, -1);
      await typeAtPrompts(page, whole, expected.reads);
      if (c.duringPause) {
        const pauseBegan = await waitForDelay(page, whole.length + 5);
        await pressCtrl(page, c.press);
        await waitForEnd(page);
        check(Date.now() - pauseBegan < 5000, 'Ctrl+C did not cut the five-second pause short');
      } else {
        await waitForRead(page, whole.length + 1);
        await page.keyboard.type(c.lines[c.lines.length - 1]);
        await pressCtrl(page, c.press);
      }
      await checkEnd(page, expected, 255);
      await checkNoProblems(page);
      await page.close();
    }
  },

  // Keys typed during the birth-date pause are kept for the month's prompt.
  async typeahead(session) {
    const expected = runHeadless(headless, linesInput(TypicalLines));
    const page = await openPage(session, Desk);
    await typeAtPrompts(page, TypicalLines.slice(0, 3), expected.reads);
    await waitForDelay(page, 8);
    await typeLine(page, '7 1994');
    check(await page.evaluate(() => document.getElementById('screen').dataset.wait) === 'delay',
          'the pause was over before the keys were typed');
    await typeAtPrompts(page, TypicalLines.slice(4), expected.reads.slice(4), { firstRead: 5 });
    await checkEnd(page, expected, 0);
    await checkPaper(session, page, expected.lpt1);
    return page;
  },

  // The key floods table: keys typed during the birth date's pause, as many
  // as the program's queue holds and more, a break after them; the page ends
  // as the headless runner does with the same keys marked as typed during the
  // pause, and as the table says. A page has no close: that row is said.
  async floods(session) {
    let page;
    for (const flood of readKeyFloods()) {
      if (flood.during.includes('Close')) {
        console.log(`floods: "${flood.name}" not run: a page has no close (its tab goes with the program)`);
        continue;
      }
      const input = headlessKeys(flood.before) + headlessKeys(flood.during, true) + headlessKeys(flood.after);
      const expected = runHeadless(headless, Buffer.from(input, 'latin1'), undefined, ['--wait-marks']);
      check(expected.status === flood.code, `${flood.name}: the headless runner ended with ${expected.status}`);
      const before = linesOf(flood.before), after = linesOf(flood.after);
      page = await openPage(session, Desk);
      await typeAtPrompts(page, before, expected.reads);
      const pause = expected.moments.findIndex((m, i) => m.kind === 'delay' && m.value === 5000 &&
                                              expected.moments.slice(0, i).filter((r) => r.kind === 'read').length === before.length);
      await waitForDelay(page, pause + 1);
      await typeKeys(page, flood.during);
      const stillInPause = await page.evaluate((n) => {
        const s = document.getElementById('screen').dataset;
        return Number(s.waits) === n && (s.wait === 'delay' || document.body.dataset.state === 'ended');
      }, pause + 1);
      check(stillInPause, `${flood.name}: the pause was over before the keys were typed`);
      // The lines after the pause that the flood did not bring are typed at
      // their reads, while the program still runs.
      const firstTyped = before.length + flood.linesAfter.length - after.length + 1;
      for (let i = 0; i < after.length; ++i) {
        await page.waitForFunction((n) => {
          const s = document.getElementById('screen').dataset;
          return document.body.dataset.state === 'ended' || (Number(s.reads) >= n && s.wait === 'read');
        }, { polling: 'mutation', timeout: 20000 }, firstTyped + i);
        if (await page.evaluate(() => document.body.dataset.state === 'ended')) break;
        await checkScreen(page, expected.reads[firstTyped + i - 1].page, `${flood.name}: read ${firstTyped + i}`);
        await typeLine(page, after[i]);
      }
      await checkEnd(page, expected, flood.code);
      await checkNoProblems(page);
      await page.close();
    }
  },

  // The picture at three window sizes and three pixel ratios, re-fitted live:
  // the largest whole factor that fits, centred in its box on whole device
  // pixels, shown on the page as drawn (in Chromium, which sizes windows at
  // a ratio); and in every engine "Save picture" at 1600 x 1200.
  async picture(session) {
    // The title once complete: it stays while it waits for Enter.
    const title = runHeadless(headless, linesInput(TypicalLines)).reads[0].page;
    const sizes = [[1280, 800], [800, 600], [1920, 1080]];
    let page;
    if (session.engine !== 'chromium')
      console.log(`picture in ${session.engine}: the window sizes and ratios are not checked (set through DevTools only)`);
    for (const ratio of session.engine === 'chromium' ? [1, 1.5, 2] : []) {
      const screen = await startBrowser(siteDir, { engine: 'chromium', ratio });
      try {
        page = await openPage(screen, null);
        await waitForRead(page, 1);
        for (const [width, height] of sizes) {
          await setWindowSize(page, width, height);
          await checkFit(page, title, `a ${width} x ${height} window at ratio ${ratio}`);
        }
        await checkNoProblems(page);
      } finally {
        await screen.close();
      }
    }
    page = await openPage(session);
    await waitForRead(page, 1);
    const saved = decodePng(await savedFile(session, page, '#save-picture', 'biorhythm.png'));
    check(saved.width === 1600 && saved.height === 1200, `the picture is ${saved.width} x ${saved.height}`);
    for (let y = 0; y < 1200; ++y)
      for (let x = 0; x < 1600; ++x) {
        const at = (y * 1600 + x) * saved.channels;
        const rgb = (saved.pixels[at] << 16) | (saved.pixels[at + 1] << 8) | saved.pixels[at + 2];
        check(rgb === EgaPalette[title[Math.floor(y / 6) * 640 + Math.floor(x * 2 / 5)]],
              `picture pixel (${x}, ${y}) is not the page pixel under it`);
      }
    return page;
  },

  // "Start again" runs the program afresh, without a reload: the title, a
  // fresh line editor (Ctrl+F recalls nothing), the same run; the paper keeps
  // the first report.
  async restart(session) {
    const expected = runHeadless(headless, linesInput(TypicalLines));
    const fresh = ['', '\x06Sample', ...TypicalLines.slice(2)];
    const page = await openPage(session, Desk);
    await typeAtPrompts(page, TypicalLines, expected.reads);
    await checkEnd(page, expected, 0);
    const navigations = await page.evaluate(() => performance.getEntriesByType('navigation').length);
    await page.click('#again');
    await waitForDelay(page, 1);
    await checkScreen(page, expected.moments[0].page, 'the title of the second run');
    const again = runHeadless(headless, linesInput(fresh));
    await typeAtPrompts(page, fresh.map((l) => l.replace('\x06', '')), again.reads, {
      typeLineWith: async (p, line) => {
        if (line === 'Sample') await pressCtrl(p, 'KeyF');
        await typeLine(p, line);
      },
    });
    await checkEnd(page, again, 0);
    check(await page.evaluate(() => performance.getEntriesByType('navigation').length) === navigations &&
          await page.evaluate(() => document.getElementById('paper').textContent.length) > 0, 'the page was reloaded');
    await checkPaper(session, page, Buffer.concat([expected.lpt1, again.lpt1]));
    return page;
  },

  // Typed letters beyond ASCII, as a keyboard with those keys sends them:
  // each character of code page 437 typed as its code, one it lacks (the
  // euro sign) ignored, the name printed as UTF-8.
  async accents(session) {
    const lines = ['', 'Renée Ångström €', ...TypicalLines.slice(2)];
    const expected = runHeadless(headless, linesInput(lines));
    const page = await openPage(session, Desk);
    await typeAtPrompts(page, lines, expected.reads, { typeLineWith: typeTextLine });
    await checkEnd(page, expected, 0);
    check(expected.lpt1.includes(Buffer.from('Renée Ångström')), 'the headless report lacks the name in UTF-8');
    await checkPaper(session, page, expected.lpt1);
    return page;
  },

  // A phone: a tap focuses our text field, and the typical run typed as
  // inserted text (no key events) gives the same frames; upright the paper
  // is below. Upright its 1170 device columns hold a canvas of 1067, too few
  // to read back exactly: there the crisp rule alone; on its side, both.
  async phone(session) {
    const lines = ['', 'Zoë Sample', ...TypicalLines.slice(2)];
    const expected = runHeadless(headless, linesInput(lines));
    const phones = [
      { width: 390, height: 844, upright: true },
      { width: 844, height: 390, upright: false },
    ];
    let page;
    for (const phone of phones) {
      page = await openPage(session, { width: phone.width, height: phone.height, deviceScaleFactor: 3,
                                       isMobile: true, hasTouch: true, isLandscape: !phone.upright });
      page.crispOnly = phone.upright;
      // The guide is folded on a phone; its first step, to tap the screen,
      // shows beside it (in view under the screen where the screen leaves room).
      check(await page.evaluate(() => !document.getElementById('guide').open &&
                                       document.getElementById('tap-hint').offsetHeight > 0) &&
            (!phone.upright || await inView(page, '#tap-hint')),
            `a ${phone.width} x ${phone.height} phone: the tap hint is hidden with the guide folded`);
      const box = await page.$eval('#screen', (c) => { const r = c.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; });
      await page.touchscreen.tap(box[0], box[1]);
      check(await page.evaluate(() => document.activeElement.id) === 'typing', 'a tap did not focus the text field');
      const cdp = await page.createCDPSession();
      await typeAtPrompts(page, lines, expected.reads, {
        typeLineWith: (p, line) => cdp.send('Input.insertText', { text: line + '\n' }),
      });
      await checkEnd(page, expected, 0);
      const [screenBottom, paperTop] = await page.evaluate(() => [
        document.getElementById('monitor').getBoundingClientRect().bottom,
        document.getElementById('paper').getBoundingClientRect().top]);
      check(!phone.upright || paperTop >= screenBottom, 'the paper is not below the screen in an upright window');
      const shown = await paperText(page);
      check(shown === expected.lpt1.toString('utf8').replace(/\r/g, ''), 'the paper shows other text than LPT1');
      await checkNoProblems(page);
      if (!phone.upright) return page;
      await page.close();
    }
  },

  // Chromium only (the accessibility tree comes through its DevTools
  // protocol). The typical run as a screen reader gets it: at each prompt and
  // with each line typed, the screen's description and the live log against
  // the headless transcript, the chart's table against the transcript and
  // then against the printed report's letters; axe-core at every step.
  async words(session) {
    const lines = headlessTranscript(headless, linesInput(TypicalLines));
    const expected = runHeadless(headless, linesInput(TypicalLines));
    const steps = spokenSteps(lines, { lpt1: expected.lpt1 });
    const page = await openPage(session, Desk);
    const heard = [];
    let from = 0;  // the log's first entry of the step
    for (let i = 0; i < TypicalLines.length; ++i) {
      await waitForRead(page, i + 1);
      // The field is named by the prompt: the step's words of the program
      // (at the chart its question alone; at the title what to do).
      const said = lines[i].table ? lines[i].drawn.slice(-1) : lines[i].drawn;
      const prompt = i === 0 ? 'Press Enter to begin.' : said.join(' ').replace(/\s+/g, ' ');
      const atRead = await checkWords(page, steps[i], prompt, lines[i], '', `read ${i + 1}`, from);
      heard.push(atRead.heard);
      if (lines[i].typed) {
        await page.keyboard.type(lines[i].typed + 'x');
        await page.keyboard.press('Backspace');
        heard.push((await checkWords(page, steps[i], prompt, lines[i], lines[i].typed, `read ${i + 1}, typed`, from)).heard);
      }
      from = atRead.entries;
      await page.keyboard.press('Enter');
    }
    await checkEnd(page, expected, 0);
    await checkTableAgainstReport(page, expected.lpt1);
    const tree = await accessibilityTree(page);
    // The page's heading comes before the program in reading order.
    const order = tree.find((n) => tree.role(n) === 'heading' || tree.name(n) === "The program's screen").map(tree.name);
    check(order[0] === 'Biorhythm' && order[1] === "The program's screen", `the reading order is ${JSON.stringify(order)}`);
    const said = tree.children(tree.find((n) => tree.role(n) === 'log')[0]).map(tree.text);
    // Each step said once, in order (its Delays' entries, then its read's):
    // the typed lines nowhere.
    check(said.join(' ') === steps.join(' ') && said.slice(from).join(' ') === steps[steps.length - 1],
          `the log holds ${JSON.stringify(said)}, not ${JSON.stringify(steps)}`);
    const [screen] = tree.find((n) => tree.name(n) === "The program's screen");
    check(tree.description(screen) === steps[steps.length - 1], 'at the end the screen is described otherwise than the end');
    const [button] = tree.find((n) => tree.role(n) === 'button' && tree.name(n) === 'Start again');
    check(button && await page.evaluate(() => document.activeElement.id) === 'again', 'the focus is not on "Start again" at the end');
    check(!tree.find((n) => tree.role(n) === 'status').length, 'the status bar is a second voice beside the log');
    const violations = await axeViolations(page);
    check(violations.length === 0, `at the end: axe-core finds ${violations.join('; ')}`);
    if (process.env.BIORHYTHM_SAY_HEARD) console.log(heard.map((h) => `# ${h}`).join('\n'));
    return page;
  },

  // Chromium only (the accessibility tree comes through its DevTools
  // protocol). The line being typed can be reviewed: the typing field holds
  // the program's line, the caret at its end, a rub-out taken from it, and
  // empty after Enter. A text is given at the first wait after it is drawn:
  // the birth date's echo and a refused entry's messages are the log's last
  // entry (and describe the screen) during the Delay that shows them, as
  // the headless runner has drawn them when that Delay begins.
  async pauses(session) {
    const field = async (page) => {
      const tree = await accessibilityTree(page);
      const [node] = tree.find((n) => tree.role(n) === 'textbox');
      const caret = await page.evaluate(() => { const t = document.getElementById('typing'); return [t.value, t.selectionStart, t.selectionEnd]; });
      return { tree: tree.value(node), caret };
    };
    const typedBack = (page, line) => page.waitForFunction((line) => document.getElementById('typing').value === line,
                                                           { polling: 'mutation', timeout: 5000 }, line).catch(() => {});
    const page = await openPage(session, Desk);
    await waitForRead(page, 1);
    await typeLine(page, '');
    await waitForRead(page, 2);
    for (const [keys, line] of [['Sam', 'Sam'], ['Backspace', 'Sa'], ['é', 'Saé']]) {
      if (keys === 'Backspace') await page.keyboard.press(keys);
      else await typeTextLine(page, keys, { enter: false });
      await typedBack(page, line);
      const seen = await field(page);
      check(seen.tree === line && JSON.stringify(seen.caret) === JSON.stringify([line, line.length, line.length]),
            `after ${keys} the typing field holds "${seen.tree}" (its value and caret ${JSON.stringify(seen.caret)}), not "${line}" with the caret at its end`);
    }
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('typing').value === '', { polling: 'mutation', timeout: 5000 }).catch(() => {});
    check((await field(page)).tree === '', 'after Enter the typing field still holds the line');
    await page.close();
    const cases = [
      { name: 'the birth date\'s echo', lines: ['', 'Sample', '11 20 1955'], shows: /^This is Sample's birth date: \(11\/20\/1955\)$/ },
      { name: 'a refused birth date', lines: ['', 'Sample', '13 20 1955'], shows: /Incorrect month given, please try again:$/ },
      { name: 'a refused month', lines: ['', 'Sample', '11 20 1955', '13 1994'], shows: /^Month entered is unacceptable, please try again:$/ },
    ];
    let last;
    for (const c of cases) {
      const expected = runHeadless(headless, linesInput(c.lines));
      const pause = expected.moments.findIndex((m, i) => m.kind === 'delay' &&
                                              expected.moments.slice(0, i).filter((r) => r.kind === 'read').length === c.lines.length);
      check(pause >= 0, `${c.name}: the headless runner makes no pause after the lines`);
      const words = drawnAtNextWait(headless, c.lines).join(' ').replace(/\s+/g, ' ');
      check(c.shows.test(words), `${c.name}: the headless runner shows "${words}" at the pause`);
      last = await openPage(session, Desk);
      await typeAtPrompts(last, c.lines, expected.reads);
      await waitForDelay(last, pause + 1);
      const tree = await accessibilityTree(last);
      const entries = tree.children(tree.find((n) => tree.role(n) === 'log')[0]).map(tree.text).map((t) => t.replace(/\s+/g, ' ').trim());
      const [screen] = tree.find((n) => tree.name(n) === "The program's screen");
      const still = await last.evaluate((n) => document.getElementById('screen').dataset.waits === String(n), pause + 1);
      check(still, `${c.name}: the pause was over before the tree was read`);
      check(entries[entries.length - 1] === words, `${c.name}: during the pause the log ends with "${entries[entries.length - 1]}", not "${words}"`);
      check(tree.description(screen).replace(/\s+/g, ' ').trim() === words,
            `${c.name}: during the pause the screen is described as "${tree.description(screen)}"`);
      await checkNoProblems(last);
      if (c !== cases[cases.length - 1]) await last.close();
    }
    return last;
  },

  // The printed report in view at each window size, with the printer switch
  // near it, and in view at the chart where it costs the screen no factor;
  // the paper's text at least 12 CSS pixels; the screen's focus ring shown.
  async inview(session) {
    const sizes = [
      { width: 1440, height: 900, switchAtChart: true }, { width: 1024, height: 768, switchAtChart: true },
      { width: 800, height: 600, switchAtChart: true },
      { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, switchAtChart: true },
      { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
    ];
    let page;
    for (const size of sizes) {
      const what = `${size.width} x ${size.height}`;
      page = await openPage(session, { deviceScaleFactor: 1, ...size });
      for (let i = 0; i < 4; ++i) {
        await waitForRead(page, i + 1);
        await typeLine(page, TypicalLines[i]);
      }
      await waitForRead(page, 5);
      check(await page.$eval('#screen-box', (b) => getComputedStyle(b).outlineStyle) !== 'none', `${what}: no focus ring`);
      if (size.switchAtChart) check(await inView(page, '#printer-on'), `${what}: the printer switch is out of view at the chart`);
      await typeLine(page, 'Y');
      await waitForRead(page, 6);
      check(await inView(page, '#printer-on'), `${what}: the printer switch is out of view after printing`);
      const firstLine = await page.$eval('#paper', (paper) => {
        const range = document.createRange();
        const at = paper.textContent.indexOf('BIORHYTHM MONTHLY REPORT');
        range.setStart(paper.firstChild, at);
        range.setEnd(paper.firstChild, at + 24);
        const r = range.getBoundingClientRect(), box = paper.getBoundingClientRect();
        return { top: r.top, bottom: r.bottom, inPaper: r.top >= box.top && r.bottom <= box.bottom,
                 size: parseFloat(getComputedStyle(paper).fontSize) };
      });
      check(firstLine.inPaper && firstLine.top >= 0 && firstLine.bottom <= size.height,
            `${what}: the report's first line is out of view (${firstLine.top} to ${firstLine.bottom})`);
      check(firstLine.size >= 12, `${what}: the paper's text is ${firstLine.size} px`);
      // The screen with its question in view, or a link in view that leads
      // back to it (and only then).
      const [screenShown, linkShown] = [await inView(page, '#screen-box'), await inView(page, '#to-question')];
      check(screenShown !== linkShown, `${what}: after printing the screen is ${screenShown ? '' : 'not '}in view, ` +
            `the link back to it ${linkShown ? '' : 'not '}in view`);
      if (linkShown) {
        await page.click('#to-question');
        await page.waitForFunction(() => document.getElementById('to-question').hidden, { timeout: 5000 });
        check(await inView(page, '#screen-box') && await page.evaluate(() => document.activeElement.id) === 'typing',
              `${what}: the link does not lead back to the screen and its typing field`);
      }
      check(await page.evaluate(() => document.activeElement.id) === 'typing', `${what}: the screen lost the focus`);
      await typeLine(page, 'N');
      await waitForEnd(page);
      await checkNoProblems(page);
      if (size !== sizes[sizes.length - 1]) await page.close();
    }
    return page;
  },

  // A paste gives a line every character it takes: 1 MB at the name
  // prompt, on the screen and on the phone's text field, is the name a
  // headless run gets from the same megabyte typed (its first 126
  // characters); a paste of several lines types ahead, line by line.
  async paste(session) {
    const megabyte = 'Abc Défghijklmnopqrstuvwxyz '.repeat(37450).slice(0, 1 << 20);
    const cases = [
      { target: '#screen', text: megabyte, lines: ['', megabyte, ...TypicalLines.slice(2)], after: TypicalLines.slice(2) },
      { target: '#typing', text: megabyte, lines: ['', megabyte, ...TypicalLines.slice(2)], after: TypicalLines.slice(2) },
      { target: '#screen', text: 'Sample\r\n11 20 1955\n7 1994\n', lines: TypicalLines, after: TypicalLines.slice(4) },
      // 128 MB in one line, then two lines more: the line is cut before it
      // is split into keys, and the lines after it type ahead.
      { target: '#typing', huge: { unit: 'Abc Défghijklmnopqrstuvwxyz ', bytes: 128 << 20, then: '\n11 20 1955\n7 1994\n' },
        lines: ['', megabyte, ...TypicalLines.slice(2)], after: TypicalLines.slice(4) },
    ];
    let page;
    for (const c of cases) {
      const expected = runHeadless(headless, linesInput(c.lines));
      page = await openPage(session, Desk);
      await typeAtPrompts(page, [''], expected.reads);
      await waitForRead(page, 2);
      await page.evaluate((selector, text, huge) => {
        if (huge) text = huge.unit.repeat(Math.ceil(huge.bytes / huge.unit.length)).slice(0, huge.bytes) + huge.then;
        const data = new DataTransfer();
        data.setData('text/plain', text);
        const paste = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
        // Some engines leave a made-up paste without the data: give it.
        if (paste.clipboardData?.getData('text/plain') !== text) Object.defineProperty(paste, 'clipboardData', { value: data });
        document.querySelector(selector).dispatchEvent(paste);
      }, c.target, c.text ?? '', c.huge ?? null);
      if (c.text === megabyte) await page.keyboard.press('Enter');
      const first = c.lines.length - c.after.length + 1;
      await typeAtPrompts(page, c.after, expected.reads.slice(first - 1), { firstRead: first });
      await checkEnd(page, expected, 0);
      await checkPaper(session, page, expected.lpt1);
      await checkNoProblems(page);
      if (c !== cases[cases.length - 1]) await page.close();
    }
    return page;
  },

  // Chromium only (installability through its DevTools protocol). Once
  // visited, the page runs with the server gone: a reload shows the title
  // and the typical run goes to its end. Chromium finds no installability
  // error. A new build published on the same address is taken at the next
  // visits: its service worker replaces the old cache, and the page gets
  // the new files.
  async offline(session) {
    const site = mkdtempSync(join(tmpdir(), 'biorhythm-site-'));
    cpSync(siteDir, site, { recursive: true });
    let { server, url } = await serveSite(site);
    const port = server.address().port;
    const stop = () => { server.closeAllConnections(); server.close(); };
    try {
      const page = await session.browser.newPage();
      page.problems = [];
      page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
      await page.setViewport(Desk);
      await page.goto(url, { waitUntil: 'load' });
      await page.waitForFunction(() => navigator.serviceWorker?.getRegistration().then((r) => Boolean(r?.active)),
                                 { polling: 200, timeout: 20000 });
      await page.reload({ waitUntil: 'load' });
      check(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)), 'the service worker does not control the page');
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      check(installabilityErrors.length === 0, `Chromium finds the page not installable: ${JSON.stringify(installabilityErrors)}`);
      stop();
      await page.reload({ waitUntil: 'load' });
      const expected = runHeadless(headless, linesInput(TypicalLines));
      await typeAtPrompts(page, TypicalLines, expected.reads);
      await checkEnd(page, expected, 0);
      const names = () => page.evaluate(() => caches.keys());
      const [old] = await names();
      // A new build: another page.css, and so another service worker.
      writeFileSync(join(site, 'page.css'), readFileSync(join(site, 'page.css'), 'utf8') + '/* the next build */\n');
      const worker = readFileSync(join(site, 'sw.js'), 'utf8');
      writeFileSync(join(site, 'sw.js'), worker.replace(/const Version = '[0-9a-f]+'/, "const Version = 'next'"));
      ({ server } = await serveSite(site, port));
      await page.reload({ waitUntil: 'load' });
      await newWorkerActive(page, 'biorhythm-next', site, { file: 'page.css', includes: '/* the next build */' });
      await page.reload({ waitUntil: 'load' });
      const css = await page.evaluate(() => fetch('page.css').then((r) => r.text()));
      check(old !== 'biorhythm-next' && css.endsWith('/* the next build */\n'), 'the new build was not taken');
      await page.waitForFunction(async () => (await caches.keys()).join() === 'biorhythm-next', { polling: 200, timeout: 20000 });
      await waitForRead(page, 1);
      check(page.problems.length === 0, page.problems.join('\n'));
      await page.close();
    } finally {
      stop();
      rmSync(site, { recursive: true, force: true });
    }
  },

  // A new build published is taken whole, behind a host that lets browsers
  // keep each file for 10 minutes (Cache-Control: max-age=600) as behind one
  // that lets them keep nothing. Each visit shows the page, its style sheet
  // and its script of one build: the visit that finds the new build runs the
  // old one whole (from the worker's cache), and once the new worker has
  // taken over, its cache holds the new files as the server sends them (not
  // the old ones the HTTP cache kept) and the next visit runs them all.
  async newbuild(session) {
    const build = () => [document.querySelector('meta[name="site-build"]')?.content ?? 'first',
                         getComputedStyle(document.documentElement).getPropertyValue('--site-build').trim() || 'first',
                         window.SiteBuild ?? 'first'].join();
    const kept = async (files) => {
      const cache = await caches.open('biorhythm-next');
      return Promise.all(files.map(async (file) => (await (await cache.match(file, { ignoreSearch: true })).text()).includes('next')));
    };
    // Only the new build's page has this.
    const nextPage = { file: 'index.html', includes: '<meta name="site-build" content="next">' };
    for (const cacheControl of ['max-age=600', 'no-store']) {
      const site = mkdtempSync(join(tmpdir(), 'biorhythm-site-'));
      cpSync(siteDir, site, { recursive: true });
      const browser = await startBrowser(site, { engine: session.engine, cacheControl });
      try {
        const visit = async () => {
          const page = await openPage(browser, Desk);
          await page.waitForFunction(() => Number(document.getElementById('screen').dataset.waits) >= 1, { timeout: 20000 });
          return page;
        };
        let page = await visit();
        await page.waitForFunction(() => navigator.serviceWorker?.getRegistration().then((r) => Boolean(r?.active)),
                                   { polling: 200, timeout: 20000 });
        await page.close();
        page = await visit();
        check(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)),
              `${cacheControl}: the service worker does not control the second visit`);
        check(await page.evaluate(build) === 'first,first,first', `${cacheControl}: the first build is not whole`);
        await checkNoProblems(page);
        await page.close();
        // The next build: each of the three files says so, and the worker is another.
        const edit = (name, change) => writeFileSync(join(site, name), change(readFileSync(join(site, name), 'utf8')));
        // As a build does, the page names the build in the addresses it loads.
        edit('index.html', (text) => text.replace('<head>', '<head>\n<meta name="site-build" content="next">')
          .replace(/\?v=\w+/g, '?v=next'));
        edit('page.css', (text) => `${text}:root { --site-build: next; }\n`);
        edit('page.js', (text) => `${text}window.SiteBuild = 'next';\n`);
        edit('sw.js', (text) => text.replace(/const Version = '[0-9a-f]+'/, "const Version = 'next'")
          .replace(/\?v=\w+/g, '?v=next'));
        page = await visit();
        const during = await page.evaluate(build);
        check(during === 'first,first,first' || during === 'next,next,next',
              `${cacheControl}: the visit that found the new build mixed two (page, style sheet, script: ${during})`);
        await newWorkerActive(page, 'biorhythm-next', site, nextPage);
        // Once the new worker has taken over, the page still open gets its
        // own build's files at the addresses it names, as a page still
        // loading would.
        const own = await page.evaluate(() => Promise.all(['link[rel="stylesheet"]', 'script[src="page.js"], script[src^="page.js?"]']
          .map(async (selector) => {
            const element = document.querySelector(selector);
            return (await fetch(element.href ?? element.src)).text();
          })));
        const ran = during === 'first,first,first' ? siteDir : site;
        check(own.join('\n') === ['page.css', 'page.js'].map((name) => readFileSync(join(ran, name), 'utf8')).join('\n'),
              `${cacheControl}: once the new worker took over, the open page (${during}) got files of another build`);
        const fresh = await page.evaluate(kept, ['./', 'index.html', 'page.css', 'page.js']);
        check(fresh.every(Boolean), `${cacheControl}: the new worker keeps files of the old build (./, index.html, page.css, page.js: ${fresh})`);
        await checkNoProblems(page);
        await page.close();
        page = await visit();
        const after = await page.evaluate(build);
        check(after === 'next,next,next', `${cacheControl}: the next visit does not run the new build whole (${after}; ` +
              `${JSON.stringify(await workerState(page, 'biorhythm-next', nextPage))})`);
        await page.waitForFunction(async () => (await caches.keys()).join() === 'biorhythm-next', { polling: 200, timeout: 20000 });
        await checkNoProblems(page);
        await page.close();
      } finally {
        await browser.close();
        rmSync(site, { recursive: true, force: true });
      }
    }
  },

  // The page itself: focus, which keys' defaults it takes, full screen, the
  // print styles (where print media can be emulated), nothing stored, and a
  // browser without WebAssembly.
  async page(session) {
    const page = await openPage(session);
    check(await page.evaluate(() => document.getElementById('tap-hint').offsetHeight === 0),
          'the phone\'s tap hint shows with a mouse');
    await page.evaluate(() => {
      window.prevented = [];
      addEventListener('keydown', (e) => window.prevented.push(`${e.key}:${e.defaultPrevented}`));
    });
    const keys = async () => {
      for (const k of ['a', 'Enter', 'Backspace', 'Escape', 'ArrowUp', 'PageDown']) await page.keyboard.press(k);
      for (const k of ['KeyA', 'KeyD', 'KeyF', 'KeyS']) await pressCtrl(page, k);
      await page.keyboard.press('Tab');  // to the next control: Tab is the browser's
      return page.evaluate(() => window.prevented.splice(0).join(' '));
    };
    const ours = 'a:true Enter:true Backspace:true Escape:true ArrowUp:false PageDown:false ' +
                 'Control:false a:true Control:false d:true Control:false f:true Control:false s:true Tab:false';
    const taken = await keys();
    check(taken === ours, `the screen takes other keys than its own: ${taken}`);
    check(await page.evaluate(() => document.activeElement.id) === 'save-picture', 'Tab from the screen does not go to the next control');
    // The screen is a picture, no Tab stop of its own: the typing field is.
    check(await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      canvas.focus();
      return document.activeElement !== canvas && !canvas.hasAttribute('tabindex');
    }), 'the canvas takes the focus beside the typing field');
    // A control clicked gives the focus back to the screen; one reached by
    // Tab keeps its own keys (Space, Escape, Tab) and sends the others to the screen.
    const focused = () => page.evaluate(() => document.activeElement.id);
    const statusText = () => page.evaluate(() => document.getElementById('status').textContent);
    await page.click('#printer-on');
    await page.click('#printer-on');
    await page.waitForFunction(() => document.activeElement.id === 'typing', { timeout: 2000 });
    check(await keys() === ours, 'keys typed after a click on the printer switch do not reach the screen');
    await page.evaluate(() => document.getElementById('printer-on').focus());
    check(/does not have the focus/.test(await statusText()), 'the status does not say that the screen has lost the focus');
    for (const k of [' ', ' ', 'Escape']) await page.keyboard.press(k);
    check(await focused() === 'printer-on', 'Escape on a control took the focus from it');
    await page.keyboard.press('Tab');
    await page.evaluate(() => document.getElementById('printer-on').focus());
    await page.keyboard.press('a');
    check(await page.evaluate(() => window.prevented.splice(0).join(' ')) === ' :false  :false Escape:false Tab:false a:true' &&
          await focused() === 'typing' && await page.evaluate(() => document.getElementById('printer-on').checked),
          'a control reached by Tab does not keep its own keys or send the others to the screen');
    check(!/does not have the focus/.test(await statusText()), 'the status did not come back');
    if (page.mouse) {  // a click at a point: through puppeteer
      await page.evaluate(() => document.getElementById('printer-on').focus());
      await page.mouse.click(5, 5);  // the black margin around the picture
      check(await focused() === 'typing', 'a click around the picture does not give the typing field its focus back');
    }
    const fullscreen = async () => {
      await page.keyboard.down('Alt');
      await page.keyboard.press('Enter');
      await page.keyboard.up('Alt');
      await new Promise((r) => setTimeout(r, 300));
      return page.evaluate(() => document.fullscreenElement?.id ?? null);
    };
    check(await fullscreen() === 'screen-box', 'Alt+Enter does not put the screen in full screen');
    check(await fullscreen() === null, 'Alt+Enter again does not leave full screen');
    if (session.engine === 'chromium') {
      await page.emulateMediaType('print');
      const printed = await page.evaluate(() => ['monitor', 'paper'].map((id) => getComputedStyle(document.getElementById(id)).display));
      check(printed.join() === 'none,block', `printing shows ${printed}`);
      await page.emulateMediaType(null);
    } else {
      console.log(`page in ${session.engine}: the print styles are not checked (print media is emulated through DevTools only)`);
    }
    const stored = await page.evaluate(async () => [localStorage.length, sessionStorage.length, document.cookie,
                                                    (await indexedDB.databases()).length]);
    check(stored.join() === '0,0,,0', `the page stored ${stored}`);
    // The service worker's caches hold the site's own files and nothing else.
    const kept = await page.evaluate(async () => {
      const urls = [];
      for (const name of typeof caches === 'object' ? await caches.keys() : []) for (const r of await (await caches.open(name)).keys()) urls.push(r.url);
      return urls.map((url) => new URL(url).pathname);
    });
    const site = new Set(['/', ...readdirSync(siteDir).map((name) => `/${name}`)]);
    check(kept.every((path) => site.has(path)), `the caches hold ${kept.filter((path) => !site.has(path))}`);
    await checkNoProblems(page);
    const old = await openPage(session, undefined, () => { delete window.WebAssembly; });
    const seen = await old.evaluate(() => [document.getElementById('no-wasm').hidden, document.getElementById('desk').hidden]);
    check(seen.join() === 'false,true', 'a browser without WebAssembly is not told so');
    return old;
  },

  // The page opened as a file, as a user double-clicks index.html: it says
  // that it must be served, and how, at once; it tries nothing that fails
  // (no fetch that the browser refuses, no "Start again").
  async unserved(session) {
    const page = await openPage(session, Desk, undefined, `file://${resolve(siteDir)}/index.html`);
    const seen = await page.evaluate(() => {
      const shown = (id) => !document.getElementById(id)?.hidden && document.getElementById(id)?.offsetHeight > 0;
      return { desk: shown('desk'), again: shown('again'), served: shown('not-served'),
               words: document.getElementById('not-served')?.textContent.replace(/\s+/g, ' ') ?? '',
               text: document.body.innerText };
    });
    check(seen.served && !seen.desk && !seen.again, `opened as a file the page shows ${JSON.stringify(seen)}`);
    check(/must be served/.test(seen.words) && /make serve/.test(seen.words) && /static web host/.test(seen.words),
          `opened as a file the page says "${seen.words}"`);
    check(!/Failed to fetch|could not start/i.test(seen.text), `opened as a file the page says "${seen.text}"`);
    return page;
  },

  // A browser with WebAssembly switched off (Firefox's
  // javascript.options.wasm, Chromium's --noexpose-wasm): the page says it
  // is switched off and where, not that the browser lacks it.
  async wasmoff(session) {
    const browser = await startBrowser(siteDir, { engine: session.engine, wasmOff: true });
    try {
      const page = await openPage(browser, Desk);
      const seen = await page.evaluate(() => [typeof WebAssembly, document.getElementById('desk').hidden,
                                              document.getElementById('no-wasm').hidden,
                                              document.getElementById('no-wasm').textContent.replace(/\s+/g, ' ')]);
      check(seen[0] === 'undefined', `the browser still has WebAssembly (${seen[0]})`);
      check(seen[1] && !seen[2], 'with WebAssembly switched off the page shows its desk, not why it cannot run');
      check(/switched off/.test(seen[3]) && /javascript\.options\.wasm/.test(seen[3]) && !/does not\s+have/.test(seen[3]),
            `with WebAssembly switched off the page says "${seen[3]}"`);
      await checkNoProblems(page);
    } finally {
      await browser.close();
    }
  },
};

// What an engine cannot do that a scenario needs: the scenario is skipped
// there, with the reason printed.
const CannotDrive = {
  phone: { firefox: 'emulates a phone (touch, its keyboard\'s inserted text) through DevTools',
           webkit: 'emulates a phone (touch, its keyboard\'s inserted text) through DevTools' },
  words: { firefox: 'reads the accessibility tree through DevTools', webkit: 'reads the accessibility tree through DevTools' },
  pauses: { firefox: 'reads the accessibility tree through DevTools', webkit: 'reads the accessibility tree through DevTools' },
  inview: { firefox: 'emulates phones through DevTools', webkit: 'emulates phones through DevTools' },
  offline: { firefox: 'asks for installability errors through DevTools', webkit: 'asks for installability errors through DevTools' },
  wasmoff: { chromium: 'switches WebAssembly off, which Chromium has no setting for (V8\'s --noexpose-wasm leaves it there)',
             webkit: 'switches WebAssembly off, which WebKitGTK\'s MiniBrowser has no setting for' },
};

// ---- Running ----

if (siteDir === '--list') {
  console.log(Object.keys(Scenarios).join('\n'));
  process.exit(0);
}
for (const name of scenarioNames) check(Scenarios[name], `no scenario ${name}`);
const missing = missingFor(engine);
if (missing) {
  console.log(`skipped: ${engine} needs ${missing}, which this machine lacks`);
  process.exit(Skipped);
}
const runnable = scenarioNames.filter((name) => {
  const reason = CannotDrive[name]?.[engine];
  if (reason) console.log(`skipped ${name} in ${engine}: the scenario ${reason}`);
  return !reason;
});
if (runnable.length === 0) process.exit(Skipped);

const session = await startBrowser(siteDir, { engine });
let failed = 0;
try {
  for (const name of runnable) {
    const began = Date.now();
    try {
      const page = await Scenarios[name](session);
      if (page) await checkNoProblems(page);
      console.log(`ok ${name} in ${engine} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
    } catch (error) {
      ++failed;
      console.log(`FAILED ${name} in ${engine}: ${error.stack ?? error}`);
    }
  }
} finally {
  await session.close();
}
process.exit(failed ? 1 : 0);
