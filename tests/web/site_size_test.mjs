// site_size_test.mjs -- the web build stays small enough for its first
// frame: every file of the site but the two install icons (which only an
// install fetches), gzipped at level 9 as a static host sends them, comes to
// at most 80 KB. That bounds what a first visit fetches for the title's first
// frame, whatever files the page is split into; make bench measures what is
// really fetched. A library pulled into the .wasm by mistake (the stream
// library once took it from 71 to 111 KB) fails here.
// Usage: node tests/web/site_size_test.mjs SITE_DIR.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const LimitBytes = 80 * 1024;
const InstallIcons = ['biorhythm-192.png', 'biorhythm-512.png'];

const siteDir = process.argv[2];
if (!siteDir) {
  console.error('usage: node tests/web/site_size_test.mjs SITE_DIR');
  process.exit(2);
}

const names = readdirSync(siteDir).filter((name) => !InstallIcons.includes(name)).sort();
if (!names.includes('biorhythm.wasm')) {
  console.error(`FAIL: ${siteDir} holds no biorhythm.wasm (make web builds it)`);
  process.exit(1);
}
let total = 0;
for (const name of names) {
  const packed = gzipSync(readFileSync(join(siteDir, name)), { level: 9 }).length;
  total += packed;
  console.log(`${name.padEnd(24)} ${(packed / 1024).toFixed(1)} KB gzip`);
}
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
if (total > LimitBytes) {
  console.error(`FAIL: the site but its install icons is ${kb(total)} gzip, more than ${kb(LimitBytes)}`);
  process.exit(1);
}
console.log(`the site but its install icons: ${kb(total)} gzip, at most ${kb(LimitBytes)}`);
