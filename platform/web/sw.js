// The game's offline copy. Installing keeps every file a visit needs (the page, the program,
// its data, the icons); files fetched on demand (another script's fonts, the music) join the
// copy the first time the page asks for them. File names carry their content's hash, so a
// cached file is never stale: a new version has new names. The page is asked of the network
// first, so the next load after an update runs the new version, and the copy when offline.
// The build fills in the lists below.
const VERSION = /*@VERSION@*/"";
const CORE = /*@CORE@*/[];
const SIZES = /*@SIZES@*/{};
const CACHE = 'orrivale-' + VERSION;
const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const url of CORE) {
      // The page has just downloaded these: the HTTP cache answers without the network.
      const res = await fetch(url, {cache: url === './' ? 'no-cache' : 'default'});
      if (!res.ok) throw new Error(`${url}: HTTP ${res.status}`);
      // A copy cut short would start a game that hangs offline: keep only whole files.
      const size = (await res.clone().arrayBuffer()).byteLength;
      if (url in SIZES && size !== SIZES[url]) throw new Error(`${url}: ${size} of ${SIZES[url]} bytes`);
      await cache.put(url, res);
    }
    // The new version's files are all named apart from the old one's: taking over at once
    // cannot mix them.
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('orrivale-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

async function page(request) {
  const cache = await caches.open(CACHE);
  try {
    const res = await fetch(request);
    if (res.ok) await cache.put('./', res.clone());
    return res;
  } catch (e) {
    return (await cache.match('./')) || Response.error();
  }
}

async function file(request, rel) {
  const cache = await caches.open(CACHE);
  // A retry after a failed download asks the network again.
  if (request.cache !== 'reload') {
    const hit = await cache.match(request, {ignoreSearch: true});
    if (hit) return hit;
  }
  const res = await fetch(request);
  if (res.ok && HASHED.test(rel)) await cache.put(request, res.clone());
  return res;
}

// The page names files it fetched before this worker took it (another script's fonts, the
// music): they join the copy from the HTTP cache, which has them whole.
self.addEventListener('message', (event) => {
  const names = event.data && event.data.keep;
  if (!Array.isArray(names)) return;
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const name of names) {
      const url = new URL(String(name), self.registration.scope);
      if (url.origin !== self.location.origin || !HASHED.test(url.pathname)) continue;
      if (await cache.match(url.href)) continue;
      const res = await fetch(url.href).catch(() => null);
      if (res && res.ok) await cache.put(url.href, res);
    }
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const rel = url.pathname.slice(scope.pathname.length);
  // The game service's API, when a host serves it beside the page, is never cached.
  if (rel === 'sw.js' || rel.startsWith('v1/')) return;
  if (request.mode === 'navigate' || rel === '' || rel === 'index.html') {
    event.respondWith(page(request));
    return;
  }
  event.respondWith(file(request, rel));
});
