// The service worker that keeps the page's files, so that after one visit the page
// starts and plays without the network. The build stamps it with the page's version
// (the project's version and a digest of the files) and the list of files, so that a new
// build is a new worker: it keeps the new files under their own version beside the old
// ones and takes over only once it has them all, and the old version is dropped then.
// The game's files are served only from the kept version, never one from each build.
'use strict';
var kVersion = '@STEPFALL_PAGE_VERSION@';
var kFiles = ['@STEPFALL_PAGE_FILES@'];
var kCachePrefix = 'stepfall-';
var kCacheName = kCachePrefix + kVersion;
var kPage = 'index.html';

function inScope(path) {
  return new URL(path, self.registration.scope).href;
}

// Every file fetched afresh (the browser's cache is asked only to confirm what it has),
// or none is kept.
function keepFiles() {
  return caches.open(kCacheName).then(function (cache) {
    return Promise.all(kFiles.map(function (file) {
      return fetch(new Request(file, {cache: 'no-cache'})).then(function (response) {
        if (!response.ok) throw new Error(file + ': ' + response.status);
        return cache.put(file, response);
      });
    }));
  }).catch(function (error) {
    return caches.delete(kCacheName).then(function () { throw error; });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(keepFiles().then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(kCachePrefix) === 0 && name !== kCacheName;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () {
    // The page is asked of the network while the worker starts, not after.
    return self.registration.navigationPreload && self.registration.navigationPreload.enable();
  }).then(function () { return self.clients.claim(); }));
});

function kept(request) {
  return caches.open(kCacheName).then(function (cache) {
    return cache.match(request, {ignoreSearch: true});
  });
}

// The page itself comes from the network when there is one, so that a new build is seen
// at once; without a network, from what is kept. The rest comes from what is kept.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(Promise.resolve(event.preloadResponse).then(function (preloaded) {
      return preloaded || fetch(request);
    }).catch(function () {
      return kept(inScope(kPage));
    }));
  } else {
    event.respondWith(kept(request).then(function (response) {
      return response || fetch(request);
    }));
  }
});
