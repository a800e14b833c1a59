// serve_site.mjs -- serves a built site folder (make web's build-web/site) on
// 127.0.0.1, for trying the page locally and for the browser tests. Usage:
// node tools/serve_site.mjs SITE_DIR [PORT]; PORT 0 or none: a free port.
// Prints the page's address as its first line. Reads only files whose real
// path (links followed) lies inside SITE_DIR and that are regular files (a
// named pipe, a device or a socket is not found); answers GET and HEAD alone. A
// start that cannot be (no such folder, a bad port, a port in use) is told
// in one line on standard error, with exit code 2.
import { createServer } from 'node:http';
import { open, realpath, stat } from 'node:fs/promises';
import { constants, realpathSync, statSync } from 'node:fs';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

// By file name ending; anything else is sent as plain bytes.
const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon', '.txt': 'text/plain; charset=utf-8',
};
const Methods = ['GET', 'HEAD'];
// Sent gzipped to a browser that takes it, as static hosts do: all but the
// PNG files, which are compressed already.
const Compressed = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.svg', '.txt']);
const packed = new Map();  // file -> { body, gzip }: the last body sent and its gzip

function gzipped(file, body) {
  const kept = packed.get(file);
  if (kept?.body.equals(body)) return kept.gzip;
  const gzip = gzipSync(body, { level: 9 });
  packed.set(file, { body, gzip });
  return gzip;
}

function answer(response, status, text, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers });
  response.end(text + '\n');
}

// The request's path, decoded; null when it is not a path at all (a bad
// escape such as "/%" or "/%E0%A4%A", a second slash that makes a host of
// "//", a NUL byte).
function requestPath(request) {
  try {
    if (!request.url.startsWith('/') || request.url.startsWith('//')) return null;
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    return path.includes('\0') ? null : path;
  } catch {
    return null;
  }
}

// The file to send for a path, as its real path inside root; null for none.
async function siteFile(root, path) {
  const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
  try {
    const real = await realpath(file);
    return real.startsWith(root + sep) ? real : null;
  } catch {
    return null;
  }
}

// The bytes of a regular file; null for anything else (a folder, a named
// pipe, a device, a socket). Reading a pipe would hold one of the few
// threads that read files until a writer came, and a device such as
// /dev/zero has no end: either way the server would stop answering. It is
// looked at before it is opened, and opened without waiting (a pipe's open
// waits for a writer), then looked at again, in case it was replaced between.
async function readRegularFile(file) {
  if (!(await stat(file)).isFile()) return null;
  const handle = await open(file, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOCTTY);
  try {
    return (await handle.stat()).isFile() ? await handle.readFile() : null;
  } finally {
    await handle.close();
  }
}

async function serve(root, request, response, { rewriteHtml, cacheControl, scripts }) {
  if (!Methods.includes(request.method)) {
    answer(response, 405, 'Method not allowed', { Allow: Methods.join(', ') });
    return;
  }
  const path = requestPath(request);
  if (path === null) {
    answer(response, 400, 'Bad request');
    return;
  }
  if (scripts && Object.hasOwn(scripts, path)) {
    const script = Buffer.from(scripts[path]());
    response.writeHead(200, { 'Content-Type': Types['.js'], 'Content-Length': script.length, 'Cache-Control': 'no-store' });
    response.end(request.method === 'HEAD' ? undefined : script);
    return;
  }
  const file = await siteFile(root, path);
  let body;
  try {
    body = file && await readRegularFile(file);
  } catch {
    body = null;  // a file that went or cannot be read
  }
  if (!body) {
    answer(response, 404, 'Not found');
    return;
  }
  if (rewriteHtml && extname(file) === '.html') body = Buffer.from(rewriteHtml(body.toString('utf8')));
  const headers = { 'Content-Type': Types[extname(file)] ?? 'application/octet-stream', 'Cache-Control': cacheControl };
  if (Compressed.has(extname(file))) {
    headers.Vary = 'Accept-Encoding';
    if (/\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
      body = gzipped(file, body);
      headers['Content-Encoding'] = 'gzip';
    }
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

// Starts the server; resolves to { server, url } once it listens. A test may
// pass rewriteHtml(text), which is given each HTML page's text as served,
// cacheControl, the Cache-Control header sent with each file (by default
// no-store; a static host often sends max-age=600), and scripts, paths
// outside the site answered with the script text their function gives at
// each request (never kept).
export function serveSite(siteDir, port = 0, { rewriteHtml, cacheControl = 'no-store', scripts } = {}) {
  const root = realpathSync(siteDir);
  const server = createServer((request, response) => {
    serve(root, request, response, { rewriteHtml, cacheControl, scripts }).catch(() => {
      // Nothing a request does may end the server: at worst it gets a 500.
      if (!response.headersSent) answer(response, 500, 'Server error');
      else response.destroy();
    });
  });
  return new Promise((done, failed) => {
    server.once('error', failed);  // the port in use, or not ours to take
    server.listen(port, '127.0.0.1', () => {
      server.off('error', failed);
      done({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

const Usage = 'Usage: node tools/serve_site.mjs SITE_DIR [PORT]';
const Help = `${Usage}
Serves the site folder SITE_DIR (make web's build-web/site) on 127.0.0.1,
to try the page locally. PORT is a number from 0 to 65535; 0 or none: a free
one. The page's address is the first line printed; Ctrl+C stops the server.
Exit code 2, with the reason on standard error, when it cannot start.`;

// A start that cannot be: one line, the reason, and exit code 2.
function refuse(why) {
  console.error(`serve_site.mjs: ${why}`);
  process.exit(2);
}

// The command line's site folder and port, or a refusal.
function startArguments(args) {
  if (args.includes('--help')) {
    console.log(Help);
    process.exit(0);
  }
  const [siteDir, port = '0', ...more] = args;
  if (!siteDir) refuse(`no site folder given (${Usage})`);
  if (siteDir.startsWith('-')) refuse(`unknown option ${siteDir} (${Usage})`);
  if (more.length) refuse(`one site folder and one port at most, not ${args.length} arguments`);
  if (!/^[0-9]{1,5}$/.test(port) || Number(port) > 65535) refuse(`the port must be a number from 0 to 65535, not "${port}"`);
  let folder;
  try {
    folder = statSync(siteDir);
  } catch (e) {
    refuse(`cannot read the site folder ${siteDir}: ${e.code === 'ENOENT' ? 'no such folder' : e.code}`);
  }
  if (!folder.isDirectory()) refuse(`the site folder ${siteDir} is not a folder`);
  return { siteDir, port: Number(port) };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { siteDir, port } = startArguments(process.argv.slice(2));
  let url;
  try {
    ({ url } = await serveSite(siteDir, port));
  } catch (e) {
    const why = { EADDRINUSE: 'is in use', EACCES: 'is not open to this user' }[e.code] ?? `cannot be used (${e.code ?? e.message})`;
    refuse(`port ${port} on 127.0.0.1 ${why}`);
  }
  console.log(url);
  console.log('Serving on 127.0.0.1 only; Ctrl+C stops it.');
}
