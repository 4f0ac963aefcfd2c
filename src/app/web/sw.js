// Keeps the game's files so it starts and plays offline. The build writes the version, so a
// new build replaces the old files at once.
const VERSION = '@QV_VERSION@';
const CACHE = 'quorvane-' + VERSION;
const FILES = ['./', 'quorvane.js', 'quorvane.wasm', 'manifest.webmanifest', 'icon-192.png',
               'icon-512.png'];

// The page registers the worker once it has drawn, so it has fetched most of these files
// already: asking again with their validators answers 304 from the browser's own cache,
// and a first visit moves every file once.
self.addEventListener('install', (event) => {
  const requests = FILES.map((f) => new Request(f, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('quorvane-') && k !== CACHE)
                                    .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // Only the site's own files; the profile server is asked directly.
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    try {
      return await fetch(request);
    } catch (e) {
      // Offline, a page of the site that is not kept opens the game.
      const page = request.mode === 'navigate' && await cache.match('./');
      if (page) return page;
      throw e;
    }
  })());
});
