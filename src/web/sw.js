// sw.js -- the page's service worker: keeps the site's files, so that the
// page runs with no network once visited. CMake writes the build's version
// (a digest of every file it keeps) and the list of files in; a new build is
// a new worker, which the browser installs at the next visit: it fetches the
// new files into a cache of their own, then drops the old one. Answers the
// site's own files from the cache, and the page itself from the network
// while there is one (from the cache when there is none), so a page never
// sits on an old copy; anything else goes to the network.
'use strict';

const Version = '@SITE_VERSION@';
const SiteFiles = [@SITE_FILES@];
const CacheName = `biorhythm-${Version}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(['./', ...SiteFiles])).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CacheName).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const kept = () => caches.open(CacheName).then((cache) => cache.match(request, { ignoreSearch: true }));
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => kept().then((page) => page ?? Response.error())));
    return;
  }
  event.respondWith(kept().then((file) => file ?? fetch(request)));
});
