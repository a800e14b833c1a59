// web_figures.mjs -- the web page's figures, each beside its aim: the site's
// bytes; in each browser engine (Chromium, Firefox, WebKit; one missing is
// said and passed over) navigation to the title's first frame against a page
// that lights one canvas pixel, and the bytes fetched before that frame; in
// Chromium also CPU at the name prompt, key to canvas, and each Delay of a
// typical run against its length. The page notes its moments in
// window.BiorhythmTiming when the benchmark sets it (page.js).
// Usage: node bench/web_figures.mjs SITE_DIR
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { Engines, missingFor, openPage, startBrowser, typeLine, waitForEnd, waitForRead } from '../tests/web/lib.mjs';

const siteDir = process.argv[2] ?? 'build-web/site';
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

// From navigation (the page's time origin) to the first present with
// anything drawn, the median of NavigationRuns; and the site's files fetched
// by then (the page itself and what its resource timing lists, but icons:
// the tab's, which a browser may fetch early, and those to install).
async function firstFrame(session, path = '') {
  const times = [];
  let fetched;
  for (let i = 0; i < NavigationRuns; ++i) {
    const page = await timedPage(session, undefined, path);
    await page.waitForFunction(() => window.BiorhythmTiming.some((m) => m.kind === 'P'), { timeout: 30000 });
    const [at, names, icons] = await page.evaluate(() => {
      const at = window.BiorhythmTiming.find((m) => m.kind === 'P').at;
      const file = (url) => new URL(url).pathname.slice(1);
      return [at, performance.getEntriesByType('resource').filter((e) => e.startTime <= at).map((e) => file(e.name)),
              [...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')].map((l) => file(l.href))];
    });
    times.push(at);
    fetched = [path || 'index.html', ...new Set(names.filter((name) => !icons.includes(name)))];
    await page.close();
  }
  return { time: median(times), range: `${ms(Math.min(...times))} .. ${ms(Math.max(...times))}`, fetched };
}

// One engine's first frame against the one-pixel page in the same browser.
async function engineFirstFrame(engine, site) {
  const missing = missingFor(engine);
  if (missing) {
    row(`${engine}: first frame`, 'not measured', `this machine lacks ${missing}`);
    return;
  }
  const session = await startBrowser(site, { engine });
  try {
    const page = await firstFrame(session);
    const pixel = await firstFrame(session, 'pixel.html');
    const ratio = page.time / pixel.time;
    row(`${engine}: the title's first frame, median of ${NavigationRuns}`, ms(page.time), `range ${page.range}`);
    row(`${engine}: one canvas pixel lit, median of ${NavigationRuns}`, ms(pixel.time), `range ${pixel.range}`);
    row(`${engine}: first frame against one pixel`, `${ratio.toFixed(2)} x`,
        engine === 'webkit' ? '(given; no aim)' : 'aim <= 2 x');
    const gzip = page.fetched.reduce((sum, name) => sum + gzipBytes(name), 0);
    row(`${engine}: fetched for the first frame`, `${kb(gzip)} gzip`, `aim <= 80 KB gzip (${page.fetched.join(', ')})`);
  } finally {
    await session.close();
  }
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

siteBytes();
// The site with the one-pixel page beside it, so that both come from one server.
const site = mkdtempSync(join(tmpdir(), 'biorhythm-bench-site-'));
try {
  cpSync(siteDir, site, { recursive: true });
  writeFileSync(join(site, 'pixel.html'), PixelPage);
  for (const engine of Engines) await engineFirstFrame(engine, site);
} finally {
  rmSync(site, { recursive: true, force: true });
}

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
} finally {
  await session.close();
}
