// web_figures.mjs -- the web page's figures, each beside its aim: the site's
// bytes; in each browser engine (Chromium, Firefox, WebKit; one missing is
// said and passed over) navigation to the title's first frame against a page
// that lights one canvas pixel, on a first visit phase by phase (HTML,
// scripts, canvas fit, .wasm fetch, compile, instantiate, the program's start
// to its first present, upload) and on a second one the service worker
// answers, and the bytes fetched before that frame; in Chromium the same on a
// 40 ms, 10 Mbit/s link, CPU at the name prompt, key to canvas, and each
// Delay of a typical run against its length; last the aims table. The page notes its moments in
// window.BiorhythmTiming when the benchmark sets it (page.js).
// Usage: node bench/web_figures.mjs SITE_DIR [ENGINE...]; with engines
// named, only their first-frame figures and aims.
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { Engines, missingFor, openPage, startBrowser, typeLine, waitForEnd, waitForRead } from '../tests/web/lib.mjs';

const siteDir = process.argv[2] ?? 'build-web/site';
const onlyEngines = process.argv.slice(3);
const EmulatorCoreBytes = 1.46e6;  // the smallest WebAssembly core of the best-known PC emulator for browsers
const NavigationRuns = 10;
const LatencyKeys = 201;
const IdleSeconds = 10;
// The least a page can show: one canvas pixel lit by an inline script,
// noted as the page notes a present.
const PixelPage = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>One pixel</title></head>
<body><canvas id="pixel" width="1" height="1"></canvas><script>
const context = document.getElementById('pixel').getContext('2d');
context.fillStyle = '#fff';
context.fillRect(0, 0, 1, 1);
window.BiorhythmTiming.push({ kind: 'P', at: performance.now() });
</script></body></html>
`;

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const ms = (value) => `${value.toFixed(2)} ms`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.ceil(values.length * p) - 1)];
const sleep = (t) => new Promise((r) => setTimeout(r, t));
const gzipBytes = (name) => gzipSync(readFileSync(join(siteDir, name)), { level: 9 }).length;

function row(figure, value, aim) {
  console.log(`${figure.padEnd(48)} ${value.padEnd(34)} ${aim}`);
}

function siteBytes() {
  let raw = 0, gzip = 0;
  for (const name of readdirSync(siteDir).sort()) {
    const bytes = readFileSync(join(siteDir, name));
    const packed = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzip += packed;
    row(`  ${name}`, `${kb(bytes.length)} raw, ${kb(packed)} gzip`, '');
  }
  row('site, all files', `${kb(raw)} raw, ${kb(gzip)} gzip`,
      `the emulator core alone is ${(EmulatorCoreBytes / 1e6).toFixed(2)} MB, ` +
      `${(EmulatorCoreBytes / gzip).toFixed(1)} x the site`);
}

const timedPage = (session, viewport, path) =>
  openPage(session, viewport, () => { window.BiorhythmTiming = []; }, path);
// The moments noted since the last call; page.kept holds them all.
async function timing(page) {
  const fresh = await page.evaluate(() => window.BiorhythmTiming.splice(0));
  (page.kept ??= []).push(...fresh);
  return fresh;
}

// What one visit gives, once its first present with anything drawn is noted:
// that moment from navigation (the page's time origin), whether the service
// worker answered it, each phase's moment or length, and the site's files
// fetched by then (the page and what its resource timing lists, but icons:
// the tab's, which a browser may fetch early, and those to install).
function visitFigures() {
  const marks = window.BiorhythmTiming, first = marks.find((m) => m.kind === 'P');
  const at = (kind) => marks.find((m) => m.kind === kind)?.at ?? null;
  const file = (url) => new URL(url).pathname.slice(1);
  const resources = performance.getEntriesByType('resource');
  const wasm = resources.find((e) => file(e.name) === 'biorhythm.wasm');
  const icons = [...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')].map((l) => file(l.href));
  return {
    frame: first.at,
    worker: Boolean(navigator.serviceWorker?.controller),
    fetched: resources.filter((e) => e.startTime <= first.at).map((e) => file(e.name)).filter((name) => !icons.includes(name)),
    phases: first.value === undefined ? null : {
      html: performance.getEntriesByType('navigation')[0]?.responseEnd ?? null,
      scripts: at('scripts'),
      fit: marks.find((m) => m.kind === 'fit')?.value ?? null,
      wasmStart: wasm?.startTime ?? null,
      wasmEnd: wasm?.responseEnd ?? null,
      compiled: at('compiled'),
      instantiated: at('instantiated'),
      upload: first.value,
      frame: first.at,
    },
  };
}

// One visit to path: the page opened (prepare, if given, is run on the new
// page first: Chromium's network throttling) until its first frame. A first
// visit (firstVisit) registers no service worker: the page is given no
// navigator.serviceWorker, so the next one is a first visit too (a worker
// registered and dropped again lingers in Firefox).
async function visit(session, path = '', { prepare, firstVisit = false } = {}) {
  const before = firstVisit ? () => { window.BiorhythmTiming = []; delete Navigator.prototype.serviceWorker; }
    : () => { window.BiorhythmTiming = []; };
  let page;
  if (prepare) {
    page = await session.browser.newPage();
    await prepare(page);
    await page.evaluateOnNewDocument(before);
    await page.goto(session.url + path, { waitUntil: 'load' });
  } else {
    page = await openPage(session, undefined, before, path);
  }
  await page.waitForFunction(() => window.BiorhythmTiming.some((m) => m.kind === 'P'), { timeout: 30000 });
  const figures = await page.evaluate(visitFigures);
  // The site's own files: not the first script the WebKit harness gives the page.
  figures.fetched = [path || 'index.html', ...new Set(figures.fetched)].filter((name) => existsSync(join(siteDir, name)));
  await page.close();
  return figures;
}

// The service worker and its caches dropped, so that first visits can follow.
async function dropWorker(session) {
  const page = await timedPage(session);
  await page.evaluate(async () => {
    for (const registration of await navigator.serviceWorker?.getRegistrations() ?? []) await registration.unregister();
    for (const name of await caches.keys()) await caches.delete(name);
  });
  await page.close();
  await sleep(500);
}

// Medians of each figure over the runs, and the range of the first frame.
function summary(runs, worker) {
  // A first visit the worker answered all the same is left out (and counted).
  if (worker === false && runs.some((r) => !r.worker)) runs = runs.filter((r) => !r.worker);
  const frames = runs.map((r) => r.frame);
  const phases = {};
  for (const name of Object.keys(runs[0].phases ?? {}))
    phases[name] = median(runs.map((r) => r.phases[name]).filter((v) => v !== null));
  return { time: median(frames), range: `${ms(Math.min(...frames))} .. ${ms(Math.max(...frames))}`, phases, runs: runs.length,
           workers: runs.filter((r) => r.worker).length, fetched: runs[runs.length - 1].fetched };
}

const aims = [];  // the aims table, printed last: [figure, aim, measured, met]
function aim(figure, goal, measured, met) {
  aims.push([figure, goal, measured, met]);
}

// The phases of a visit, each as the moment it ends (ms from navigation) and
// what it took, medians of the runs.
function printPhases(label, { phases, time }) {
  const p = phases;
  if (p.frame === undefined) {
    row(`  ${label}: phases`, 'not noted', 'a page that marks no phases');
    return;
  }
  const take = (from, to) => (from === null || to === null || from === undefined || to === undefined ? '-' : ms(to - from));
  const line = (name, end, took) => row(`  ${label}: ${name}`, end === null || end === undefined ? '-' : `ends ${ms(end)}`, took ? `takes ${took}` : '');
  line('HTML (navigation to its last byte)', p.html, take(0, p.html));
  line('scripts (page.js begins)', p.scripts, take(p.html, p.scripts));
  line('canvas fit', null, p.fit === null ? '-' : ms(p.fit));
  line('.wasm fetch', p.wasmEnd, `${take(p.wasmStart, p.wasmEnd)} from ${p.wasmStart === null ? '-' : ms(p.wasmStart)}`);
  line('compile (streaming, from the head)', p.compiled, take(p.wasmEnd, p.compiled));
  line('instantiate', p.instantiated, take(Math.max(p.compiled, p.scripts), p.instantiated));
  line('program start to first present', p.frame - p.upload, take(p.instantiated, p.frame - p.upload));
  line('upload of the first present', p.frame, ms(p.upload));
  row(`  ${label}: first frame`, ms(time), '');
}

const Runs = NavigationRuns;
const AimOf = { chromium: 3, firefox: 2, webkit: 4 };

// One engine: the one-pixel page and the first visit in turns (no worker
// registered), then the second visits the service worker answers; in
// Chromium also both on a 40 ms, 10 Mbit/s link (the worker dropped first).
async function engineFirstFrame(engine, site) {
  const missing = missingFor(engine);
  if (missing) {
    row(`${engine}: first frame`, 'not measured', `this machine lacks ${missing}`);
    aim(`${engine}: first frame against one pixel`, `at most ${AimOf[engine]} x`, `not measured (no ${missing})`, false);
    return;
  }
  const session = await startBrowser(site, { engine });
  try {
    const pixelRuns = [], firstRuns = [], secondRuns = [];
    for (let i = 0; i < Runs; ++i) {
      pixelRuns.push(await visit(session, 'pixel.html', { firstVisit: true }));
      firstRuns.push(await visit(session, '', { firstVisit: true }));
    }
    const primer = await timedPage(session);  // installs the worker
    await primer.waitForFunction(() => navigator.serviceWorker?.getRegistration().then((r) => Boolean(r?.active)),
                                 { polling: 200, timeout: 20000 });
    await primer.close();
    for (let i = 0; i < Runs; ++i) secondRuns.push(await visit(session));
    const pixel = summary(pixelRuns), first = summary(firstRuns, false), second = summary(secondRuns);
    row(`${engine}: one canvas pixel lit, median of ${Runs}`, ms(pixel.time), `range ${pixel.range}`);
    row(`${engine}: the title's first frame, first visit, median of ${first.runs}`, ms(first.time),
        `range ${first.range}; ${Runs - first.runs} of ${Runs} left out, the worker answered them`);
    printPhases('first visit', first);
    row(`${engine}: second visit (service worker), median of ${Runs}`, ms(second.time),
        `range ${second.range}; worker-served: ${second.workers} of ${Runs}`);
    printPhases('second visit', second);
    const ratio = first.time / pixel.time;
    row(`${engine}: first frame against one pixel`, `${ratio.toFixed(2)} x`, `aim <= ${AimOf[engine]} x`);
    aim(`${engine}: first frame against one pixel`, `at most ${AimOf[engine]} x`,
        `${ratio.toFixed(2)} x (${ms(first.time)} / ${ms(pixel.time)})`, ratio <= AimOf[engine]);
    aim(`${engine}: second, worker-served visit`, 'no slower than the first',
        `${ms(second.time)} against ${ms(first.time)}`, second.time <= first.time && second.workers === Runs);
    const gzip = first.fetched.reduce((sum, name) => sum + gzipBytes(name), 0);
    row(`${engine}: fetched for the first frame`, `${kb(gzip)} gzip`, `aim <= 80 KB gzip (${first.fetched.join(', ')})`);
    if (engine === 'chromium') {
      aim('fetched for the first frame (Chromium)', 'at most 80 KB gzip', `${kb(gzip)} gzip`, gzip <= 80 * 1024);
      const link = (page) => page.emulateNetworkConditions({ download: 10e6 / 8, upload: 10e6 / 8, latency: 40 });
      await dropWorker(session);
      const slowPixel = [], slowFirst = [];
      for (let i = 0; i < Runs; ++i) {
        slowPixel.push(await visit(session, 'pixel.html', { prepare: link, firstVisit: true }));
        slowFirst.push(await visit(session, '', { prepare: link, firstVisit: true }));
      }
      const p = summary(slowPixel), f = summary(slowFirst, false), slow = f.time / p.time;
      row(`chromium, 40 ms and 10 Mbit/s: one pixel, median of ${Runs}`, ms(p.time), `range ${p.range}`);
      row(`chromium, 40 ms and 10 Mbit/s: first frame, median of ${Runs}`, ms(f.time), `range ${f.range}`);
      printPhases('40 ms link', f);
      aim('chromium on a 40 ms, 10 Mbit/s link', 'at most 3 x', `${slow.toFixed(2)} x (${ms(f.time)} / ${ms(p.time)})`, slow <= 3);
    }
  } finally {
    await session.close();
  }
}

function printAims() {
  console.log('\nThe aims, first frame against the one-pixel page, medians of one run:');
  console.log(`| ${'figure'.padEnd(44)} | ${'aim'.padEnd(26)} | ${'measured'.padEnd(34)} | verdict |`);
  console.log(`|${'-'.repeat(46)}|${'-'.repeat(28)}|${'-'.repeat(36)}|---------|`);
  for (const [figure, goal, measured, met] of aims)
    console.log(`| ${figure.padEnd(44)} | ${goal.padEnd(26)} | ${measured.padEnd(34)} | ${met ? 'met' : 'MISSED'}  |`);
}

// The page's main-thread busy time while the program waits at the name prompt.
async function idleCpu(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await busy(), start = Date.now();
  await sleep(IdleSeconds * 1000);
  const share = (await busy() - before) / ((Date.now() - start) / 1000);
  row(`CPU at the name prompt, ${IdleSeconds} s (TaskDuration)`, `${(share * 100).toFixed(3)} % of a core`, 'aim < 1 %');
  await cdp.detach();
}

// Each key's event to the canvas drawn with its echo: a letter, then Backspace.
async function keyToCanvas(page) {
  await timing(page);
  for (let i = 0; i < LatencyKeys; ++i) {
    await page.keyboard.press(i % 2 ? 'Backspace' : 'KeyX');
    await sleep(25);
  }
  const marks = await timing(page), delays = [];
  marks.forEach((m, i) => {
    if (m.kind !== 'K') return;
    const drawn = marks.slice(i + 1).find((n) => n.kind === 'P');
    if (drawn) delays.push(drawn.at - m.at);
  });
  row(`key event to canvas drawn, median of ${delays.length}`, ms(median(delays)), '');
  row('key event to canvas drawn, 99th percentile', ms(percentile(delays, 0.99)), 'aim <= 16.7 ms');
}

// Each Delay from its start to its deadline passing, against its length.
function delays(marks) {
  const over = [];
  marks.forEach((m, i) => {
    if (m.kind !== 'D') return;
    const end = marks.slice(i + 1).find((n) => n.kind === 'E');
    over.push(`${m.value}: ${(end.at - m.at - m.value) >= 0 ? '+' : ''}${(end.at - m.at - m.value).toFixed(2)}`);
  });
  row('each Delay of a typical run, ms over its length', over.join(', '), 'aim 0 to +15 ms, never short');
}

// A 128 MB paste of one line at the name prompt: from the paste event to
// its handler's return, and to the canvas drawn with the line's echo; the
// JavaScript heap the paste adds beside the pasted text itself.
async function pasteFigure(session) {
  const page = await timedPage(session);
  await waitForRead(page, 1, 30000);
  await typeLine(page, '');
  await waitForRead(page, 2);
  const cdp = await page.createCDPSession();
  const heap = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'JSHeapUsedSize').value;
  };
  await cdp.send('Performance.enable');
  // 32 characters 4 Mi times: 128 Mi characters, 256 MB as UTF-16 (é).
  await page.evaluate(() => { window.pasted = 'Abc Défghijklmnopqrstuvwxyz 1234'.repeat(1 << 22); });
  const before = await heap();
  await timing(page);
  const handled = await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', window.pasted);
    const paste = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
    const began = performance.now();
    document.getElementById('typing').dispatchEvent(paste);
    return [began, performance.now()];
  });
  const right = (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'JSHeapUsedSize').value;
  await sleep(500);
  const drawn = (await timing(page)).find((m) => m.kind === 'P');
  const after = await heap();
  const mb = (bytes) => `${(bytes / 1048576).toFixed(1)} MB`;
  row('128 MB paste: event to its handler done', ms(handled[1] - handled[0]), 'aim < 1000 ms');
  row('128 MB paste: event to the echo drawn', drawn ? ms(drawn.at - handled[0]) : 'not drawn', 'aim < 1000 ms');
  row('128 MB paste: JS heap added, right after it', mb(right - before), 'aim: the text\'s copy (256 MB) at most');
  row('128 MB paste: JS heap added, kept after a collection', mb(after - before), 'aim: about 0');
  await cdp.detach();
  await page.close();
}

siteBytes();
// The site with the one-pixel page beside it, so that both come from one server.
const site = mkdtempSync(join(tmpdir(), 'biorhythm-bench-site-'));
try {
  cpSync(siteDir, site, { recursive: true });
  writeFileSync(join(site, 'pixel.html'), PixelPage);
  for (const engine of onlyEngines.length ? onlyEngines : Engines) await engineFirstFrame(engine, site);
} finally {
  rmSync(site, { recursive: true, force: true });
}
printAims();
if (onlyEngines.length) process.exit(0);

const session = await startBrowser(siteDir);
try {
  const page = await timedPage(session);
  await waitForRead(page, 1, 30000);
  await typeLine(page, '');
  await waitForRead(page, 2);
  await idleCpu(page);
  await keyToCanvas(page);
  await page.keyboard.press('Escape');
  for (const [n, line] of [[2, 'Sample'], [3, '11 20 1955'], [4, '7 1994'], [5, 'Y'], [6, 'N']]) {
    await waitForRead(page, n, 30000);
    await typeLine(page, line);
  }
  await waitForEnd(page, 30000);
  await timing(page);
  delays(page.kept);
  await pasteFigure(session);
} finally {
  await session.close();
}
