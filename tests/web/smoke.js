// The page in a phone-sized headless Chromium with touch: the remote configuration comes through the
// browser's fetch; buy a fighter, fight to the result panel, take the payment, reload and find the gold kept;
// the screen shows a drawn frame. The page's events reach a collector on this machine through the browser,
// each once and in order, also those still waiting when the page was reloaded. Run by tools/web-test.sh:
//   node tests/web/smoke.js BUILD_DIR [SCREENSHOT.png]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const screenshotFile = process.argv[3] || path.join(buildDir, 'smoke.png');
const remoteIntfreq = 57;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };

// Only the build's own files, from this machine only, and the deployment settings the page is to run on.
function serve(deployment) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (name === '/deployment.json') {
      response.writeHead(200, { 'Content-Type': 'application/json' });
      response.end(JSON.stringify(deployment));
      return;
    }
    const file = path.join(buildDir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(buildDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A collector on another port, so the page posts across origins as it would to a real one: it keeps the
// batches it took, and answers 503 while down (as refuseNext more times). Every answer allows the page's
// origin, so the page sees the status.
function startCollector() {
  const collector = { batches: [], refused: 0, down: false, refuseNext: 0 };
  const server = http.createServer((request, response) => {
    const cors = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Methods': 'POST',
                   'Access-Control-Allow-Headers': 'Content-Type' };
    if (request.method === 'OPTIONS') {
      response.writeHead(204, cors);
      response.end();
      return;
    }
    let body = '';
    request.on('data', (chunk) => { body += chunk; });
    request.on('end', () => {
      if (request.method !== 'POST' || request.url !== '/collect') {
        response.writeHead(404, cors);
        response.end();
        return;
      }
      if (collector.down || collector.refuseNext > 0) {
        collector.refuseNext = Math.max(0, collector.refuseNext - 1);
        collector.refused += 1;
        response.writeHead(503, cors);
        response.end();
        return;
      }
      collector.batches.push(JSON.parse(body));
      response.writeHead(200, cors);
      response.end('{}');
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    collector.server = server;
    collector.url = `http://127.0.0.1:${server.address().port}/collect`;
    resolve(collector);
  }));
}

const eventsDir = '/libsdl/Zorvane/mergearmy/events/';
const streams = ['analytics', 'attribution', 'appevents'];

// The page's event files and their acknowledged offsets, read from its file system.
async function eventFiles(page) {
  return page.evaluate(({ dir, names }) => {
    const read = (file) => (Module.FS.analyzePath(file).exists ? Module.FS.readFile(file, { encoding: 'utf8' }) : null);
    const files = {};
    for (const name of names) {
      const text = read(dir + name + '.jsonl') || '';
      const ack = read(dir + name + '.jsonl.ack');
      files[name] = { size: new TextEncoder().encode(text).length, lines: text.split('\n').filter((l) => l),
                      acked: ack === null ? 0 : Number(ack) };
    }
    return files;
  }, { dir: eventsDir, names: streams });
}

// What the collector took of a stream: every batch starts where the one before it ended, from the file's
// start, so no line came twice and none is missing.
function delivered(collector, stream) {
  let to = 0;
  const events = [];
  for (const batch of collector.batches.filter((b) => b.stream === stream)) {
    if (batch.from !== to) throw new Error(`${stream}: a batch from ${batch.from} after one that ended at ${to}`);
    to = batch.to;
    events.push(...batch.events);
  }
  return { to, events };
}

async function untilDelivered(page, collector, what) {
  const end = Date.now() + 30000;
  for (;;) {
    const files = await eventFiles(page);
    if (streams.every((name) => delivered(collector, name).to === files[name].size &&
                                files[name].acked === files[name].size)) return files;
    if (Date.now() > end) {
      const got = Object.fromEntries(streams.map((name) => [name, delivered(collector, name).to]));
      throw new Error(`timed out waiting for ${what}: files ${JSON.stringify(files).slice(0, 2000)}, ` +
                      `collector ${JSON.stringify(got)}`);
    }
    await page.waitForTimeout(100);
  }
}

function chromiumOnPath() {
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// The page answers between frames; one that does not answer within seconds has hung.
async function state(page) {
  let timer;
  const hung = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error('the page stopped answering')), 5000); });
  try {
    const text = await Promise.race([page.evaluate(() => Module.ccall('mergearmy_state', 'string', [], [])), hung]);
    return text ? JSON.parse(text) : null;
  } finally {
    clearTimeout(timer);
  }
}

// Polls the game's state until check(state) holds; the page runs in real time.
async function until(page, what, check, seconds) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await state(page).catch((error) => {
      if (String(error).includes('stopped answering') || String(error).includes('RuntimeError')) throw error;
      return null;  // not started yet
    });
    if (last && check(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last)}`.slice(0, 4000));
}

const visible = (s, name) => Boolean(s.ui && s.ui[name] && s.ui[name].visible);

// Taps a control with a finger, from its centre in canvas pixels to the page's CSS pixels.
async function tap(page, name) {
  const at = await page.evaluate((control) => {
    const answer = Module.ccall('mergearmy_control', 'string', ['string'], [control]);
    if (!answer) return null;
    const [x, y] = answer.split(' ').map(Number);
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { x: box.left + x * box.width / canvas.width, y: box.top + y * box.height / canvas.height };
  }, name);
  if (!at) throw new Error(`no visible control named ${name}`);
  await page.touchscreen.tap(at.x, at.y);
}

async function openGame(page, url, loaded = () => {}) {
  await page.goto(url);
  loaded();
  return until(page, 'the game screen', (s) => s.scene === 1 && visible(s, 'startFightButton') && s.my.length > 0, 60);
}

// Distinct colours in a screenshot, counted in the page on a 2D canvas.
async function colourCount(page, png) {
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 7) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size;
  }, png.toString('base64'));
}

async function main() {
  const collector = await startCollector();
  const deployment = JSON.parse(fs.readFileSync(path.join(__dirname, '../../content/data/deployment.json'), 'utf8'));
  deployment.collector_url = collector.url;
  const server = await serve(deployment);
  const url = `http://127.0.0.1:${server.address().port}/`;
  // The sandbox needs user namespaces that a root session in a container does not have.
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const browser = await chromium.launch({ executablePath: chromiumOnPath(), headless: true, args });
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                               hasTouch: true, isMobile: true });
    // Nothing leaves this machine: the remote configuration's address gets a stand-in answer, through the
    // browser's own fetch, and any other outside request is refused.
    let remoteAsked = 0;
    const local = (address) => address.href.startsWith(url) || address.href.startsWith(collector.url);
    await context.route((address) => !local(address), (route) => {
      if (!route.request().url().endsWith('/remote-config.json')) return route.abort();
      remoteAsked += 1;
      return route.fulfill({ status: 200, contentType: 'application/json',
                             headers: { 'Access-Control-Allow-Origin': '*' },
                             body: JSON.stringify({ intfreq: remoteIntfreq }) });
    });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));

    collector.refuseNext = 1;  // the first post is tried again
    let s = await openGame(page, url);
    // The game fetches its remote configuration at start-up and uses what came.
    await until(page, 'the fetched remote value', (t) => String(t.remote.intfreq) === String(remoteIntfreq), 20);
    if (!remoteAsked) throw new Error('the remote value came without a fetch');
    if (s.screen.w !== 780 || s.screen.h !== 1688) throw new Error(`screen ${JSON.stringify(s.screen)}, not 780x1688`);
    const startGold = s.gold;
    const startArmy = s.my.length;

    await until(page, 'the buy button', (t) => visible(t, 'meleeButtonGold'), 10);
    await tap(page, 'meleeButtonGold');
    s = await until(page, 'the bought fighter', (t) => t.my.length === startArmy + 1, 10);
    if (s.gold >= startGold) throw new Error(`buying cost nothing: ${startGold} -> ${s.gold}`);

    await tap(page, 'startFightButton');
    await until(page, 'the fight', (t) => t.fightStarted, 10);
    s = await until(page, 'a result panel', (t) => visible(t, 'victoryPanel') || visible(t, 'failPanel'), 120);
    const won = visible(s, 'victoryPanel');
    const beforePayment = s.gold;
    await until(page, 'the panel\'s controls', (t) => visible(t, 'noThanksButton'), 10);
    await page.waitForTimeout(1000);  // they slide in
    await untilDelivered(page, collector, 'the events of the fight at the collector');
    // The collector goes down: the level's events wait in the page's files, through the reload.
    collector.down = true;
    const refusedBefore = collector.refused;
    await tap(page, 'noThanksButton');
    s = await until(page, 'the payment saved', (t) => t.gold > beforePayment && t.prefs.gold === t.gold, 20);
    const paidGold = s.gold;
    await until(page, 'the next preparation', (t) => !t.fightStarted && visible(t, 'startFightButton'), 20);
    const refusedAt = Date.now() + 10000;
    while (collector.refused === refusedBefore && Date.now() < refusedAt) await page.waitForTimeout(100);
    if (collector.refused === refusedBefore) throw new Error('the page did not try to deliver the level\'s events');
    await page.waitForFunction(() => !Module.mergearmySavesPending(), null, { timeout: 10000 });
    const waiting = await eventFiles(page);
    const undelivered = streams.filter((name) => waiting[name].acked < waiting[name].size);
    if (!undelivered.length) throw new Error('no event waited for the collector at the reload');

    const png = await page.screenshot({ path: screenshotFile });
    const colours = await colourCount(page, png);
    if (colours < 20) throw new Error(`the screenshot is blank (${colours} colours)`);

    // Up again once the page that was there is gone: what waited is the new page's to deliver.
    s = await openGame(page, url, () => { collector.down = false; });
    if (s.gold !== paidGold) throw new Error(`gold after reload ${s.gold}, expected ${paidGold}`);
    const files = await untilDelivered(page, collector, 'the events at the collector after the reload');
    for (const name of streams) {
      const sent = delivered(collector, name).events.map((e) => JSON.stringify(e));
      const kept = files[name].lines.map((line) => JSON.stringify(JSON.parse(line)));
      if (JSON.stringify(sent) !== JSON.stringify(kept)) throw new Error(`${name}: the collector's events differ from the page's file`);
    }
    const names = (stream) => delivered(collector, stream).events.map((e) => e.event);
    const activations = names('appevents').filter((n) => n === 'app_activated').length;
    if (activations < 2) throw new Error(`${activations} app activations at the collector, not one a page load`);
    if (!names('analytics').some((n) => /^(finished|failed)_level_1$/.test(n)))
      throw new Error('the level\'s result did not reach the collector');
    if (!collector.batches.some((b) => b.stream === 'attribution' && b.app_token === deployment.attribution.app_token))
      throw new Error('no attribution batch with the app token');
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    console.log(`web smoke: ${won ? 'won' : 'lost'} level, gold ${startGold} -> ${paidGold} kept across a reload, ` +
                `remote value fetched by the browser, ${colours} colours in ${screenshotFile}; ` +
                `${collector.batches.length} batches at the collector (${undelivered.join(', ')} waiting at the ` +
                `reload), each event once, ${collector.refused} posts refused and tried again`);
    console.log('1 passed, 0 failed');
  } finally {
    await browser.close();
    server.close();
    collector.server.close();
  }
}

// However the page fails, the test ends.
setTimeout(() => {
  console.error('web smoke: no result after 5 minutes');
  console.log('0 passed, 1 failed');
  process.exit(1);
}, 5 * 60 * 1000).unref();

main().catch((error) => {
  console.error('web smoke: ' + (error && error.stack ? error.stack : error));
  console.log('0 passed, 1 failed');
  process.exit(1);
});
