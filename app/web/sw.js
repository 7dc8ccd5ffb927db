// The page's service worker: after one visit the page loads and plays without a network, and a phone can keep
// it on its home screen. The build (app/web/finish_page.py) writes in its files and a hash of them, so every
// new build is a new worker with a cache of its own.
//
// The files of one build are cached together at install and always served together from that cache, so a
// page never mixes two builds' index.js and index.wasm. The browser checks this script on each load; a new
// build installs beside the running one, caching its files from the server, and takes over when the page
// says it may (the running page has everything loaded by then): from the next load on, the new build plays
// and the old cache is deleted. deployment.json, the site's own file, is asked for afresh (network first) and
// the last answer kept for loads without a network.
'use strict';
const BUILD = '@BUILD@';
const FILES = ['@FILES@'];
const CACHE = 'mergearmy-' + BUILD;
const SITE_CACHE = 'mergearmy-site';  // the last deployment.json, kept across builds
const SITE_FILES = ['deployment.json'];

const here = (name) => new URL(name, self.registration.scope).href;

self.addEventListener('install', (event) => {
  // The server is asked whether each file changed, so an HTTP cache cannot hand over an older build's file.
  const ask = (name) => new Request(here(name), { cache: 'no-cache' });
  event.waitUntil(Promise.all([
    caches.open(CACHE).then((cache) => cache.addAll(FILES.map(ask))),
    // The page read deployment.json before this worker was there: keep it for loads without a network.
    Promise.all(SITE_FILES.map((name) => siteFile(ask(name)).then((response) => response.arrayBuffer(), () => null))),
  ]));
});

self.addEventListener('message', (event) => {
  if (event.data === 'mergearmy-take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('mergearmy-') && name !== CACHE &&
                                                        name !== SITE_CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// deployment.json from the server when it answers, else the last answer; without either the page runs on the
// shipped settings, as with a server that has none.
async function siteFile(request) {
  const cache = await caches.open(SITE_CACHE);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(request.url, response.clone());
    else if (response.status === 404) await cache.delete(request.url);
    return response;
  } catch (error) {
    const kept = await cache.match(request.url);
    if (kept) return kept;
    throw error;
  }
}

async function buildFile(name, request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(here(name));
  return kept || fetch(request);  // not cached yet (the install still runs): from the server
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  const name = new URL(request.url).pathname.slice(new URL(self.registration.scope).pathname.length);
  if (SITE_FILES.includes(name)) event.respondWith(siteFile(request));
  else if (FILES.includes(name)) event.respondWith(buildFile(name, request));
  else if (request.mode === 'navigate' && name === '') event.respondWith(buildFile('index.html', request));
  // Anything else (the collector, the remote configuration, other pages) goes to the network as it would.
});
