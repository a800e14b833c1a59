// lib.mjs -- what the browser tests and the web benchmark share: the site
// served on 127.0.0.1, headless Chromium driven by puppeteer-core, the page's
// console watched, the canvas read back, PNG files decoded, and the headless
// runner's frames and printer output for the same keys.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

import { serveSite } from '../../tools/serve_site.mjs';

export const Chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
export const EgaPalette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
// The typical run: the title's Enter, the name, the birth date, the month, print, no other.
export const TypicalLines = ['', 'Sample', '11 20 1955', '7 1994', 'Y', 'N'];

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

// ---- The browser ----

// The site served and a fresh Chromium with a profile of its own; close()
// ends both. With ratio, the browser's screen has that many device pixels a
// CSS pixel (as a high-density display has; an emulated ratio is only
// approximately placed), and its windows are sized by setWindowSize.
export async function startBrowser(siteDir, { ratio } = {}) {
  const { server, url } = await serveSite(siteDir);
  const profile = mkdtempSync(join(tmpdir(), 'biorhythm-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--hide-scrollbars'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses its sandbox as root
  if (ratio) args.push(`--force-device-scale-factor=${ratio}`);
  const browser = await puppeteer.launch({ executablePath: Chromium, headless: true, userDataDir: profile, args,
                                           ...(ratio ? { defaultViewport: null } : {}) });
  return {
    browser, url,
    async close() {
      await browser.close().catch(() => {});
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new tab at this viewport with the page loaded; every console error or
// warning and every page error is kept in page.problems.
export async function openPage(session, viewport = { width: 1280, height: 1000, deviceScaleFactor: 1 }, before) {
  const page = await session.browser.newPage();
  page.problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn' || m.type() === 'warning') page.problems.push(`${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => page.problems.push(`request failed: ${r.url()}`));
  if (viewport) await page.setViewport(viewport);
  if (before) await before(page);
  await page.goto(session.url, { waitUntil: 'load' });
  return page;
}

// Resizes the window of a browser started with a ratio, as a user does.
export async function setWindowSize(page, width, height) {
  const cdp = await page.createCDPSession();
  const { windowId } = await cdp.send('Browser.getWindowForTarget');
  await cdp.send('Browser.setWindowBounds', { windowId, bounds: { width, height } });
  await cdp.detach();
}

export function checkNoProblems(page) {
  check(page.problems.length === 0, `the page's console had:\n  ${page.problems.join('\n  ')}`);
}

// Waits until the program has begun its n-th line read (the page counts them).
export async function waitForRead(page, n, timeout = 20000) {
  await page.waitForFunction((n) => Number(document.getElementById('screen').dataset.reads) >= n,
                             { timeout, polling: 'mutation' }, n);
}

export async function waitForEnd(page, timeout = 20000) {
  await page.waitForFunction(() => document.body.dataset.state === 'ended', { timeout, polling: 'mutation' });
  return page.evaluate(() => document.body.dataset.exit);
}

// Types a line with real key events and ends it with Enter.
export async function typeLine(page, line) {
  if (line) await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}

export async function pressCtrl(page, code) {
  await page.keyboard.down('Control');
  await page.keyboard.press(code);
  await page.keyboard.up('Control');
}

// The canvas as it is: its size and its device pixels as 0xRRGGBB.
export async function readCanvas(page) {
  const { width, height, data } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
  const bytes = Buffer.from(data, 'base64');
  const rgb = new Uint32Array(width * height);
  for (let i = 0; i < rgb.length; ++i) rgb[i] = (bytes[3 * i] << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
  return { width, height, rgb };
}

// The canvas against a 640 x 200 page of colour numbers (a headless frame),
// by the rule of a crisp picture: each page row is k whole device rows; each
// page pixel is shown by the device column under its centre, in its own
// colour or mixed with a neighbour's at most half and half; and every device
// column shows the page pixel under it, or within one device pixel of the
// edge between two page pixels a mix of those two (sharp bilinear). The
// first fault, or null.
export function canvasFault({ width, height, rgb }, page) {
  const k = height / 200;
  if (!Number.isInteger(k)) return `the canvas is ${height} rows, no whole number of rows a page row`;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x)
      if (rgb[y * width + x] !== rgb[(y - y % k) * width + x]) return `device row ${y} is unlike its block's first`;
  const colour = (x, y) => EgaPalette[page[y * 640 + Math.max(0, Math.min(639, x))]];
  for (let y = 0; y < 200; ++y) {
    const row = y * k * width;
    for (let x = 0; x < 640; ++x) {
      const shown = rgb[row + Math.floor((x + 0.5) * width / 640)];
      if (![x - 1, x + 1].some((n) => mixShare(shown, colour(x, y), colour(n, y)) <= 0.5))
        return `page pixel (${x}, ${y}): the canvas shows ${hex(shown)}, the page ${hex(colour(x, y))}`;
    }
    for (let c = 0; c < width; ++c) {
      const u = (c + 0.5) * 640 / width, p = Math.floor(u);
      const near = u - p < 0.5 ? p - 1 : p + 1, edge = Math.min(u - p, p + 1 - u) * width / 640;
      const share = mixShare(rgb[row + c], colour(p, y), colour(near, y));
      if (!(share === 0 || (edge < 1 && share <= 1))) return `device column ${c} of page row ${y} is ${hex(rgb[row + c])}`;
    }
  }
  return null;
}

const hex = (rgb) => rgb.toString(16).padStart(6, '0');

// How far colour c lies from a towards b (0: a itself, 1: b), or Infinity
// when it is no mix of the two (each channel within 2 of the line).
function mixShare(c, a, b) {
  const channels = [16, 8, 0].map((s) => [(c >> s) & 255, (a >> s) & 255, (b >> s) & 255]);
  const span = channels.reduce((best, ch) => (Math.abs(ch[2] - ch[1]) > Math.abs(best[2] - best[1]) ? ch : best));
  const t = span[2] === span[1] ? 0 : (span[0] - span[1]) / (span[2] - span[1]);
  if (t < -0.01 || t > 1.01) return Infinity;
  const fits = channels.every(([v, x, y]) => Math.abs(v - (x + (y - x) * t)) <= 2);
  return fits ? Math.max(0, t) : Infinity;
}

// Whether the device column under every page pixel's centre is that pixel
// alone. screen.js widens the page h = ceil(width / 640) times and blends
// only a device column whose centre lies within half a wide pixel
// (width / 1280h device pixels) of an edge between page pixels; the column
// under a page pixel's centre lies at least width / 1280 - 1/2 device pixels
// from its edges. So h (width - 640) >= width, which holds from 1280 columns
// on (two a page column) and for no width between 640 and 1280.
export const readsBackExactly = (width) => width >= 1280;

// The canvas read back as a 640 x 200 page of colour numbers, by the device
// pixel under each page pixel's centre, against a page (a headless frame):
// a colour that is no EGA colour, or the first few pixels that differ; or null.
export function pageFault({ width, height, rgb }, page) {
  if (!readsBackExactly(width)) return `the canvas's ${width} columns are too few to read the page back exactly`;
  const number = new Map(EgaPalette.map((colour, n) => [colour, n]));
  const k = height / 200, differing = [];
  let count = 0;
  for (let y = 0; y < 200; ++y)
    for (let x = 0; x < 640; ++x) {
      const shown = rgb[(y * k + Math.floor(k / 2)) * width + Math.floor((x + 0.5) * width / 640)];
      const n = number.get(shown), want = page[y * 640 + x];
      if (n === undefined) return `page pixel (${x}, ${y}) reads back as ${hex(shown)}, no EGA colour`;
      if (n !== want && ++count <= 5) differing.push(`(${x}, ${y}) is ${n}, not ${want}`);
    }
  return count ? `page pixels that differ: ${count}; ${differing.join('; ')}` : null;
}

// The crisp rule, and with exact the page read back pixel for pixel.
export function checkCanvas(canvas, page, what, exact = true) {
  const fault = canvasFault(canvas, page) ?? (exact ? pageFault(canvas, page) : null);
  check(fault === null, `${what}: ${fault}`);
}

// ---- PNG files ----

// An 8-bit PNG (indexed, grey, RGB or RGBA, not interlaced): its size, its
// samples a pixel (channels) and the rows unfiltered.
export function decodePng(bytes) {
  check(bytes.readUInt32BE(12) === 0x49484452, 'not a PNG');
  const width = bytes.readUInt32BE(16), height = bytes.readUInt32BE(20);
  const depth = bytes[24], type = bytes[25], interlace = bytes[28];
  check(depth === 8 && interlace === 0, `PNG of depth ${depth}, interlace ${interlace}`);
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
  const idat = [];
  let palette = null;
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at), kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IDAT') idat.push(body);
    if (kind === 'PLTE') palette = body;
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat)), stride = width * channels;
  const out = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0, b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return { width, height, channels, type, palette, pixels: out };
}

// ---- The headless runner ----

// Runs the headless runner on these keys (lines joined by newlines, or raw
// text); its frames by trace moment, its printer output and exit code.
export function runHeadless(headless, input, printer) {
  const dir = mkdtempSync(join(tmpdir(), 'biorhythm-headless-'));
  try {
    const args = ['--frames', join(dir, 'frames'), '--trace', join(dir, 'trace'),
                  '--printer', printer ?? join(dir, 'LPT1')];
    const run = spawnSync(headless, args, { input, cwd: dir });
    const moments = readFileSync(join(dir, 'trace'), 'latin1').trim().split('\n').map((line) => {
      const [ms, kind, ...rest] = line.split(' ');
      const frame = decodePng(readFileSync(join(dir, 'frames', rest[rest.length - 1])));
      check(frame.type === 3, 'headless frame not indexed');
      return { ms: Number(ms), kind, value: kind === 'read' ? null : Number(rest[0]), page: frame.pixels };
    });
    const lpt1 = readdirSync(dir).includes('LPT1') ? readFileSync(join(dir, 'LPT1')) : Buffer.alloc(0);
    return { status: run.status, moments, reads: moments.filter((m) => m.kind === 'read'), lpt1 };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export const linesInput = (lines) => lines.map((l) => l + '\n').join('');
