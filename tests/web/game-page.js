// What the browser tests share: Debian's Chromium with a phone's screen, and the game's state and controls
// read and pressed through the page's hooks (app/GameRunner.cpp).
'use strict';
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

function chromiumOnPath() {
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

async function launchBrowser() {
  // The sandbox needs user namespaces that a root session in a container does not have.
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath: chromiumOnPath(), headless: true, args });
}

// A phone held upright: 390x844 CSS pixels at a pixel ratio of 2, with touch.
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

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

// Loads the page (goto, or reload without a url) and waits for the game screen with the player's army.
async function openGame(page, url, loaded = () => {}) {
  if (url) await page.goto(url);
  else await page.reload();
  loaded();
  return until(page, 'the game screen', (s) => s.scene === 1 && visible(s, 'startFightButton') && s.my.length > 0, 60);
}

// Ends the test however the page fails. Until then the test holds node open itself: Playwright's own pipes to
// the browser do not, so a test with no server of its own running would end in the middle of a wait.
function runTest(name, main) {
  const running = setInterval(() => {}, 1000);
  setTimeout(() => {
    console.error(`${name}: no result after 5 minutes`);
    console.log('0 passed, 1 failed');
    process.exit(1);
  }, 5 * 60 * 1000).unref();
  main().then(() => clearInterval(running), (error) => {
    console.error(`${name}: ` + (error && error.stack ? error.stack : error));
    console.log('0 passed, 1 failed');
    process.exit(1);
  });
}

module.exports = { launchBrowser, phone, state, until, visible, tap, openGame, runTest };
