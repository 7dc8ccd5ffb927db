// The page as a host serves it (tools/web/serve.py, on 127.0.0.1): every file with its type and, when the
// browser accepts it, compressed with its Content-Encoding; nothing outside the folder. In a phone-sized
// headless Chromium a load asks for nothing that is missing and nothing outside the page's own server (the
// shipped placeholder remote-config address is not fetched); the phone held on its side gets the hint to
// turn it. After one visit the page starts and plays with its server gone, from the service worker's cache;
// a new build on the server replaces the cached one, and plays offline in turn. Run by tools/web-test.sh:
//   node tests/web/site.js BUILD_DIR
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawn, execFileSync } = require('child_process');
const { launchBrowser, phone, until, visible, tap, openGame, runTest } = require('./game-page');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const repo = path.join(__dirname, '../..');
const pageFiles = ['index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest', 'sw.js',
                   'deployment.json', 'icon-192.png', 'icon-512.png', 'apple-touch-icon.png'];
const types = {
  'index.html': 'text/html; charset=utf-8', 'index.js': 'text/javascript; charset=utf-8',
  'index.wasm': 'application/wasm', 'index.data': 'application/octet-stream',
  'manifest.webmanifest': 'application/manifest+json', 'sw.js': 'text/javascript; charset=utf-8',
  'deployment.json': 'application/json', 'icon-192.png': 'image/png',
};

// A copy of the build's page with its files' times, as a host would hold it, and one file outside it that
// must not be served.
function copySite() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'mergearmy-site-'));
  const site = path.join(top, 'site');
  fs.mkdirSync(site);
  for (const name of pageFiles) {
    for (const suffix of ['', '.gz', '.br']) {
      const from = path.join(buildDir, name + suffix);
      if (fs.existsSync(from)) fs.cpSync(from, path.join(site, name + suffix), { preserveTimestamps: true });
    }
  }
  fs.writeFileSync(path.join(top, 'secret.txt'), 'not for the web');
  fs.symlinkSync('../secret.txt', path.join(site, 'link.txt'));
  fs.writeFileSync(path.join(site, '.hidden'), 'not for the web');
  return { top, site };
}

const buildOf = (site) => /const BUILD = "([^"]+)"/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1];

// tools/web/serve.py on loopback; resolves once it listens, with its port.
function startServer(site, port = 0) {
  return new Promise((resolve, reject) => {
    const child = spawn('/usr/bin/python3', [path.join(repo, 'tools/web/serve.py'), '--dir', site, '--port',
                                             String(port), '--quiet'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const listening = /serving .* on http:\/\/([\d.]+):(\d+)\//.exec(out);
      if (listening) resolve({ child, host: listening[1], port: Number(listening[2]) });
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${out}`)));
  });
}

function stopServer(server) {
  return new Promise((resolve) => {
    if (server.child.exitCode !== null || server.child.signalCode !== null) return resolve();
    server.child.removeAllListeners('exit');
    server.child.on('exit', resolve);
    server.child.kill('SIGTERM');
  });
}

function get(port, name, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: name, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

function decoded(response) {
  const coding = response.headers['content-encoding'];
  if (coding === 'br') return zlib.brotliDecompressSync(response.body);
  if (coding === 'gzip') return zlib.gunzipSync(response.body);
  if (coding) throw new Error(`an unknown Content-Encoding ${coding}`);
  return response.body;
}

// Each file with its type, in each coding the request accepts, decoding to the file itself.
async function checkServedFiles(site, port) {
  const hasBrotli = fs.existsSync(path.join(site, 'index.wasm.br'));
  const cases = [
    { accept: 'gzip, deflate, br', coding: hasBrotli ? 'br' : 'gzip' },
    { accept: 'gzip', coding: 'gzip' },
    { accept: 'br;q=0, gzip;q=0.5', coding: 'gzip' },
    { accept: '*', coding: hasBrotli ? 'br' : 'gzip' },
    { accept: 'identity', coding: undefined },
    { accept: 'gzip;q=0, br;q=0', coding: undefined },
  ];
  const sizes = {};
  for (const [name, type] of Object.entries(types)) {
    const raw = fs.readFileSync(path.join(site, name));
    const compressed = fs.existsSync(path.join(site, name + '.gz'));
    for (const c of cases) {
      const response = await get(port, '/' + name, c.accept === 'identity' ? {} : { 'Accept-Encoding': c.accept });
      const what = `${name} for Accept-Encoding "${c.accept}"`;
      if (response.status !== 200) throw new Error(`${what}: status ${response.status}`);
      if (response.headers['content-type'] !== type) throw new Error(`${what}: type ${response.headers['content-type']}`);
      const want = compressed ? c.coding : undefined;
      if (response.headers['content-encoding'] !== want)
        throw new Error(`${what}: Content-Encoding ${response.headers['content-encoding']}, not ${want}`);
      if (compressed && !/accept-encoding/i.test(response.headers.vary || '')) throw new Error(`${what}: no Vary`);
      if (!decoded(response).equals(raw)) throw new Error(`${what}: the body is not the file`);
      if (Number(response.headers['content-length']) !== response.body.length) throw new Error(`${what}: length`);
      sizes[name] = sizes[name] || { raw: raw.length };
      if (want) sizes[name][want] = response.body.length;
      // Asked again with its tag, the same answer is a 304 without a body.
      const again = await get(port, '/' + name, { 'Accept-Encoding': c.accept, 'If-None-Match': response.headers.etag });
      if (again.status !== 304 || again.body.length) throw new Error(`${what}: asked with its ETag, status ${again.status}`);
    }
  }
  for (const name of ['index.wasm', 'index.js', 'index.data']) {
    if (sizes[name][hasBrotli ? 'br' : 'gzip'] > sizes[name].raw * 0.6) throw new Error(`${name} is hardly compressed`);
  }
  // The folder's own files only.
  for (const name of ['/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt', '/link.txt', '/.hidden',
                      '/missing.js', '/index.wasm/', '//etc/passwd', '/index.html%00.png']) {
    const response = await get(port, name);
    if (response.status !== 404) throw new Error(`${name}: status ${response.status}, not 404`);
  }
  if ((await get(port, '/')).body.toString() !== fs.readFileSync(path.join(site, 'index.html'), 'utf8'))
    throw new Error('/ is not index.html');
  return sizes;
}

// The page's state of the service worker's cache: the build caches' names and what this build's holds.
async function cached(page, build) {
  return page.evaluate(async (name) => {
    const names = (await caches.keys()).filter((n) => n.startsWith('mergearmy-') && n !== 'mergearmy-site');
    const cache = names.includes(name) ? await caches.open(name) : null;
    const files = cache ? (await cache.keys()).map((r) => new URL(r.url).pathname.split('/').pop()) : [];
    return { names, files };
  }, 'mergearmy-' + build);
}

// Chromium's first update check of a worker took about 55 s in headless runs here (later ones take well under
// a second); the wait allows for it.
async function untilCached(page, build) {
  const end = Date.now() + 120000;
  for (;;) {
    const now = await cached(page, build);
    const controller = await page.evaluate(() => Boolean(navigator.serviceWorker.controller));
    if (controller && now.names.length === 1 && now.names[0] === 'mergearmy-' + build &&
        pageFiles.filter((n) => !['sw.js', 'deployment.json'].includes(n)).every((n) => now.files.includes(n))) return;
    if (Date.now() > end) throw new Error(`build ${build} not cached: ${JSON.stringify(now)}, controlled ${controller}`);
    await page.waitForTimeout(200);
  }
}

// Buys a fighter when the gold allows (on the first visit it does) and starts the fight: the game plays.
async function play(page, buy) {
  if (buy) {
    const s = await until(page, 'the buy button', (t) => visible(t, 'meleeButtonGold'), 10);
    await tap(page, 'meleeButtonGold');
    await until(page, 'the bought fighter', (t) => t.my.length === s.my.length + 1, 10);
  }
  await tap(page, 'startFightButton');
  await until(page, 'the fight', (t) => t.fightStarted, 10);
}

const marker = (page) => page.evaluate(() => document.querySelector('meta[name="mergearmy-test-build"]')?.content || null);

async function main() {
  const { top, site } = copySite();
  let server = await startServer(site);
  if (server.host !== '127.0.0.1') throw new Error(`the server listens on ${server.host} unless told otherwise`);
  const port = server.port;
  const url = `http://localhost:${port}/`;  // a secure context, as https is, where service workers run
  const browser = await launchBrowser();
  try {
    const sizes = await checkServedFiles(site, port);

    const context = await browser.newContext(phone);
    const failed = [];
    const outside = [];
    context.on('request', (request) => { if (!request.url().startsWith(url)) outside.push(request.url()); });
    await context.route((address) => !address.href.startsWith(url), (route) => route.abort());
    context.on('response', (response) => { if (response.status() >= 400) failed.push(`${response.status()} ${response.url()}`); });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));

    // The first visit: the shipped deployment.json and the icons are there, nothing outside is asked.
    const first = buildOf(site);
    await openGame(page, url);
    await untilCached(page, first);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const answer = await fetch(link.href);
      const json = await answer.json();
      const icons = await Promise.all(json.icons.map(async (icon) => {
        const image = new Image();
        image.src = new URL(icon.src, link.href).href;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}` === icon.sizes;
      }));
      return { ...json, iconsOk: icons.every(Boolean) };
    });
    for (const [key, value] of Object.entries({ display: 'standalone', orientation: 'portrait', start_url: './' }))
      if (manifest[key] !== value) throw new Error(`the manifest's ${key} is ${manifest[key]}, not ${value}`);
    if (!manifest.iconsOk || !manifest.icons.some((i) => i.sizes === '512x512')) throw new Error('the manifest\'s icons');
    if (!await page.evaluate(() => Module.FS.analyzePath('/deployment.json').exists)) throw new Error('no deployment.json read');

    // On its side the phone asks to be turned; upright the hint is gone.
    const hint = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    await page.setViewportSize({ width: 844, height: 390 });
    await page.screenshot({ path: path.join(buildDir, 'site-landscape.png') });
    if (await hint() === 'none') throw new Error('no hint to turn the phone in landscape');
    await page.setViewportSize(phone.viewport);
    if (await hint() !== 'none') throw new Error('the turn hint shows upright');
    await page.screenshot({ path: path.join(buildDir, 'site-portrait.png') });

    // The server is gone: the page loads from the worker's cache, its deployment.json too, and plays.
    await stopServer(server);
    server = null;
    await openGame(page);
    if (!await page.evaluate(() => Module.FS.analyzePath('/deployment.json').exists)) throw new Error('offline: no deployment.json');
    await play(page, true);

    // A new build on the server: the page that loads still runs the cached one, finds the new one and hands
    // over to it; the next load runs the new build, which then plays offline too.
    const html = path.join(site, 'index.html');
    fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<title>', '<meta name="mergearmy-test-build" content="2"><title>'));
    execFileSync('/usr/bin/python3', [path.join(repo, 'app/web/finish_page.py'), site, path.join(repo, 'app/web'),
                                      path.join(repo, 'content/data/deployment.json')], { stdio: 'ignore' });
    const second = buildOf(site);
    if (second === first) throw new Error('a changed page kept its build hash');
    server = await startServer(site, port);
    await openGame(page);
    if (await marker(page) !== null) throw new Error('the new build came before the cached one handed over');
    await untilCached(page, second);
    await openGame(page);
    if (await marker(page) !== '2') throw new Error('the new build did not replace the cached one');
    await stopServer(server);
    server = null;
    await openGame(page);
    if (await marker(page) !== '2') throw new Error('offline, the page went back to the old build');
    await play(page, false);

    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    if (failed.length) throw new Error('failed requests: ' + failed.join(', '));
    if (outside.length) throw new Error('requests outside the page\'s server: ' + outside.join(', '));
    const size = (name) => `${name} ${(sizes[name].raw / 1e6).toFixed(2)} MB -> ` +
      Object.entries(sizes[name]).filter(([k]) => k !== 'raw').map(([k, v]) => `${k} ${(v / 1e6).toFixed(2)} MB`).join(', ');
    console.log(`web site: served compressed (${['index.wasm', 'index.js', 'index.data'].map(size).join('; ')}), ` +
                `no failed or outside request, offline start and play, build ${first} replaced by ${second}`);
    console.log('1 passed, 0 failed');
  } finally {
    await browser.close();
    if (server) await stopServer(server);
    fs.rmSync(top, { recursive: true, force: true });
  }
}

runTest('web site', main);
