// The site without the network: on the first visit every file of it goes into the cache; from then on
// each file comes from the cache at once and is brought up to date from the network when there is one.
const CACHE = 'course-design-@PROJECT_VERSION@';
const FILES = ['./', 'index.html', 'circuits.html', 'circuits.js', 'circuits.wasm', 'lines.html', 'lines.js',
               'lines.wasm', 'front.js', 'offline.js', 'style.css', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    // a page's query (?still) names the same file
    const cached = await cache.match(request, { ignoreSearch: true });
    const fresh = fetch(request).then((response) => {
      if (response.ok) cache.put(request.url.split('?')[0], response.clone());
      return response;
    });
    if (!cached) return fresh;
    fresh.catch(() => {});  // no network: the cached file is all there is
    return cached;
  }));
});
