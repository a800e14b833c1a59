// sw.js -- the page's service worker: keeps the site's files, so that the
// page runs with no network once visited. CMake writes the build's version
// (a digest of every file it keeps) and the list of files in; a new build is
// a new worker, which the browser installs at the next visit: it fetches the
// new files into a cache of their own, each from the network itself (a
// host's Cache-Control: max-age would otherwise hand it the old files from
// the browser's HTTP cache), then drops the old cache. Every file of the
// site, the page itself included, is answered from the cache of one build
// while it holds them, so that a visit never mixes the files of two builds:
// the visit that finds a new build published runs the build it has whole,
// and the next one the new build whole. A file not kept goes to the network.
'use strict';

const Version = '@SITE_VERSION@';
const SiteFiles = [@SITE_FILES@];
const CacheName = `biorhythm-${Version}`;

self.addEventListener('install', (event) => {
  const fresh = ['./', ...SiteFiles].map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CacheName).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cache of this build, opened once for all the fetches a worker answers.
let kept = null;

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  kept ??= caches.open(CacheName);
  event.respondWith(kept.then((cache) => cache.match(request, { ignoreSearch: true })).then((file) => file ?? fetch(request)));
});
