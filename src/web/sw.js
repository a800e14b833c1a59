// sw.js -- the page's service worker: keeps the site's files, so that the
// page runs with no network once visited. CMake writes the build's version
// (a digest of every file it keeps) and the list of files in, each under the
// address the page loads it by (page.css?v=DIGEST, ...); a new build is a
// new worker, which the browser installs at the next visit: it fetches the
// new files into a cache of their own, each from the network itself (a
// host's Cache-Control: max-age would otherwise hand it the old files from
// the browser's HTTP cache), and takes over. A visit never mixes the files
// of two builds: a file is answered from the cache of the build whose page
// asks for it, as the page names it, so the visit that finds a new build
// published runs the build it has whole, and the next visit the new build
// whole. A new worker takes over only when no page of the old build is
// open, or when such a page says it has every file it loads (page.js, once
// its first frame is shown): Firefox sends the requests of a page that
// still loads past both workers to the network while one takes over from
// the other, and the network has the new build's files. The caches of
// older builds are dropped at the next visit, the first one this worker
// answers. A file not kept goes to the network.
'use strict';

const Version = '@SITE_VERSION@';
const SiteFiles = [@SITE_FILES@];
const CacheName = `biorhythm-${Version}`;

self.addEventListener('install', (event) => {
  const fresh = ['./', ...SiteFiles].map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(fresh)));
});

// An open page that has all its files lets a waiting worker take over.
self.addEventListener('message', (event) => {
  if (event.data === 'loaded') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

// The cache of this build, opened once for all the fetches a worker answers.
let kept = null;

// A file as this build keeps it under its address; else as another build
// keeps it (the page that asks came from that build's cache); else this
// build's file of that name (an address with a query of its own); else the
// network.
async function answer(request) {
  const cache = await (kept ??= caches.open(CacheName));
  return await cache.match(request) ?? await caches.match(request) ??
         await cache.match(request, { ignoreSearch: true }) ?? fetch(request);
}

// The caches made before this build's: no page still loading needs them
// once a visit is answered from this build's.
async function dropOlderCaches() {
  const names = await caches.keys();
  const mine = names.indexOf(CacheName);
  if (mine > 0) await Promise.all(names.slice(0, mine).map((name) => caches.delete(name)));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
  if (request.mode === 'navigate') event.waitUntil(dropOlderCaches());
});
