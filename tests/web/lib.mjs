// lib.mjs -- what the browser tests and the web benchmark share: the site
// served on 127.0.0.1; a browser of one of three engines (Chromium and
// Firefox driven by puppeteer-core, WebKitGTK's MiniBrowser over W3C
// WebDriver) behind one small interface; the browser's log watched, the
// canvas read back, PNG files decoded, and the headless runner's frames and
// printer output for the same keys.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

import { serveSite } from '../../tools/serve_site.mjs';

export const Chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
export const Firefox = process.env.FIREFOX ?? '/usr/bin/firefox-esr';
export const WebKitDriver = process.env.WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';
// Debian's libwebkit2gtk-4.1-0 keeps its MiniBrowser in the multiarch folder.
const Multiarch = { x64: 'x86_64-linux-gnu', arm64: 'aarch64-linux-gnu' }[process.arch] ?? `${process.arch}-linux-gnu`;
export const MiniBrowser = process.env.MINIBROWSER ?? `/usr/lib/${Multiarch}/webkit2gtk-4.1/MiniBrowser`;
const Xvfb = '/usr/bin/Xvfb';

export const EgaPalette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
// The typical run: the title's Enter, the name, the birth date, the month, print, no other.
export const TypicalLines = ['', 'Sample', '11 20 1955', '7 1994', 'Y', 'N'];

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- The browsers ----
//
// Every engine gives the same session and page. startBrowser(site, {engine})
// is a session: session.url, openPage(session, viewport, before) a page, and
// session.close(). A page has what the scenarios use: evaluate(fn, ...args),
// waitForFunction(fn, {timeout}, ...args), click(selector),
// keyboard.type/press/down/up (puppeteer's key names), close(), and its
// browser log through checkNoProblems(page). On top of it the helpers below:
// waitForRead, typeLine, typeText, pressCtrl, readCanvas, paperText,
// offeredFile, waitForEnd. Chromium's pages are puppeteer pages, so a
// Chromium-only scenario may use DevTools (page.createCDPSession()) too.

export const Engines = ['chromium', 'firefox', 'webkit'];

// What an engine needs on this machine that is missing, or null.
export function missingFor(engine) {
  const needs = { chromium: [Chromium], firefox: [Firefox], webkit: [WebKitDriver, MiniBrowser, Xvfb] }[engine];
  check(needs, `no engine ${engine} (one of ${Engines.join(', ')})`);
  return needs.find((path) => !existsSync(path)) ?? null;
}

// The site served and a fresh browser with a profile of its own; close()
// ends both. Chromium only: with ratio, the browser's screen has that many
// device pixels a CSS pixel (as a high-density display has; an emulated ratio
// is only approximately placed), and its windows are sized by setWindowSize.
// With cacheControl, the server sends that Cache-Control header (serveSite).
// With wasmOff, the browser has WebAssembly switched off, as a user can
// (Chromium's --noexpose-wasm, Firefox's javascript.options.wasm).
export async function startBrowser(siteDir, { engine = 'chromium', ratio, cacheControl, wasmOff = false } = {}) {
  if (engine === 'webkit') return startWebKit(siteDir, cacheControl);
  const { default: puppeteer } = await import('puppeteer-core');
  const { server, url } = await serveSite(siteDir, 0, { cacheControl });
  const profile = mkdtempSync(join(tmpdir(), `biorhythm-${engine}-`));
  let browser;
  if (engine === 'chromium') {
    const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', '--hide-scrollbars'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses its sandbox as root
    if (ratio) args.push(`--force-device-scale-factor=${ratio}`);
    if (wasmOff) args.push('--js-flags=--noexpose-wasm');
    browser = await puppeteer.launch({ executablePath: Chromium, headless: true, userDataDir: profile, args,
                                       ...(ratio ? { defaultViewport: null } : {}) });
  } else {
    check(engine === 'firefox' && !ratio, `no ${engine} browser with a ratio`);
    browser = await puppeteer.launch({ browser: 'firefox', protocol: 'webDriverBiDi', executablePath: Firefox,
                                       headless: true, userDataDir: profile,
                                       extraPrefsFirefox: wasmOff ? { 'javascript.options.wasm': false } : {} });
  }
  return {
    engine, browser, url,
    async open(viewport, before, path = '') {
      const page = await browser.newPage();
      page.engine = engine;
      page.problems = [];
      page.on('console', (m) => {
        if (['error', 'warn', 'warning'].includes(m.type())) page.problems.push(`${m.type()}: ${m.text()}`);
      });
      page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
      page.on('requestfailed', (r) => page.problems.push(`request failed: ${r.url()}`));
      if (viewport) await page.setViewport(viewport);
      if (before) await page.evaluateOnNewDocument(before);
      await page.goto(address(url, path), { waitUntil: 'load' });
      return page;
    },
    async close() {
      await browser.close().catch(() => {});
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The address a session opens: a file of the site served (path), or a
// whole address (file:///...) as it is.
const address = (url, path) => (/^[a-z]+:/.test(path) ? path : url + path);

// A new page at this viewport (CSS pixels and deviceScaleFactor) with the
// page loaded (or another file of the site, path, or a whole address);
// before, a function run in the page before its own scripts. Every error or
// warning the browser logs for it is kept.
export const openPage = (session, viewport = { width: 1280, height: 1000, deviceScaleFactor: 1 }, before, path = '') =>
  session.open(viewport, before, path);

// Resizes the window of a Chromium started with a ratio, as a user does.
export async function setWindowSize(page, width, height) {
  const cdp = await page.createCDPSession();
  const { windowId } = await cdp.send('Browser.getWindowForTarget');
  await cdp.send('Browser.setWindowBounds', { windowId, bounds: { width, height } });
  await cdp.detach();
}

// No error or warning in the page's log so far (what arrives a moment late included).
export async function checkNoProblems(page) {
  await sleep(200);
  if (page.readLog) await page.readLog();
  check(page.problems.length === 0, `the browser's log had:\n  ${page.problems.join('\n  ')}`);
}

// Where the page is, for a wait that timed out: the run's state, the
// program's reads and waits, the line being typed and the last words said.
export async function pageState(page) {
  return page.evaluate(() => {
    const { reads, waits, wait } = document.getElementById('screen').dataset;
    return JSON.stringify({ state: document.body.dataset.state, exit: document.body.dataset.exit, reads, waits, wait,
                            typing: document.getElementById('typing').value.slice(0, 200),
                            said: document.getElementById('said').lastElementChild?.textContent });
  }).catch((error) => `unknown (${error.message})`);
}

// Waits until the program has begun its n-th line read (the page counts
// them); a timeout says where the page is.
export async function waitForRead(page, n, timeout = 20000) {
  try {
    await page.waitForFunction((n) => Number(document.getElementById('screen').dataset.reads) >= n,
                               { timeout, polling: 'mutation' }, n);
  } catch (error) {
    throw new Error(`read ${n} did not come within ${timeout} ms: the page is at ${await pageState(page)}`, { cause: error });
  }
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

// Types text as key events sent together, not each once the last was
// taken: as fast as the engine takes keys (a flood within a pause).
// Chromium runs DevTools commands in order, so they go out at once (one at a
// time, 600 keys took 7 s on a loaded machine); the other engines' keyboards
// send a string as one action already.
export async function typeAtOnce(page, text) {
  if (page.engine !== 'chromium') return page.keyboard.type(text);
  const cdp = await page.createCDPSession();
  const sent = [];
  for (const c of text) {
    sent.push(cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: c, text: c, unmodifiedText: c }),
              cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: c }));
  }
  await Promise.all(sent);
  await cdp.detach();
}

// Types any text as key events that name its characters, as a keyboard
// with those keys sends them (puppeteer's Chromium keyboard knows only its
// US layout's keys; DevTools sends the others). Then Enter, unless not.
export async function typeTextLine(page, line, { enter = true } = {}) {
  if (page.engine !== 'chromium' || /^[\x20-\x7e]*$/.test(line)) {
    if (!enter) return page.keyboard.type(line);
    return typeLine(page, line);
  }
  const cdp = await page.createCDPSession();
  for (const c of line) {
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: c, text: c, unmodifiedText: c });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: c });
  }
  await cdp.detach();
  if (enter) await page.keyboard.press('Enter');
}

export async function pressCtrl(page, code) {
  await page.keyboard.down('Control');
  await page.keyboard.press(code);
  await page.keyboard.up('Control');
}

export const paperText = (page) => page.evaluate(() => document.getElementById('paper').textContent);

// The file a control offers for download, as the page hands it to the
// browser (the link's Blob), without the browser saving it: its name and bytes.
export async function offeredFile(page, selector) {
  await page.evaluate(() => {
    window.offered = null;
    HTMLAnchorElement.prototype.click = function () {
      fetch(this.href).then((r) => r.arrayBuffer()).then((bytes) => {
        let text = '';
        for (const b of new Uint8Array(bytes)) text += String.fromCharCode(b);
        window.offered = { name: this.download, data: btoa(text) };
      });
    };
  });
  await page.click(selector);
  await page.waitForFunction(() => window.offered !== null, { timeout: 10000 });
  const { name, data } = await page.evaluate(() => window.offered);
  return { name, bytes: Buffer.from(data, 'base64') };
}

// ---- WebKitGTK over W3C WebDriver ----

// A free TCP port on 127.0.0.1.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    }).on('error', reject);
  });
}

// Xvfb on a display it picks itself; resolves to [process, ':n'].
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn(Xvfb, ['-displayfd', '3', '-screen', '0', '2880x2400x24', '-nolisten', 'tcp'],
                       { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let number = '';
    xvfb.stdio[3].on('data', (d) => {
      number += d;
      if (number.includes('\n')) resolve([xvfb, `:${number.trim()}`]);
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
}

// The WebDriver key of a puppeteer key name, or a character as itself.
const WebDriverKeys = {
  Enter: '\uE007', Backspace: '\uE003', Escape: '\uE00C', Tab: '\uE004', Shift: '\uE008', Control: '\uE009',
  Alt: '\uE00A', Pause: '\uE00B', PageUp: '\uE00E', PageDown: '\uE00F', ArrowLeft: '\uE012', ArrowUp: '\uE013',
  ArrowRight: '\uE014', ArrowDown: '\uE015',
};
const webDriverKey = (name) => WebDriverKeys[name] ?? (/^Key[A-Z]$/.test(name) ? name.slice(3).toLowerCase() : name);

// WebDriver classic reads no console: the page gets this first, before its
// own scripts (the server writes it into the page), and keeps what the
// browser would log as an error or a warning.
const LogPrelude = `(() => {
  const log = window.browserLog = [];
  for (const level of ['error', 'warn']) {
    const original = console[level];
    console[level] = function (...args) { log.push(level + ': ' + args.map(String).join(' ')); return original.apply(this, args); };
  }
  addEventListener('error', (e) => log.push(e.target === window ? 'page error: ' + e.message
                                            : 'request failed: ' + (e.target.src || e.target.href)), true);
  addEventListener('unhandledrejection', (e) => setTimeout(() => e.defaultPrevented || log.push('unhandled rejection: ' + e.reason)));
})();`;

const BeforePath = '/webdriver-before.js';

async function startWebKit(siteDir, cacheControl) {
  const served = { before: null };
  // The test's first script comes from a path of its own at each visit, so
  // that a page the service worker answers from its cache runs this visit's.
  const { server, url } = await serveSite(siteDir, 0, {
    cacheControl,
    rewriteHtml: (html) => html.replace('<head>', `<head><script>${LogPrelude}</script><script src="${BeforePath}"></script>`),
    scripts: { [BeforePath]: () => (served.before ? `(${served.before})();` : '') },
  });
  const [xvfb, display] = await startXvfb();
  const port = await freePort();
  // GDK_SCALE: two device pixels a CSS pixel, as the desk the frames are compared at.
  const driver = spawn(WebKitDriver, [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display, GDK_SCALE: '2', WAYLAND_DISPLAY: '' }, stdio: ['ignore', 'ignore', 'pipe'],
  });
  let driverErrors = '';
  driver.stderr.on('data', (d) => { driverErrors += d; });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(base + path, {
      method, headers: { 'Content-Type': 'application/json' }, body: body && JSON.stringify(body) });
    const reply = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${reply.value?.message ?? JSON.stringify(reply)}`);
    return reply.value;
  };
  // The driver ends its MiniBrowser; the three end with this process too.
  const stop = () => { driver.kill(); xvfb.kill(); server.close(); process.off('exit', stop); };
  process.on('exit', stop);
  let id;
  try {
    for (let tries = 0; ; ++tries) {
      try { if ((await call('GET', '/status')).ready) break; } catch (error) { if (tries > 100) throw error; }
      await sleep(50);
    }
    ({ sessionId: id } = await call('POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: MiniBrowser, args: ['--automation'] } } } }));
  } catch (error) {
    stop();
    throw new Error(`${error.message}\n${driverErrors}`);
  }
  const session = `/session/${id}`;
  const page = new WebDriverPage(call, session);
  return {
    engine: 'webkit', url,
    async open(viewport, before, path = '') {
      await page.readLog().catch(() => {});
      served.before = before ? before.toString() : null;
      if (viewport) await page.setViewport(viewport);
      await call('POST', `${session}/url`, { url: address(url, path) });
      page.problems = [];
      return page;
    },
    async close() {
      await call('DELETE', session).catch(() => {});
      stop();
    },
  };
}

// The one window of a WebKit session, as a page. Each openPage loads the
// site in it afresh; close() leaves it.
class WebDriverPage {
  constructor(call, session) {
    this.call = call;
    this.session = session;
    this.engine = 'webkit';
    this.problems = [];
    const keys = (actions) => call('POST', `${session}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions }] });
    this.keyboard = {
      type: (text) => keys([...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }])),
      press: (name) => keys([{ type: 'keyDown', value: webDriverKey(name) }, { type: 'keyUp', value: webDriverKey(name) }]),
      down: (name) => keys([{ type: 'keyDown', value: webDriverKey(name) }]),
      up: (name) => keys([{ type: 'keyUp', value: webDriverKey(name) }]),
    };
  }

  // Runs fn(...args) in the page (a promise it returns is awaited); its value as JSON.
  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
        .then((value) => done({ value }), (error) => done({ error: String(error && error.stack || error) }));`;
    const result = await this.call('POST', `${this.session}/execute/async`, { script, args });
    if (result.error) throw new Error(`in the page: ${result.error}`);
    return result.value;
  }

  async waitForFunction(fn, { timeout = 30000 } = {}, ...args) {
    const until = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) return value;
      if (Date.now() > until) throw new Error(`waiting for ${fn} timed out after ${timeout} ms`);
      await sleep(20);
    }
  }

  async click(selector) {
    const element = await this.call('POST', `${this.session}/element`, { using: 'css selector', value: selector });
    await this.call('POST', `${this.session}/element/${Object.values(element)[0]}/click`, {});
  }

  // Sizes the window so that the page's viewport is this many CSS pixels.
  async setViewport({ width, height }) {
    const rect = { width, height };
    for (let i = 0; i < 3; ++i) {
      await this.call('POST', `${this.session}/window/rect`, rect);
      const inner = await this.evaluate(() => [innerWidth, innerHeight]);
      if (inner[0] === width && inner[1] === height) return;
      rect.width += width - inner[0];
      rect.height += height - inner[1];
    }
  }

  // The log the page has kept since it loaded, added to problems.
  async readLog() {
    const log = await this.evaluate(() => (window.browserLog ?? []).splice(0));
    this.problems.push(...log);
  }

  async close() {
    await this.readLog().catch(() => {});
    await this.call('POST', `${this.session}/url`, { url: 'about:blank' });
  }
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
export function runHeadless(headless, input, printer, extraArgs = []) {
  const dir = mkdtempSync(join(tmpdir(), 'biorhythm-headless-'));
  try {
    const args = ['--frames', join(dir, 'frames'), '--trace', join(dir, 'trace'),
                  '--printer', printer ?? join(dir, 'LPT1'), ...extraArgs];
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

// ---- What assistive technology gets (Chromium's DevTools protocol) ----

// The headless runner's transcript of the program's text for these keys, cut
// into the lines it reads: for each, the texts drawn before it (trimmed, the
// empty left out), what was typed on it as it stands at Enter, and the
// chart's table (caption, then rows of cells) when one came with it.
export function headlessTranscript(headless, input, extraArgs = []) {
  const dir = mkdtempSync(join(tmpdir(), 'biorhythm-transcript-'));
  try {
    spawnSync(headless, ['--transcript', join(dir, 'transcript'), '--printer', join(dir, 'LPT1'), ...extraArgs],
              { input, cwd: dir });
    const lines = [{ drawn: [], typed: '', table: null }];
    for (const line of readFileSync(join(dir, 'transcript'), 'utf8').split('\n').filter(Boolean)) {
      const at = lines[lines.length - 1], [kind] = line.split(' ', 1), rest = line.slice(kind.length + 1);
      if (kind === 'drawn' || kind === 'message') {
        const text = (kind === 'drawn' ? rest.slice(rest.indexOf(' ') + 1) : rest).trim();
        if (text) at.drawn.push(text);
      } else if (kind === 'typed') at.typed += rest;
      else if (kind === 'rubout') at.typed = [...at.typed].slice(0, -1).join('');
      else if (kind === 'line-end') lines.push({ drawn: [], typed: '', table: null });
      else if (kind === 'table') at.table = { caption: rest.slice(rest.indexOf(' ') + 1), rows: [] };
      else if (kind === 'row') at.table.rows.push(rest.split('\t'));
    }
    return lines;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The texts the program has drawn since its last line read when it first
// waits after these lines (a Delay, or the next read), trimmed, the empty
// left out: the headless runner's transcript of a run closed at that wait
// (--wait-marks: the close typed during the first pause after the lines).
export function drawnAtNextWait(headless, lines) {
  const input = Buffer.concat([Buffer.from(linesInput(lines)), Buffer.from([0xff])]);
  const cut = headlessTranscript(headless, input, ['--wait-marks']);
  return cut[cut.length - 1].drawn;
}

// What a screen reader hears of a run on the page, step by step (the page's
// live log; an entry at each wait that follows a text drawn, so a step's
// Delays say their part of it first): for each line the program reads, what it drew
// since the line before, after the page's own notices (the report printed,
// given the printer's output lpt1; the chart drawn, whose question alone is
// said of its texts); the title's step with the page's "Press Enter to
// begin."; last, the end with its guidance (the exit code's words). Spaces
// run together, as a reader speaks them.
export function spokenSteps(lines, { lpt1 = Buffer.alloc(0), code = 0 } = {}) {
  const ends = { 0: 'The program ended: no other chart was wanted (exit code 0).',
                 255: 'The program was stopped by Ctrl-Break (exit code 255).' };
  const reportLines = lpt1.toString('latin1').split('\n').length - 1;
  const steps = lines.map((line, i) => {
    const before = lines[i - 1];
    const printed = before?.table && /^y$/i.test(before.typed) && reportLines > 0;
    const words = [
      printed ? `The report was printed on the paper below the printer switch: ${reportLines} lines. ` +
                'A is high, B above the median, * at the median, C below, D low.' : '',
      line.table ? `The chart is drawn: ${line.table.caption}. Its table follows the screen.` : '',
      ...(line.table ? line.drawn.slice(-1) : line.drawn),
      i === 0 ? 'Press Enter to begin.' : '',
      i === lines.length - 1 ? `${ends[code]} To start again, press Enter.` : '',
    ];
    return words.filter(Boolean).join(' ').replace(/\s+/g, ' ');
  });
  return steps;
}

// The page's accessibility tree as Chromium gives it to a screen reader,
// with a way to find nodes and read the text under them.
export async function accessibilityTree(page) {
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const role = (n) => n.role?.value ?? '';
  const name = (n) => n.name?.value ?? '';
  const children = (n) => (n.childIds ?? []).map((id) => byId.get(id)).filter(Boolean);
  const find = (test, from = nodes.find((n) => !n.parentId)) => {
    const found = [];
    const walk = (n) => { if (test(n)) found.push(n); children(n).forEach(walk); };
    walk(from);
    return found;
  };
  // The text a screen reader reads under a node: its static texts, in order.
  const text = (n) => find((m) => role(m) === 'StaticText', n).map(name).join('');
  const description = (n) => n.description?.value ?? '';
  const value = (n) => n.value?.value ?? '';  // a text field's text
  return { nodes, role, name, children, find, text, description, value };
}

// axe-core (pinned in package-lock.json) over the page as it is: its
// violations, each as "rule: the elements".
export async function axeViolations(page) {
  const source = readFileSync(new URL('../../node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(source);
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  return violations;
}
