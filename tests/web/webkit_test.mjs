// The web page in WebKitGTK (the engine family of Safari), driven through W3C WebDriver by Debian's
// WebKitWebDriver, which starts MiniBrowser; it has no headless mode, so it runs under Xvfb. As a
// child's first visits: the first start (the text title, the first-run questions answered by keys,
// the name typed into the page's field, the opening screen), a visit of Waves to its first right
// answer and back to the menu with Esc (and a click past the coin's tally), and a reload that finds the name kept and asks nothing.
// After a crash of WebKit's web process they are played once more (see playVisits' caller).
//   xvfb-run -a node webkit_test.mjs PAGE_DIR REFERENCE_DIR
// REFERENCE_DIR holds the simulator's pictures, as for page_test.mjs.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { agreement, readPng, servePage, waitUntil } from './page_common.mjs';

const [pageDir, referenceDir] = process.argv.slice(2);
const Enough = 0.99;
const WaitMs = 90_000;
const MiniBrowser = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const Window = { width: 1280, height: 960 };
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Told what the program does before the page's script runs, as page_test.mjs tells Chromium.
const Observer = `<script>
  window.observed = { targets: [], events: [] };
  window.Module = { numoraObserver: {
    answersOpen: (targets) => { window.observed.targets = targets; },
    answersClosed: () => { window.observed.targets = []; },
    traceEvent: (event) => { window.observed.events.push(event); },
  } };
</script>`;
const server = await servePage(pageDir, Observer);

const port = await new Promise((resolve) => {
  const probe = net.createServer().listen(0, '127.0.0.1', () => {
    const { port: free } = probe.address();
    probe.close(() => resolve(free));
  });
});
// MiniBrowser writes to the driver's standard error, where it says when WebKit's web process crashed.
const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: ['ignore', 'ignore', 'pipe'] });
let driverLog = '';
driver.stderr.on('data', (chunk) => { driverLog += chunk; });
const webProcessCrashes = () => driverLog.split('WebProcess CRASHED').length - 1;
const base = `http://127.0.0.1:${port}`;

// One WebDriver command: its value, or an error with the driver's message.
async function command(method, route, body) {
  const response = await fetch(base + route, {
    method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`WebDriver ${route}: ${answer.value?.message ?? response.status}`);
  return answer.value;
}

let session = '';
const inSession = (method, route, body) => command(method, `/session/${session}${route}`, body);
const run = (script, ...args) => inSession('POST', '/execute/sync', { script, args });

const screens = {};
for (const name of ['title-text', 'opening', 'menu']) screens[name] = readPng(fs.readFileSync(path.join(referenceDir, `${name}.png`)));
const pictureRect = () => run(`const rect = document.getElementById('canvas').getBoundingClientRect();
  return { x: rect.x, y: rect.y, width: rect.width, height: rect.height };`);
async function shot() {
  const png = readPng(Buffer.from(await inSession('GET', '/screenshot'), 'base64'));
  png.picture = await pictureRect();
  // The screenshot is in device pixels.
  const scale = png.width / (await run('return window.innerWidth;'));
  for (const key of ['x', 'y', 'width', 'height']) png.picture[key] *= scale;
  return png;
}

const waitFor = (what, probe, test, limitMs = WaitMs) =>
  waitUntil(what, probe, test, limitMs, 200, async () => Buffer.from(await inSession('GET', '/screenshot'), 'base64'),
            'webkit-test-failed.png');
async function expectScreen(name, limitMs = WaitMs) {
  const { value, seconds } = await waitFor(`the ${name} screen`, async () => agreement(screens[name], await shot()),
                                           (share) => share >= Enough, limitMs);
  console.log(`webkit: ${name}: ${(value * 100).toFixed(2)}% of the simulator's pixels, after ${seconds.toFixed(1)} s`);
}

// Keys as a keyboard types them (WebDriver's key values: '\uE007' is Enter, '\uE00C' Escape).
async function press(...keys) {
  const actions = keys.flatMap((key) => [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }]);
  await inSession('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
}
// A click of the mouse at x, y of the program's 320x200 picture.
async function clickPicture(x, y) {
  const picture = await pictureRect();
  const at = { x: Math.round(picture.x + (x + 0.5) * picture.width / 320), y: Math.round(picture.y + (y + 0.5) * picture.height / 200) };
  await inSession('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
    { type: 'pointerMove', origin: 'viewport', ...at, duration: 0 }, { type: 'pointerDown', button: 0 },
    { type: 'pause', duration: 80 }, { type: 'pointerUp', button: 0 }] }] });
}
const observed = () => run('return window.observed;');
const saves = () => run('return window.numoraSaves || 0;');
const savedName = () => run(`try { return new TextDecoder().decode(Module.FS.readFile('/save/QIL.NAM')).replace(/\\0+$/, ''); }
  catch (error) { return ''; }`);

// The first start, a visit and a reload, in a new session of MiniBrowser (its storage empty).
async function playVisits() {
  ({ sessionId: session } = await command('POST', '/session', { capabilities: { alwaysMatch: {
    'webkitgtk:browserOptions': { binary: MiniBrowser, args: ['--automation'] } } } }));
  await inSession('POST', '/window/rect', Window);
  console.log(`webkit: ${await run('return navigator.userAgent;')}`);

  await inSession('POST', '/url', { url: server.address });
  await expectScreen('title-text');
  await press(' ');
  await waitFor('the first-run questions', async () => agreement(screens['title-text'], await shot()), (share) => share < 0.9);
  await pause(300);
  await press('n');
  await waitFor('the name field', () => run('return document.activeElement && document.activeElement.id;'), (id) => id === 'answer', 10_000);
  await press('M', 'i', 'a', '\uE007');
  await waitFor('QIL.NAM and QIL.CFG in the browser\'s storage', saves, (count) => count >= 1, 20_000);
  await expectScreen('opening');

  // A visit: Waves from the menu, its first right answer (a click on it), Esc back to the menu.
  await waitFor('the main menu', async () => {
    const share = agreement(screens.menu, await shot());
    if (share < Enough) await clickPicture(160, 190);
    return share;
  }, (share) => share >= Enough, 30_000);
  await clickPicture(160, 40);
  let lastEnter = 0;
  await waitFor('the first Waves problem', async () => {
    const { targets } = await observed();
    if (targets.length === 0 && Date.now() - lastEnter >= 1000) {
      await press('\uE007');
      lastEnter = Date.now();
    }
    return targets;
  }, (targets) => targets.length > 0, 30_000);
  // The holders take a click only once the items have washed up: the right one is clicked each second.
  let lastClick = 0;
  await waitFor('the coin\'s sound after the right answer', async () => {
    const { events, targets } = await observed();
    const right = targets.find((target) => target.right);
    if (right && !events.includes('effect 1') && Date.now() - lastClick >= 1000) {
      await clickPicture(right.x, right.y);
      lastClick = Date.now();
    }
    return events.includes('effect 1');
  }, Boolean, 30_000);
  console.log('webkit: Waves answered right, the coin came');
  // Esc while an answer is awaited (never in the menu, where it would choose Exit), then clicks on the
  // sand take the coin's tally and the rank on to the menu.
  let lastTouch = 0;
  await waitFor('the menu after Esc in Waves', async () => {
    const { targets } = await observed();
    const share = agreement(screens.menu, await shot());
    if (share < Enough && Date.now() - lastTouch >= 1500) {
      if (targets.length > 0) await press('\uE00C');
      else await clickPicture(160, 190);
      lastTouch = Date.now();
    }
    return share;
  }, (share) => share >= Enough, 30_000);
  console.log('webkit: Esc in Waves: back to the menu');
  await waitFor('the end of the saves', () => run('return !Module.numoraStorage.saving;'), Boolean, 10_000);

  await inSession('POST', '/refresh', {});
  await expectScreen('title-text');
  const name = await savedName();
  console.log(`webkit: after the reload QIL.NAM holds ${JSON.stringify(name)}`);
  if (name !== 'Mia\r\n') throw new Error('the name was not kept');
  await press(' ');
  await expectScreen('opening', 10_000);
}

// WebKitGTK's web process has now and then crashed here (an illegal instruction in WebKit's own code,
// under Xvfb's software GL), at no fixed step of the visits, in 4 of 61 runs on one machine: after
// such a crash, as MiniBrowser reports it, the visits are played once more in a new session. Any
// other failure, or a second crash, fails the test.
let status = 1;
try {
  await waitFor('WebKitWebDriver', () => command('GET', '/status').then((value) => value.ready, () => false), Boolean, 20_000);
  try {
    await playVisits();
  } catch (error) {
    await pause(1000);  // MiniBrowser's word of a crash may come after the driver's answer
    if (webProcessCrashes() === 0) throw error;
    console.log(`webkit: WebKit's web process crashed (${error.message}); the visits are played again in a new session`);
    await inSession('DELETE', '').catch(() => {});
    await playVisits();
  }
  status = 0;
} catch (error) {
  console.log(`FAILED: ${error.message}`);
} finally {
  if (session) await inSession('DELETE', '').catch(() => {});
  driver.kill();
  server.close();
}
process.exit(status);
