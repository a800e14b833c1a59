// serve_site.mjs -- serves a built site folder (make web's build-web/site) on
// 127.0.0.1, for trying the page locally and for the browser tests. Usage:
// node tools/serve_site.mjs SITE_DIR [PORT]; PORT 0 or none: a free port.
// Prints the page's address as its first line. Reads only files under SITE_DIR.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png',
};

// Starts the server; resolves to { server, url } once it listens. A test may
// pass rewriteHtml(text), which is given each HTML page's text as served.
export function serveSite(siteDir, port = 0, { rewriteHtml } = {}) {
  const root = resolve(siteDir);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    try {
      if (!file.startsWith(root + sep)) throw new Error('outside the site');
      let body = await readFile(file);
      if (rewriteHtml && extname(file) === '.html') body = rewriteHtml(body.toString('utf8'));
      response.writeHead(200, { 'Content-Type': Types[extname(file)] ?? 'application/octet-stream',
                                'Cache-Control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('Not found\n');
    }
  });
  return new Promise((done) => server.listen(port, '127.0.0.1', () =>
    done({ server, url: `http://127.0.0.1:${server.address().port}/` })));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [siteDir, port] = process.argv.slice(2);
  if (!siteDir) {
    console.error('usage: node tools/serve_site.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  const { url } = await serveSite(siteDir, Number(port ?? 0));
  console.log(url);
  console.log('Serving on 127.0.0.1 only; Ctrl+C stops it.');
}
