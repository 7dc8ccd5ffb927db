// The page in a phone-sized headless Chromium with touch: the remote configuration comes through the
// browser's fetch from the address the deployment names; buy a fighter, fight to the result panel, take the payment, reload and find the gold kept;
// the screen shows a drawn frame. The page's events reach a collector on this machine through the browser,
// each once and in order, also those still waiting when the page was reloaded. Run by tools/web-test.sh:
//   node tests/web/smoke.js BUILD_DIR [SCREENSHOT.png]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { launchBrowser, phone, until, visible, tap, openGame, runTest } = require('./game-page');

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
// origin, so the page sees the status. The same server answers the remote configuration, also from another
// origin as a real one would.
function startCollector() {
  const collector = { batches: [], refused: 0, down: false, refuseNext: 0, remoteAsked: 0 };
  const server = http.createServer((request, response) => {
    const cors = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Methods': 'POST',
                   'Access-Control-Allow-Headers': 'Content-Type' };
    if (request.method === 'OPTIONS') {
      response.writeHead(204, cors);
      response.end();
      return;
    }
    if (request.method === 'GET' && request.url === '/remote-config.json') {
      collector.remoteAsked += 1;
      response.writeHead(200, { ...cors, 'Content-Type': 'application/json' });
      response.end(JSON.stringify({ intfreq: remoteIntfreq }));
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
    collector.remoteUrl = `http://127.0.0.1:${server.address().port}/remote-config.json`;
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
  deployment.remote_config_url = collector.remoteUrl;
  const server = await serve(deployment);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchBrowser();
  try {
    // This test is about the game; the service worker has a test of its own (site.js).
    const context = await browser.newContext({ ...phone, serviceWorkers: 'block' });
    // Nothing leaves this machine: any request to another address is refused, and named in the result.
    const outside = [];
    const collectorOrigin = new URL(collector.url).origin + '/';
    await context.route((address) => !address.href.startsWith(url) && !address.href.startsWith(collectorOrigin),
                        (route) => {
                          outside.push(route.request().url());
                          return route.abort();
                        });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));

    collector.refuseNext = 1;  // the first post is tried again
    let s = await openGame(page, url);
    // The game fetches its remote configuration at start-up and uses what came.
    await until(page, 'the fetched remote value', (t) => String(t.remote.intfreq) === String(remoteIntfreq), 20);
    if (!collector.remoteAsked) throw new Error('the remote value came without a fetch');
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
    if (outside.length) throw new Error('requests to other addresses: ' + outside.join(', '));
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

runTest('web smoke', main);
