// Keeps the whole build in the browser's cache once the page has been opened, so that the game starts and
// plays with no network. The cache's name carries the build's id: a new build fills a cache of its own and
// the old one goes once the new worker takes over.
"use strict";
const cacheName = "kavo-@KAVO_BUILD_ID@";
const buildFiles = [@KAVO_BUILD_FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(buildFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("kavo-") && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The build's own files from the cache; anything else (the promotion feed) from the network as usual.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  const key = request.mode === "navigate" ? "./" : request;
  event.respondWith(caches.open(cacheName).then((cache) => cache.match(key, { ignoreSearch: true }))
    .then((cached) => cached || fetch(request)));
});
