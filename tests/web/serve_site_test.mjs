// serve_site_test.mjs -- the page's server (tools/serve_site.mjs) against
// requests a hostile page or user may send: bad escapes and paths, links out
// of the site, methods other than GET and HEAD, files that are not regular
// (a named pipe, a socket, a device), a crowd of requests for the pipe. Each
// gets its status at once and the server goes on answering. Then starts that cannot be (a missing folder, a
// bad port, a port in use): one line and exit code 2 each; and --help. And
// gzip, to a client that asks for it.
// Usage: node tests/web/serve_site_test.mjs
import { execFileSync, spawnSync } from 'node:child_process';
import { connect, createServer } from 'node:net';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gunzipSync } from 'node:zlib';

import { serveSite } from '../../tools/serve_site.mjs';

// A site with a page, a manifest, a worker and links of every kind, beside a
// folder whose name starts as the site's does.
const top = mkdtempSync(join(tmpdir(), 'biorhythm-serve-'));
const site = join(top, 'site');
mkdirSync(join(site, 'sub'), { recursive: true });
mkdirSync(join(top, 'site-secret'));
writeFileSync(join(site, 'index.html'), '<p>the page</p>');
writeFileSync(join(site, 'sub', 'index.html'), '<p>sub</p>');
writeFileSync(join(site, 'app.webmanifest'), '{"name":"Biorhythm"}');
writeFileSync(join(site, 'worker.js'), 'self.onfetch = null;');
writeFileSync(join(site, 'code.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, ...Array(200).fill(0)]));
writeFileSync(join(site, 'bird.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47, ...Array(200).fill(7)]));
writeFileSync(join(top, 'secret.txt'), 'outside the site');
writeFileSync(join(top, 'site-secret', 'key.txt'), 'outside the site');
symlinkSync('/etc/passwd', join(site, 'passwd'));
symlinkSync(join(top, 'secret.txt'), join(site, 'secret.txt'));
symlinkSync(top, join(site, 'up'));
symlinkSync('index.html', join(site, 'again.html'));
// Files that are not regular, inside the site: a named pipe no one writes, a
// socket someone listens on, and (as root, who may make one) a device with
// no end.
execFileSync('mkfifo', [join(site, 'pipe.txt')]);
const listener = createServer();
await new Promise((done) => listener.listen(join(site, 'socket'), done));
let device = '/zero';
try {
  execFileSync('mknod', [join(site, 'zero'), 'c', '1', '5'], { stdio: 'ignore' });
} catch {
  device = null;
  console.log('no device in the site: mknod is not allowed here');
}

// One raw request; resolves to { status, headers, body } as the server sent them.
function send(port, text) {
  return new Promise((done, failed) => {
    const socket = connect(port, '127.0.0.1');
    let reply = '';
    socket.setTimeout(5000, () => { socket.destroy(); failed(new Error(`no answer to ${JSON.stringify(text)}`)); });
    socket.on('data', (chunk) => { reply += chunk.toString('latin1'); });
    socket.on('end', () => {
      const [head, ...rest] = reply.split('\r\n\r\n');
      const [statusLine, ...fields] = head.split('\r\n');
      const headers = Object.fromEntries(fields.map((f) => [f.slice(0, f.indexOf(':')).toLowerCase(),
                                                             f.slice(f.indexOf(':') + 1).trim()]));
      done({ status: Number(statusLine.split(' ')[1]), headers, body: rest.join('\r\n\r\n') });
    });
    socket.on('error', failed);
    socket.write(text);  // not end(): the server closes once it has answered (Connection: close)
  });
}
// "At once": far below a browser's patience, far above a loaded machine's delay.
const AtOnceMs = 2000;
const request = (method, path, more = '') => `${method} ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\n${more}Connection: close\r\n\r\n`;

// One case a row: method, path, the status, and what the answer must hold.
const cases = [
  ['GET', '/', 200, { type: 'text/html; charset=utf-8', body: '<p>the page</p>' }],
  ['GET', '/sub/', 200, { body: '<p>sub</p>' }],
  ['GET', '/again.html', 200, { body: '<p>the page</p>' }],  // a link inside the site
  ['GET', '/app.webmanifest', 200, { type: 'application/manifest+json' }],
  ['GET', '/worker.js', 200, { type: 'text/javascript; charset=utf-8' }],
  ['HEAD', '/index.html', 200, { body: '', length: '15' }],
  ['GET', '/%', 400, {}],
  ['GET', '/%E0%A4%A', 400, {}],
  ['GET', '//', 400, {}],
  ['GET', '/index.html%00.png', 400, {}],
  ['GET', 'http://elsewhere/index.html', 400, {}],
  ['GET', '/passwd', 404, {}],
  ['GET', '/secret.txt', 404, {}],
  ['GET', '/up/secret.txt', 404, {}],
  ['GET', '/../secret.txt', 404, {}],
  ['GET', '/%2e%2e/secret.txt', 404, {}],
  ['GET', '/..%2fsite-secret/key.txt', 404, {}],
  ['GET', '/missing.html', 404, {}],
  ['GET', '/sub', 404, {}],
  ['GET', '/pipe.txt', 404, {}],
  ['HEAD', '/pipe.txt', 404, {}],
  ['GET', '/socket', 404, {}],
  ...(device ? [['GET', device, 404, {}]] : []),
  ['PUT', '/index.html', 405, { allow: 'GET, HEAD' }],
  ['POST', '/', 405, { allow: 'GET, HEAD' }],
  ['DELETE', '/index.html', 405, { allow: 'GET, HEAD' }],
  ['OPTIONS', '*', 405, { allow: 'GET, HEAD' }],
];

const { server } = await serveSite(site);
const port = server.address().port;
const failures = [];
try {
  for (const [method, path, status, want] of cases) {
    const start = Date.now();
    const got = await send(port, request(method, path)).catch((e) => ({ status: e.message, headers: {}, body: '' }));
    const ms = Date.now() - start;
    const what = `${method} ${path}`;
    if (ms > AtOnceMs) failures.push(`${what}: answered after ${ms} ms`);
    if (got.status !== status) failures.push(`${what}: status ${got.status}, expected ${status}`);
    if (want.type && got.headers['content-type'] !== want.type)
      failures.push(`${what}: Content-Type ${got.headers['content-type']}`);
    if (want.body !== undefined && got.body !== want.body) failures.push(`${what}: body ${JSON.stringify(got.body)}`);
    if (want.length && got.headers['content-length'] !== want.length)
      failures.push(`${what}: Content-Length ${got.headers['content-length']}`);
    if (want.allow && got.headers.allow !== want.allow) failures.push(`${what}: Allow ${got.headers.allow}`);
    if (status !== 200 && got.body.includes('outside the site')) failures.push(`${what}: a file outside was sent`);
    // The server goes on after every request, whatever it was.
    const after = await send(port, request('GET', '/index.html')).catch((e) => ({ status: e.message }));
    if (after.status !== 200) failures.push(`after ${what}: the server answered ${after.status}`);
    console.log(`${what}: ${got.status}`);
  }
  // A crowd of requests for the pipe at once, more than the threads that
  // read files (four): each is answered at once, and so is the page after.
  const start = Date.now();
  const crowd = await Promise.all(Array.from({ length: 40 }, () =>
    send(port, request('GET', '/pipe.txt')).catch((e) => ({ status: e.message }))));
  const crowdMs = Date.now() - start;
  const statuses = [...new Set(crowd.map((got) => got.status))];
  console.log(`40 requests at once for the pipe: ${statuses.join(', ')} in ${crowdMs} ms`);
  if (statuses.length !== 1 || statuses[0] !== 404) failures.push(`40 requests for the pipe: ${statuses.join(', ')}`);
  if (crowdMs > AtOnceMs) failures.push(`40 requests for the pipe: answered after ${crowdMs} ms`);
  const page = await send(port, request('GET', '/index.html')).catch((e) => ({ status: e.message }));
  if (page.status !== 200) failures.push(`after 40 requests for the pipe: the page answered ${page.status}`);

  // Bytes that are no HTTP at all get the parser's 400; the server goes on.
  const junk = await send(port, 'GET /\x01 HTTP/1.1\r\n\x00\r\n\r\n').catch(() => ({ status: 'closed' }));
  console.log(`junk: ${junk.status}`);
  if (junk.status !== 400) failures.push(`junk: ${junk.status}, expected 400`);
  const after = await send(port, request('GET', '/'));
  if (after.status !== 200) failures.push(`after junk: the server answered ${after.status}`);

  // Compressed as static hosts compress: gzip to a client that takes it (the
  // page's text and the .wasm), the bytes themselves otherwise and for
  // pictures, which are compressed already; the file the same either way.
  // One case a row: the path, the Accept-Encoding sent (none: null), gzip or not.
  const encodings = [
    ['/index.html', 'gzip, deflate, br', true],
    ['/index.html', null, false],
    ['/index.html', 'br', false],
    ['/code.wasm', 'gzip', true],
    ['/bird.png', 'gzip', false],
  ];
  for (const [path, accepted, gzip] of encodings) {
    const got = await send(port, request('GET', path, accepted === null ? '' : `Accept-Encoding: ${accepted}\r\n`));
    const what = `GET ${path} taking ${accepted ?? 'no encoding'}`;
    const bytes = Buffer.from(got.body, 'latin1');
    const sent = got.headers['content-encoding'] === 'gzip' ? gunzipSync(bytes) : bytes;
    console.log(`${what}: ${got.headers['content-encoding'] ?? 'as it is'}, ${bytes.length} bytes`);
    if ((got.headers['content-encoding'] === 'gzip') !== gzip) failures.push(`${what}: Content-Encoding ${got.headers['content-encoding']}`);
    if (!sent.equals(readFileSync(join(site, path)))) failures.push(`${what}: not the file`);
    if (Number(got.headers['content-length']) !== bytes.length) failures.push(`${what}: Content-Length ${got.headers['content-length']} for ${bytes.length} bytes`);
    if (!path.endsWith('.png') && got.headers.vary !== 'Accept-Encoding') failures.push(`${what}: Vary ${got.headers.vary}`);
  }

  // ---- Starts that cannot be ----
  // A port another server holds; then one case a row: the arguments, and
  // what the one line on standard error says.
  const holder = createServer();
  await new Promise((done) => holder.listen(0, '127.0.0.1', done));
  const taken = String(holder.address().port);
  const script = join(dirname(fileURLToPath(import.meta.url)), '../../tools/serve_site.mjs');
  const badStarts = [
    [[], 'no site folder given'],
    [[join(top, 'missing')], 'cannot read the site folder'],
    [[join(site, 'index.html')], 'is not a folder'],
    [[site, 'eighty'], 'the port must be a number from 0 to 65535, not "eighty"'],
    [[site, '65536'], 'the port must be a number from 0 to 65535'],
    [[site, '-1'], 'the port must be a number from 0 to 65535'],
    [[site, '0', 'more'], 'one site folder and one port at most'],
    [['--port', '80'], 'unknown option --port'],
    [[site, taken], `port ${taken} on 127.0.0.1 is in use`],
  ];
  for (const [args, said] of badStarts) {
    const run = spawnSync(process.execPath, [script, ...args], { encoding: 'utf8', timeout: 10000 });
    const what = `serve_site.mjs ${args.join(' ')}`;
    console.log(`${what}: exit ${run.status}, ${run.stderr.trim()}`);
    if (run.status !== 2) failures.push(`${what}: exit code ${run.status}, expected 2`);
    if (!/^serve_site\.mjs: [^\n]*\n$/.test(run.stderr)) failures.push(`${what}: not one line: ${JSON.stringify(run.stderr)}`);
    if (!run.stderr.includes(said)) failures.push(`${what}: standard error does not say "${said}"`);
    if (run.stdout !== '') failures.push(`${what}: standard output ${JSON.stringify(run.stdout)}`);
  }
  holder.close();
  const help = spawnSync(process.execPath, [script, '--help'], { encoding: 'utf8', timeout: 10000 });
  console.log(`serve_site.mjs --help: exit ${help.status}`);
  if (help.status !== 0 || !help.stdout.startsWith('Usage: node tools/serve_site.mjs SITE_DIR [PORT]\n') ||
      help.stderr !== '') failures.push(`--help: exit ${help.status}, ${JSON.stringify(help.stdout + help.stderr)}`);
} finally {
  server.close();
  listener.close();
  rmSync(top, { recursive: true, force: true });
}
if (failures.length) {
  console.log(failures.map((f) => `FAIL: ${f}`).join('\n'));
  process.exit(1);
}
console.log(`the server answered all ${cases.length} requests as it should, and went on; bad starts were told`);
