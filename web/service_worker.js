// The page's service worker: it keeps the page's files so that the page loads and plays with no
// network after one visit. Each file comes from the network when it answers, and is kept as it
// came, so that a new build replaces the kept one on the next visit; from the cache otherwise.
'use strict';

var kCache = 'zorbellion';
var kFiles = ['./', 'zorbellion.js', 'zorbellion.wasm', 'manifest.webmanifest',
              'zorbellion-192.png', 'zorbellion-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(kCache).then(function (cache) { return cache.addAll(kFiles); })
                      .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

// The page is kept under its address without the query (?test), as it is one file.
function keyOf(request) {
  var url = new URL(request.url);
  url.search = '';
  return url.href;
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var kept = response.clone();
      event.waitUntil(caches.open(kCache).then(function (cache) {
        return cache.put(keyOf(request), kept);
      }));
    }
    return response;
  }, function () {
    return caches.match(keyOf(request)).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
