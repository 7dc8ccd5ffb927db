// The live-ops server's dashboard in headless Chromium: `mergearmy serve` on loopback with events of two
// variants' installs (one event carrying hostile text in its parameters, its name and its ad format), the
// login form with the operator token, the page's sections and figures, nothing from the data run as markup,
// and the page at a desktop's 1280x2000 and a phone's 390x844 without the page itself scrolling sideways.
// Run by tools/dashboard-test.sh:
//   node tests/web/dashboard.js BUILD_DIR SHOTS_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { launchBrowser, runTest } = require('./game-page');

const buildDir = path.resolve(process.argv[2] || 'build');
const shotsDir = path.resolve(process.argv[3] || buildDir);
const writeKey = 'write-key-of-the-dashboard-test-0123';
const token = 'operator-token-of-the-dashboard-test-4567';
const hostile = '<script>alert(1)</script>';

function check(ok, what) {
  if (!ok) throw new Error(what);
}

function startServer(data) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(buildDir, 'mergearmy'), ['serve', '--data', data, '--port', '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
      env: { PATH: '/usr/bin:/bin', MERGEARMY_WRITE_KEY: writeKey, MERGEARMY_OPERATOR_TOKEN: token },
    });
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const listening = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
      if (listening) resolve({ child, base: listening[1] });
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${out}`)));
  });
}

// A batch as the game's queue posts it: the events' lines fill the range exactly.
async function post(base, install, stream, events) {
  const text = events.map((e) => JSON.stringify(e));
  const to = text.reduce((n, line) => n + Buffer.byteLength(line) + 1, 0);
  const body = `{"stream":"${stream}","from":0,"to":${to},"install":"${install}","write_key":"${writeKey}",` +
               `"events":[${text.join(',')}]}`;
  const answer = await fetch(`${base}/v1/collect`, { method: 'POST', body, headers: { 'Content-Type': 'application/json' } });
  check(answer.status === 200, `a batch was refused: ${answer.status} ${await answer.text()}`);
}

const at = (day, second) => `2027-01-${String(1 + day).padStart(2, '0')}T10:00:${String(second).padStart(2, '0')}.000`;
const ev = (event, time, params = {}) => ({ time, event, params });

// 24 installs; each fetches its settings (its variant shows in intfreq) and plays a few levels over days.
async function populate(base) {
  const served = { control: 0, thirty: 0 };
  for (let i = 0; i < 24; ++i) {
    const install = `install-${i}`;
    const settings = await (await fetch(`${base}/v1/config?install=${install}`)).json();
    const variant = settings.intfreq === 30 ? 'thirty' : 'control';
    served[variant] += 1;
    const events = [ev('finished_level_1', at(0, 1)), ev(i % 3 ? 'finished_level_2' : 'failed_level_2', at(0, 2))];
    if (i % 2) events.push(ev('finished_level_3', at(1, 3)));
    if (i % 4 === 0) events.push(ev('ad_impression', at(7, 4), { ad_format: 'REWARDED', value: 0.012 }));
    events.push(ev('ad_impression', at(0, 5), { ad_format: 'INTERSTITIAL', value: 0.004 + (variant === 'thirty' ? 0.002 : 0) }));
    if (i === 5) {
      events.push(ev(hostile, at(0, 6), { note: hostile, ad_format: hostile }));
      events.push(ev('ad_impression', hostile, { ad_format: hostile, value: 1 }));
    }
    await post(base, install, 'analytics', events);
  }
  return served;
}

async function main() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'mergearmy-dashboard-'));
  fs.writeFileSync(path.join(data, 'experiments.json'), JSON.stringify({
    base: { intfreq: 60 },
    experiments: [{ name: 'short-intervals', start: '2020-01-01T00:00:00Z', stop: '2099-01-01T00:00:00Z',
                    variants: [{ name: 'control', weight: 1, settings: {} },
                               { name: 'thirty', weight: 1, settings: { intfreq: 30 } }] }],
  }));
  const { child, base } = await startServer(data);
  const browser = await launchBrowser();
  try {
    const served = await populate(base);
    check(served.control > 0 && served.thirty > 0, `both variants need installs: ${JSON.stringify(served)}`);

    const context = await browser.newContext({ viewport: { width: 1280, height: 2000 } });
    const page = await context.newPage();
    let dialogs = 0;
    page.on('dialog', (dialog) => { dialogs += 1; dialog.dismiss(); });
    const first = await page.goto(base + '/');
    check(first.status() === 401, `without the token the dashboard answers ${first.status()}`);
    await page.fill('input[name=token]', 'not-the-token-at-all-0000');
    await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
    check((await page.textContent('.refused')).includes('not the operator token'), 'a wrong token is refused');
    await page.fill('input[name=token]', token);
    await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
    check(await page.$('section.experiment[data-experiment="short-intervals"]'), 'the experiment has its section');

    for (const [variant, count] of Object.entries(served)) {
      const exposed = await page.textContent(`table.summary tr[data-variant="${variant}"] td.exposed`);
      check(Number(exposed) === count, `${variant}: ${exposed} installs served, not ${count}`);
      const active = await page.textContent(`table.summary tr[data-variant="${variant}"] td.active`);
      check(Number(active) === count, `${variant}: ${active} installs with events, not ${count}`);
    }
    const day1 = await page.textContent('table.summary tr[data-variant="control"] td.day1');
    check(/^\d+\.\d% \(\d+\.\d to \d+\.\d\)$/.test(day1), `day-1 retention reads "${day1}"`);
    check(await page.$('table.differences tr[data-variant="thirty"]'), 'the difference from the control');
    check((await page.$$('.charts svg')).length === 5, 'five charts');
    check(await page.$('table.levels tr[data-level="3"]'), 'a row for level 3');

    const html = await page.content();
    check(!html.includes(hostile) && !/<script/i.test(html), 'text from the events never becomes markup');
    check(dialogs === 0, 'no script ran');
    check((await page.$$('script')).length === 0, 'the page has no script');
    const escapedHostile = await page.evaluate(() => document.body.innerText.includes('<script>'));
    check(!escapedHostile, 'the events\' texts are not shown at all: only names from the experiments file are');

    const overflow = async () => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    check(await overflow() <= 0, `the desktop page scrolls sideways by ${await overflow()} px`);
    await page.screenshot({ path: path.join(shotsDir, 'dashboard-1280.png'), fullPage: false });

    await context.close();

    // A phone held upright, signed in through the same form.
    const phoneContext = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                                    isMobile: true, hasTouch: true });
    const phone = await phoneContext.newPage();
    await phone.goto(base + '/');
    await phone.fill('input[name=token]', token);
    await Promise.all([phone.waitForNavigation(), phone.click('button[type=submit]')]);
    check(await phone.$('table.summary'), 'the phone gets the dashboard');
    const sideways = await phone.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    check(sideways <= 0, `the phone page scrolls sideways by ${sideways} px`);
    // The charts keep their size, so their 11-pixel text stays legible, and scroll in their own row.
    const chartWidth = await phone.evaluate(() => document.querySelector('.charts svg').getBoundingClientRect().width);
    check(chartWidth === 640, `a chart is ${chartWidth} px wide on a phone`);
    await phone.screenshot({ path: path.join(shotsDir, 'dashboard-390.png'), fullPage: false });
    await phone.evaluate(() => document.querySelector('.charts').scrollIntoView());
    await phone.screenshot({ path: path.join(shotsDir, 'dashboard-390-charts.png'), fullPage: false });
    await phoneContext.close();
    console.log('dashboard: 1 passed, 0 failed');
  } finally {
    await browser.close();
    child.kill('SIGTERM');
    fs.rmSync(data, { recursive: true, force: true });
  }
}

runTest('dashboard', main);
