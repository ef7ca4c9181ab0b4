// The web page in headless Chromium, as a child's first visits: serves the page's folder on a loopback
// port and opens it; the canvas must show the simulator's pictures of the same screens (each pixel of
// the simulator's picture compared with the middle of its place on the page). The first visit answers
// the first-run questions with the keyboard (no lock-out, the name Mia typed into the page's field) and
// waits until the browser's storage has the files; the second, after a reload, must find them: no
// questions, the opening screen at once, then taps on the touch screen lead to the main menu; the
// full-screen button switches the page to full screen and back; Waves is played until its first right
// answer, whose coin must appear as the simulator draws it; + and - change the volumes and Space
// pauses; in Chromium, once the browser plays Waves' song itself, what the page sends to its speakers
// is recorded across the song's hand-back to the game's mixer and its next hand-over (songSeams);
// Alt-X ends the game with the page's closing line and its button to play again, which starts the game
// anew, where Esc leaves Waves for the menu, whose Exit ends it too.
// Then, on a tablet and a phone held both ways, a new profile plays by touch alone (no key event):
// the first-run questions with the page's buttons and field, the name question, Waves to a coin, the
// page's volume, Pause and Menu, and a reload; the picture must keep its 4:3 shape beside or above the
// controls. A browser without WebAssembly gets a sentence, one without Web Audio a note and the game
// without sound, one without full screen no button for it; one without IndexedDB, or whose IndexedDB
// refuses to store, plays with a note that the child's name and settings will not be kept.
// Last, a damaged QIL.DAT in the page's storage (which the program reads before the packed data files)
// must stop the program with its message shown on the page.
//   node page_test.mjs PAGE_DIR REFERENCE_DIR [--cpu SECONDS]
// With --cpu it measures instead of ending the test: the CPU the browser's processes use while the
// menu waits (its song playing), as their user + system time over SECONDS of wall time, in all and by
// kind of process (a Penguins problem and the baseline page over LongWindows times as long).
// REFERENCE_DIR holds the simulator's title-text.png (the text title), opening.png and menu.png (after
// a click at 160,190 on the title), and waves-coin.png, the Waves screen CoinSettleMs after its second
// problem was posed, its first coin turned and left showing its face.
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { agreement, readPng, servePage, waitUntil } from './page_common.mjs';

const [pageDir, referenceDir, cpuOption, cpuSeconds] = process.argv.slice(2);
const server = await servePage(pageDir);
const address = server.address;
const Enough = 0.99;         // of the cells that must agree
const WaitMs = 90_000;       // a first load compiles the WebAssembly
const Viewport = { width: 1280, height: 960 };
// A tablet and a phone, each held both ways: the 4:3 picture must keep its shape at each. The second
// browser's run, which checks the page again rather than the layout, plays two of them.
const TouchScreens = [{ width: 1024, height: 768 }, { width: 768, height: 1024 }, { width: 390, height: 844 },
                      { width: 844, height: 390 }];
const ShapeTolerance = 0.01;
const CoinSettleMs = 300;    // after the next problem is posed
const MenuIdleSeconds = 30;  // the main menu's idle timer starts the attract loop
// Headless Chromium's GPU process runs the canvas work queued by a changing picture in bursts tens of
// seconds apart, each a few tenths of a second of CPU: a window of a Penguins problem holds none, one
// or two of them. It and the baseline page it is set against are measured over this many windows'
// time.
const LongWindows = 3;
const longWindowSeconds = Number(cpuSeconds) * LongWindows;
const CoinBox = { left: 0, top: 182, right: 20, bottom: 199 };  // the first coin, bottom left of the beach


// NUMORA_BROWSER=firefox plays the page in Debian's Firefox ESR instead of Chromium, its touch events on.
const inFirefox = process.env.NUMORA_BROWSER === 'firefox';
const browser = await puppeteer.launch(inFirefox ? {
  browser: 'firefox',
  executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
  headless: true,
  extraPrefsFirefox: { 'dom.w3c_touch_events.enabled': 1 },
} : {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
console.log(`browser: ${await browser.version()}`);
// The play keys as each browser's driver types them: Chromium's by the keys pressed (Shift and = for +),
// Firefox's by the characters.
const PlayKeys = inFirefox ? { louder: ['+'], softer: ['-'], pause: [' '] }
                           : { louder: ['Shift', 'Equal'], softer: ['Minus'], pause: ['Space'] };
// The page every helper below acts on: the keyboard-and-mouse visits first, then each touch screen's.
let page;
// A page that logs what the game prints, at the viewport's size, told what the program does: the answers
// open to the child and its events. It counts the key events it sees.
async function openPage(on, viewport, touchOnly = false) {
  const opened = await on.newPage();
  opened.on('console', (message) => console.log(`page: ${message.text()}`));
  opened.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await opened.setViewport({ ...viewport, deviceScaleFactor: 1, hasTouch: true, isMobile: touchOnly && !inFirefox });
  await opened.evaluateOnNewDocument(() => {
    window.observed = { targets: [], events: [], keyEvents: 0 };
    // What the page sends to its speakers can be recorded (startTap): everything connected to an audio
    // context's output is connected to the recorder as well, while it records.
    const tap = window.observedAudio = { sources: new Set(), recorder: null, chunks: [] };
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...more) {
      if (target instanceof AudioDestinationNode) {
        tap.sources.add(this);
        if (tap.recorder) connect.call(this, tap.recorder);
      }
      return connect.call(this, target, ...more);
    };
    const disconnect = AudioNode.prototype.disconnect;
    AudioNode.prototype.disconnect = function (...what) {
      if (what.length === 0 || what[0] instanceof AudioDestinationNode) tap.sources.delete(this);
      return disconnect.apply(this, what);
    };
    window.startTap = (audio) => {
      tap.recorder = audio.createScriptProcessor(4096, 2, 2);
      tap.recorder.onaudioprocess = (event) => tap.chunks.push(Float32Array.from(event.inputBuffer.getChannelData(0)));
      connect.call(tap.recorder, audio.destination);
      tap.sources.forEach((source) => { try { connect.call(source, tap.recorder); } catch (error) { /* gone */ } });
    };
    ['keydown', 'keyup', 'keypress'].forEach((name) => window.addEventListener(name, () => { window.observed.keyEvents++; }, true));
    window.Module = {
      numoraObserver: {
        answersOpen: (targets) => { window.observed.targets = targets; },
        answersClosed: () => { window.observed.targets = []; },
        traceEvent: (event) => { window.observed.events.push(event); },
      },
    };
  });
  return opened;
}
page = await openPage(browser, Viewport);
const screens = {};
for (const name of ['title-text', 'opening', 'menu', 'waves-coin']) screens[name] = readPng(fs.readFileSync(path.join(referenceDir, `${name}.png`)));
// Where the picture is on the page: the canvas, which the page keeps in the picture's shape.
const pictureRect = (on = page) => on.evaluate(() => {
  const rect = document.getElementById('canvas').getBoundingClientRect();
  return { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
});
const shot = async (on = page) => {
  const png = readPng(Buffer.from(await on.screenshot({ type: 'png' })));
  png.picture = await pictureRect(on);
  return png;
};
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until test(value of probe) holds; fails with what it waited for.
const waitFor = (what, probe, test, limitMs = WaitMs) =>
  waitUntil(what, probe, test, limitMs, 100, () => page.screenshot({ type: 'png' }), 'page-test-failed.png');

// A phone shows the picture less than twice its size, filtered down from twice: the edges of its
// pixels blend, and the thin strokes of the text screen in part.
const EnoughOnAPhone = 0.9;
const PhonePictureWidth = 640;
const enoughAt = async (on = page) => ((await pictureRect(on)).width >= PhonePictureWidth ? Enough : EnoughOnAPhone);
async function expectScreen(name, limitMs, on = page) {
  const reference = screens[name];
  const needed = await enoughAt(on);
  const { value, seconds } = await waitFor(`the ${name} screen`, async () => agreement(reference, await shot(on)),
                                           (share) => share >= needed, limitMs);
  console.log(`${name}: ${(value * 100).toFixed(2)}% of the simulator's ${reference.width}x${reference.height} ` +
              `pixels shown on the page (${needed * 100}% needed), after ${seconds.toFixed(1)} s`);
}

// Where x, y of the program's 320x200 picture is on the page.
async function onPage(x, y) {
  const picture = await pictureRect();
  return [picture.x + (x + 0.5) * picture.width / 320, picture.y + (y + 0.5) * picture.height / 200];
}
const clickPicture = async (x, y) => page.mouse.click(...await onPage(x, y));
const tapPicture = async (x, y) => page.touchscreen.tap(...await onPage(x, y));
const observedEvents = () => page.evaluate(() => window.observed.events);

const pageMessage = () => page.evaluate(() =>
  getComputedStyle(document.getElementById('message')).display === 'none' ? ''
    : document.getElementById('message-text').textContent);

const saves = () => page.evaluate(() => window.numoraSaves || 0);
const savedName = () => page.evaluate(() => {
  try {
    return new TextDecoder().decode(Module.FS.readFile('/save/QIL.NAM'));
  } catch (error) {
    return '';
  }
});

// The CPU time in seconds of the browser and every process under it, in all and by the kind of
// process (the browser itself, a renderer, the GPU process, a utility by its service: the audio's, the
// network's, ...), so that a window's share can be told from the browser's own work beside the page.
function browserCpuSeconds(browserPid) {
  const processes = fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map((pid) => {
    try {
      // The fields after the command's name, which may hold spaces: state, ppid, ... utime (12th), stime.
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      return { pid: Number(pid), parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
    } catch (error) {
      return null;
    }
  }).filter(Boolean);
  const ours = new Set([browserPid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const entry of processes) {
      if (!ours.has(entry.pid) && ours.has(entry.parent)) {
        ours.add(entry.pid);
        grown = true;
      }
    }
  }
  const byKind = new Map();
  for (const entry of processes.filter((candidate) => ours.has(candidate.pid))) {
    const kind = processKind(entry.pid);
    byKind.set(kind, (byKind.get(kind) || 0) + entry.ticks / 100);
  }
  return { seconds: [...byKind.values()].reduce((sum, spent) => sum + spent, 0), byKind };
}

// A Chromium process's kind from its command line: "renderer", "gpu-process", "utility AudioService".
function processKind(pid) {
  let command = '';
  try {
    command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
  } catch (error) {
    return 'gone';
  }
  const type = command.match(/--type=([\w-]+)/);
  if (!type) return 'browser';
  const service = command.match(/--utility-sub-type=([\w.]+)/);
  return service ? `${type[1]} ${service[1].split('.').pop()}` : type[1];
}

// Touches (click or tap) on the sand below the pictures until the menu shows: they take the opening
// and the title on to the menu, and do nothing there.
async function goToMenu(touch) {
  const needed = await enoughAt();
  await waitFor('the main menu', async () => {
    const share = agreement(screens.menu, await shot());
    if (share < needed) await touch(160, 190);
    return share;
  }, (share) => share >= needed, 30_000);
  await expectScreen('menu', 5_000);
}

// Clicks an area's portrait in the menu and closes its instructions until its first problem opens:
// Enter, or with touch alone a tap on the picture's foot (no answer there), each second. With touch
// alone the name question may come first (asked): the name is given in the page's field.
async function enterArea(x, y, what, touch = false, asked = '') {
  await (touch ? tapPicture : clickPicture)(x, y);
  if (asked) await answerInField(asked);
  let lastEnter = Date.now();
  await waitFor(what, async () => {
    const open = await page.evaluate(() => window.observed.targets);
    if (open.length === 0 && Date.now() - lastEnter >= 1000) {
      if (touch) await tapPicture(160, 196);
      else await page.keyboard.press('Enter');
      lastEnter = Date.now();
    }
    return open;
  }, (open) => open.length > 0, 30_000);
}

const enterWaves = (touch = false, asked = '') => enterArea(160, 40, 'the first Waves problem', touch, asked);
const enterPenguins = () => enterArea(55, 110, 'the first Penguins problem');

// Touches the right holder each second (the holders take a touch only once the items have washed up)
// until the coin's sound; returns the problem and where it touched.
async function answerWavesUntilCoin(touch) {
  const problem = (await observedEvents()).findLast((event) => event.startsWith('waves count'));
  let lastTouch = 0, touched = '';
  await waitFor('the coin\'s sound after the right answer', async () => {
    const events = await observedEvents();
    if (!events.includes('effect 1') && Date.now() - lastTouch >= 1000) {
      const right = (await page.evaluate(() => window.observed.targets)).find((target) => target.right);
      if (right) {
        await (touch ? tapPicture : clickPicture)(right.x, right.y);
        touched = `${right.x},${right.y}`;
      }
      lastTouch = Date.now();
    }
    return events;
  }, (events) => events.includes('effect 1'), 30_000);
  return `${problem}; the right holder ${touch ? 'tapped' : 'clicked'} at ${touched}, the coin's sound played`;
}

// The page's question shows a part (#yes-or-no or #line) to answer with.
const questionShows = (part) => waitFor(`the page's ${part} for the question`,
  () => page.evaluate((selector) => {
    const element = document.querySelector(selector);
    return getComputedStyle(document.getElementById('question')).display !== 'none' && !element.hidden;
  }, part), (shown) => shown, 20_000);
// A name given as a tablet's own keyboard gives it: the field filled without key events, then OK tapped.
async function answerInField(name) {
  await questionShows('#line');
  await page.tap('#answer');
  await page.$eval('#answer', (field, value) => {
    field.value = value;
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }, name);
  await page.tap('#line button[type=submit]');
  await waitFor('the question answered', () => page.evaluate(() => getComputedStyle(document.getElementById('question')).display),
                (display) => display === 'none', 10_000);
}

// The picture keeps its 4:3 shape, stays on the screen, and the controls stand beside it or below it,
// never over it; a portrait screen shows it at full width.
async function checkShape(viewport) {
  const [picture, controls] = await page.evaluate(() => ['canvas', 'controls'].map((id) => {
    const rect = document.getElementById(id).getBoundingClientRect();
    return { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
  }));
  const shape = picture.width / picture.height;
  const where = `${viewport.width}x${viewport.height}`;
  if (Math.abs(shape / (4 / 3) - 1) > ShapeTolerance) throw new Error(`${where}: the picture's shape is ${shape.toFixed(3)}`);
  if (picture.x < 0 || picture.y < 0 || picture.x + picture.width > viewport.width + 0.5 || picture.y + picture.height > viewport.height + 0.5)
    throw new Error(`${where}: the picture leaves the screen`);
  const overlap = picture.x < controls.x + controls.width && controls.x < picture.x + picture.width &&
                  picture.y < controls.y + controls.height && controls.y < picture.y + picture.height;
  if (overlap) throw new Error(`${where}: the controls stand over the picture`);
  if (viewport.height > viewport.width && Math.abs(picture.width - viewport.width) > 1)
    throw new Error(`${where}: a portrait screen shows the picture ${picture.width} wide`);
  return `${where}: the picture ${picture.width}x${picture.height} (shape ${shape.toFixed(4)}), ` +
         `the controls ${controls.y >= picture.y + picture.height ? 'below' : 'beside'} it`;
}

// Plays in a page of a new browser profile (its storage empty) at the viewport's size, as the page
// every helper acts on (play is given the profile); then closes the profile and goes back to the
// keyboard's page.
async function inNewProfile(viewport, touchOnly, play) {
  const profile = await browser.createBrowserContext();
  const keyboardPage = page;
  page = await openPage(profile, viewport, touchOnly);
  try {
    await play(profile);
  } finally {
    await profile.close();
    page = keyboardPage;
  }
}

// A family with only a tablet or a phone: a new profile, touch alone (not one key event), from the first
// start to the first coin in Waves, the page's Pause and Menu, and a reload. Half of the screens give the
// name at the first-run questions, the others skip it there and give it at the name question before Waves.
async function playByTouch(viewport, nameAtFirstRun) {
  await inNewProfile(viewport, true, async () => {
    await page.goto(address);
    await expectScreen('title-text');
    console.log(await checkShape(viewport));
    await tapPicture(160, 100);
    await questionShows('#yes-or-no');
    await page.tap('#yes-or-no button[data-key="110"]');
    if (nameAtFirstRun) {
      await answerInField('mia');
    } else {
      await questionShows('#line');
      await page.tap('#skip');
    }
    await waitFor('QIL.CFG in the browser\'s storage', saves, (count) => count >= 1);
    await goToMenu(tapPicture);
    await enterWaves(true, nameAtFirstRun ? '' : 'Lu');
    console.log(`Waves by touch: ${await answerWavesUntilCoin(true)}`);
    // During the cheer the keys wait: the controls are tried once the next problem is posed.
    await waitFor('the second Waves problem', observedEvents,
                  (events) => events.filter((event) => event.startsWith('waves count')).length >= 2, 20_000);
    const [music, voice] = await lastVolumes();
    await expectVolumes('#louder', [music + 1, voice + 1]);
    await expectVolumes('#pause', [0, 0]);
    await expectVolumes('#pause', [music + 1, voice + 1]);
    await expectVolumes('#softer', [music, voice]);
    let lastMenu = 0;
    await waitFor('Waves left by the page\'s Menu', async () => {
      const open = await page.evaluate(() => window.observed.targets.length);
      if (open > 0 && Date.now() - lastMenu >= 1500) {
        await page.tap('#menu');
        lastMenu = Date.now();
      }
      return open;
    }, (open) => open === 0, 15_000);
    // The coin's tally and the rank, then the menu.
    await goToMenu(tapPicture);
    const menuShown = await page.evaluate(() => !document.getElementById('menu').hidden);
    if (menuShown) throw new Error('the page offers Menu in the main menu, where Esc ends the game');
    await waitFor('the end of the saves', () => page.evaluate(() => !Module.numoraStorage.saving), (done) => done);

    await page.reload();
    await expectScreen('title-text');
    await tapPicture(160, 100);
    await expectScreen('opening', 10_000);
    const name = (await savedName()).replace(/\0+$/, '');
    if (nameAtFirstRun && name !== 'Mia\r\n') throw new Error(`QIL.NAM holds ${JSON.stringify(name)}`);
    const keyEvents = await page.evaluate(() => window.observed.keyEvents);
    if (keyEvents !== 0) throw new Error(`${keyEvents} key events reached the page`);
    console.log(`${viewport.width}x${viewport.height}: played by touch alone; after the reload no questions` +
                (nameAtFirstRun ? `, QIL.NAM ${JSON.stringify(name)}` : ''));
  });
}

// The volumes (music, voice) of the last "volumes" event.
async function lastVolumes() {
  const line = (await observedEvents()).findLast((event) => event.startsWith('volumes '));
  return line.split(' ').slice(1).map(Number);
}

// Presses keys as a keyboard does, or a control of the page, until the volumes
// change (a key that comes while the waves wash the items in is dropped with the keyboard's buffer);
// fails unless the first new volumes are the expected ones.
async function expectVolumes(keys, expected) {
  const what = typeof keys === 'string' ? `the page's ${keys}` : keys.join('+');
  for (let attempt = 0; attempt < 10; attempt++) {
    const before = (await observedEvents()).length;
    if (typeof keys === 'string') {
      await page.tap(keys);
    } else {
      for (const key of keys) await page.keyboard.down(key);
      for (const key of [...keys].reverse()) await page.keyboard.up(key);
    }
    const started = Date.now();
    while (Date.now() - started < 1500) {
      const change = (await observedEvents()).slice(before).find((event) => event.startsWith('volumes '));
      if (change) {
        if (change !== `volumes ${expected.join(' ')}`) throw new Error(`${what}: ${change}, expected ${expected.join(' ')}`);
        return;
      }
      await pause(100);
    }
  }
  throw new Error(`${what} changed no volume in 15 s`);
}

// Whether the browser plays the game's song itself (song-player.js).
const songPlayed = () => page.evaluate(() => Boolean(Module.numoraSongPlayer.playing));

// While a song plays alone the browser plays its recording and the game's mixer rests; a volume key
// gives the song back to the mixer, which hands it over again once it has been alone for 2 s. What the
// page sent to its speakers across both seams must be the song going on: each block of 1024 frames
// its recording from one place on, at one gain. Buffers of the mixer's played again would show as the
// music going back, a gap as a silent block, the song played twice as a doubled gain, a cut as a block
// that matches nothing. A seam may move the music on by where the browser reports a buffer (a few
// render quanta at most), its crossfade then mixing two copies a few milliseconds apart. The browser
// places buffers to a render quantum (128 frames), the recorder's own among them: a step of one
// quantum back, which no replayed buffer makes, is let pass, and a step of a quantum may come and go
// between the seams.
async function songSeams() {
  await waitFor('the song played by the browser', songPlayed, (playing) => playing, 90_000);
  await page.evaluate(() => window.startTap(Module.SDL2.audioContext));
  await pause(1000);
  const [music, voice] = await lastVolumes();
  await expectVolumes(PlayKeys.softer, [music - 1, voice - 1]);
  await waitFor('the song given back to the mixer', songPlayed, (playing) => !playing, 5_000);
  await waitFor('the song handed over again', songPlayed, (playing) => playing, 20_000);
  await pause(1000);
  const blocks = await page.evaluate(() => {
    const tap = window.observedAudio;
    tap.recorder.disconnect();
    const heard = new Float32Array(tap.chunks.reduce((sum, chunk) => sum + chunk.length, 0));
    tap.chunks.reduce((at, chunk) => { heard.set(chunk, at); return at + chunk.length; }, 0);
    const song = Module.numoraSongPlayer.recording.getChannelData(0);
    const songAt = (frame) => song[((frame % song.length) + song.length) % song.length];
    const Block = 1024, Reach = 4096;
    const match = (start, lag) => {
      let dot = 0, energy = 0, heardEnergy = 0;
      for (let i = start; i < start + Block; i++) {
        const v = songAt(lag + i);
        dot += heard[i] * v;
        energy += v * v;
        heardEnergy += heard[i] * heard[i];
      }
      const corr = energy > 0 && heardEnergy > 0 ? dot / Math.sqrt(energy * heardEnergy) : 0;
      return { lag, corr, gain: energy > 0 ? dot / energy : 0, energy, heardEnergy };
    };
    // Where the song was as the recording began: its first loud block, looked for through the song.
    let first = 0;
    while (first + Block < heard.length && heard.subarray(first, first + Block).reduce((sum, v) => sum + v * v, 0) < 1) first += Block;
    let lag = 0, best = -1;
    for (let offset = 0; offset < song.length; offset++) {
      let dot = 0, energy = 0;
      for (let i = 0; i < Block; i += 4) {
        const v = song[(offset + i) % song.length];
        dot += heard[first + i] * v;
        energy += v * v;
      }
      const score = energy > 0 ? dot / Math.sqrt(energy) : 0;
      if (score > best) [best, lag] = [score, offset - first];
    }
    const blocks = [], firstLag = lag;
    for (let start = first; start + Block <= heard.length; start += Block) {
      let found = match(start, lag);
      if (found.corr < 0.999) {
        for (let near = lag - Reach; near <= lag + Reach; near++) {
          const tried = match(start, near);
          if (tried.corr > found.corr) found = tried;
        }
      }
      if (found.energy < 0.5) continue;  // too quiet a stretch of the song to judge
      if (found.corr >= 0.99) lag = found.lag;
      blocks.push({ at: start, lag: found.lag - firstLag, corr: found.corr, gain: found.gain, energy: found.energy,
                    heardEnergy: found.heardEnergy });
    }
    return blocks;
  });
  if (process.env.SEAMS) fs.writeFileSync(process.env.SEAMS, JSON.stringify(blocks));
  // Blocks with the Waves' own sounds over the music match the song less: only the others are judged
  // for where the song is and its gain; silence shows in any block.
  const good = blocks.filter((block) => block.corr >= 0.99);
  const gains = good.map((block) => block.gain).sort((a, b) => a - b);
  const typical = gains[Math.floor(gains.length / 2)];
  const steps = good.slice(1).map((block, i) => ({ at: block.at, by: block.lag - good[i].lag })).filter((step) => step.by !== 0);
  const [low, high] = [gains[0] / typical, gains[gains.length - 1] / typical];
  const quietest = Math.min(...blocks.map((block) => block.heardEnergy / (block.energy * typical * typical)));
  console.log(`the song's seams: ${blocks.length} blocks of 1024 frames, ${good.length} the song alone; the music moved ` +
              `${steps.map((step) => `${step.by > 0 ? '+' : ''}${step.by} frames at frame ${step.at}`).join(', ') || 'on without a step'}; ` +
              `its gain from ${low.toFixed(2)} to ${high.toFixed(2)} of its usual; the quietest block ${(quietest * 100).toFixed(0)}% ` +
              'of the song\'s energy');
  const RenderQuantum = 128;
  if (steps.some((step) => step.by < -RenderQuantum || step.by > 1024) || steps.length > 4)
    throw new Error('the song went back, or skipped, at a seam');
  if (low < 0.6 || high > 1.4 || quietest < 0.1) throw new Error('the song fell silent, or played twice, at a seam');
  await expectVolumes(PlayKeys.louder, [music, voice]);
}

// A browser without IndexedDB, and one that refuses to store (a private window, a full disk).
const StorageRefusals = [
  ['without IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { get: () => undefined }); }],
  ['with IndexedDB refusing writes', () => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  }],
];
// The game plays all the same, from the first-run questions to the opening screen, and the page says
// once that the child's name and settings will not be kept.
async function playWithoutStorage(what, withoutStorage) {
  await inNewProfile(Viewport, false, async () => {
    await page.evaluateOnNewDocument(withoutStorage);
    await page.goto(address);
    const hideNote = () => page.evaluate(() => { document.getElementById('note').style.display = 'none'; });
    await waitFor('the game running', () => page.evaluate(() => Boolean(Module.calledRun)), (running) => running);
    await hideNote();
    await expectScreen('title-text');
    await page.keyboard.press(' ');
    await questionShows('#yes-or-no');
    await page.keyboard.type('n');
    await questionShows('#line');
    await page.keyboard.type('Ann');
    await page.keyboard.press('Enter');
    const { value: note } = await waitFor(`the note ${what}`, () => page.evaluate(() => document.getElementById('note').textContent),
                                          (text) => text.includes('will not keep'), 10_000);
    await hideNote();
    await expectScreen('opening', 10_000);
    const notes = note.split('will not keep').length - 1;
    console.log(`${what}: the game plays and the page notes ${JSON.stringify(note)}`);
    if (notes !== 1) throw new Error(`the note about the storage stands ${notes} times`);
  });
}

// With the server gone, the page starts from the files its service worker keeps, manifest and icons too.
async function offlineStart() {
  await waitFor('the page\'s files kept for offline starts', () => page.evaluate(async () =>
    Boolean((await navigator.serviceWorker.ready).active) && (await caches.keys()).some((name) => name.startsWith('numora-'))),
    (ready) => ready, 30_000);
  server.setDown(true);
  try {
    await page.reload();
    await expectScreen('title-text');
    const app = await page.evaluate(async () => {
      const manifest = await (await fetch('manifest.webmanifest')).json();
      const icons = await Promise.all(manifest.icons.map(async (icon) => `${icon.sizes} ${(await fetch(icon.src)).ok}`));
      return `${manifest.name}, ${manifest.display}, ${manifest.orientation}, icons ${icons.join(', ')}`;
    });
    console.log(`offline: the page started from its kept files; the manifest: ${app}`);
    if (!/^Brinwick Numora, fullscreen, landscape, icons 192x192 true, 512x512 true, any true$/.test(app))
      throw new Error('the manifest or its icons are not what an installed app needs');
  } finally {
    server.setDown(false);
  }
}

// A second tab says the game is open in another and offers to play there; asked to, the first ends
// after saving and says where the game went, and the second plays.
async function secondTab() {
  await page.keyboard.press(' ');
  await expectScreen('opening', 10_000);
  const savesBefore = await saves();
  const other = await browser.newPage();
  await other.setViewport({ ...Viewport, deviceScaleFactor: 1 });
  try {
    await other.goto(address);
    const messageOf = (on) => on.evaluate(() => getComputedStyle(document.getElementById('message')).display === 'none' ? ''
      : `${document.getElementById('message-text').textContent} [${document.getElementById('again').textContent}]`);
    const { value: offered } = await waitFor('the second tab\'s offer', () => messageOf(other),
                                             (text) => text.includes('another tab'), 20_000);
    await other.click('#again');
    const { value: left } = await waitFor('the first tab leaving', () => messageOf(page), (text) => text.includes('another tab'), 10_000);
    await expectScreen('title-text', WaitMs, other);
    const ended = await page.evaluate(() => window.numoraStatus);
    console.log(`second tab: it said ${JSON.stringify(offered)}; asked, the first ended (${ended}, ${await saves() - savesBefore} ` +
                `saves) saying ${JSON.stringify(left)} and the second plays`);
    if (ended !== 0 || await saves() <= savesBefore) throw new Error('the first tab did not save and end');
  } finally {
    await other.close();
  }
}

// A newer build on the server: the open page goes on with the build it started with while the newer
// one's files are fetched in the background; the next start, once every tab of the page has closed,
// plays the newer build, and the older build's kept files are gone. The page that started anew is
// then the page every helper acts on.
async function newBuildAtNextStart() {
  const buildOf = () => page.evaluate(() => document.querySelector('meta[name="numora-build"]')?.content ?? 'first');
  const keptBuilds = () => page.evaluate(async () =>
    (await caches.keys()).filter((name) => name.startsWith('numora-')).sort().join(', '));
  const keptBefore = await keptBuilds();
  server.setBuild('next');
  await page.evaluate(async () => { await (await navigator.serviceWorker.getRegistration()).update(); });
  await waitFor('the newer build fetched in the background', () => page.evaluate(async () =>
    Boolean((await navigator.serviceWorker.getRegistration()).waiting)), (waiting) => waiting, 30_000);
  const keptMeanwhile = await keptBuilds(), playedMeanwhile = await buildOf();
  await page.close();
  page = await openPage(browser, Viewport);
  await page.goto(address);
  await expectScreen('title-text');
  const startedWith = await buildOf();
  const { value: keptAfter } = await waitFor('the older build\'s files removed', keptBuilds,
                                             (kept) => kept !== keptMeanwhile, 10_000);
  console.log(`new build: kept ${keptBefore}; with the newer fetched, ${keptMeanwhile}, the open page still the ` +
              `${playedMeanwhile} build; the next start played the ${startedWith} build and kept ${keptAfter}`);
  if (playedMeanwhile !== 'first' || startedWith !== 'next' || keptAfter !== `${keptBefore}-next` ||
      keptMeanwhile !== `${keptBefore}, ${keptBefore}-next`)
    throw new Error('a newer build is not fetched in the background and played at the next start alone');
}

// From the text title, the first-run questions answered with the keyboard: no lock-out, the name Mia
// typed into the page's field.
async function answerFirstRunByKeys() {
  await page.keyboard.press(' ');
  await waitFor('the first-run questions', async () => agreement(screens['title-text'], await shot()), (share) => share < 0.9);
  await pause(300);
  await page.keyboard.type('n');
  await pause(300);
  await page.keyboard.type('Mia', { delay: 50 });
  await page.keyboard.press('Enter');
}

// A tab closed in front gives the program no turn after it is hidden: the volumes a child changed with
// + are kept all the same, read again by the profile's next page.
const closedInFront = () => inNewProfile(Viewport, false, async (profile) => {
  await page.goto(address);
  await expectScreen('title-text');
  await answerFirstRunByKeys();
  await expectScreen('opening');
  await goToMenu(clickPicture);
  await enterWaves();
  const [music, voice] = await lastVolumes();
  await expectVolumes(PlayKeys.louder, [music + 1, voice + 1]);
  await page.close();
  const next = await profile.newPage();
  await next.goto(address);
  const { value: stored } = await waitFor('QIL.CFG in the next page', () => next.evaluate(() => {
    try {
      return Array.from(Module.FS.readFile('/save/QIL.CFG').subarray(1, 3)).join(' ');
    } catch (error) {
      return '';
    }
  }), (volumes) => volumes !== '', 30_000);
  console.log(`closed in front: the next page read the volumes ${stored} from QIL.CFG, changed from ${music} ${voice}`);
  if (stored !== `${music + 1} ${voice + 1}`) throw new Error('the volumes changed before the tab was closed were lost');
});

// With the grown-ups' gate on, + and - are the grown-ups': an area shows Menu and Pause but no - and +
// buttons. The household file is put in the storage as a grown-up's page would leave it.
const gateHidesTheVolumeButtons = () => inNewProfile(Viewport, false, async () => {
  await page.goto(address);
  await expectScreen('title-text');
  await page.evaluate(() => {
    Module.FS.writeFile('/save/QIL.CFG', new Uint8Array([0, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]));
    Module.FS.writeFile('/save/household.txt', 'numora-household 1\nchild\t1\tMia\ngate\ton\n');
    Module.numoraStorage.save();
  });
  await waitFor('the household saved', () => page.evaluate(() => !Module.numoraStorage.saving), (done) => done);
  await page.reload();
  await expectScreen('title-text');
  await page.keyboard.press(' ');
  await expectScreen('opening', 10_000);
  await goToMenu(clickPicture);
  await clickPicture(160, 40);
  await pause(2500);  // Who is playing? fades in
  await enterArea(67, 55, 'the first Waves problem');
  const shown = await page.evaluate(() => ['menu', 'pause', 'softer', 'louder'].filter((id) => !document.getElementById(id).hidden));
  console.log(`gate: an area shows ${shown.join(', ')}`);
  if (shown.join(' ') !== 'menu pause') throw new Error('with the gate on an area must show Menu and Pause only');
});

// The child's files packed as one file, refused when damaged, and loaded into a new profile, which then
// starts with the child's name and no first-run questions.
async function filesCarriedToAnotherDevice() {
  const archive = await page.evaluate(() => Array.from(numoraFolderFile.pack()));
  const names = await page.evaluate((bytes) => numoraFolderFile.unpack(new Uint8Array(bytes)).map((file) => file.name), archive);
  const refused = await page.evaluate((bytes) => {
    const damaged = new Uint8Array(bytes);
    damaged[600] ^= 1;
    damaged[20] ^= 1;
    try {
      numoraFolderFile.unpack(damaged);
      return '';
    } catch (error) {
      return error.message;
    }
  }, archive);
  console.log(`files: packed ${names.join(', ')} (${archive.length} bytes); a damaged copy: ${JSON.stringify(refused)}`);
  if (!names.includes('QIL.CFG') || !names.includes('QIL.NAM') || !refused.includes('damaged'))
    throw new Error('the packed files are not the folder\'s, or a damaged copy was taken');
  await inNewProfile(Viewport, false, async () => {
    await page.goto(address);
    await expectScreen('title-text');
    const reloaded = page.waitForNavigation({ timeout: WaitMs });
    await page.evaluate((bytes) => new Promise((resolve, reject) => numoraFolderFile.load(
      new File([new Uint8Array(bytes)], 'numora-files.tar'), (error) => (error ? reject(error) : resolve()))), archive);
    await reloaded;
    await expectScreen('title-text');
    await page.keyboard.press(' ');
    await expectScreen('opening', 10_000);
    const name = (await savedName()).replace(/\0+$/, '');
    console.log(`files: loaded into a new profile, which starts without questions, QIL.NAM ${JSON.stringify(name)}`);
    if (name !== 'Mia\r\n') throw new Error('the loaded files are not the child\'s');
  });
}

// A page of our own to compare the game's with: a still 640x480 canvas and a looped buffer of noise
// through Web Audio, started by a key as the game's sound is.
const BaselinePage = `<!doctype html><canvas id="still" width="640" height="480"></canvas><script>
  const still = document.getElementById('still').getContext('2d');
  still.fillStyle = '#2c8ce0';
  still.fillRect(0, 0, 640, 480);
  document.addEventListener('keydown', () => {
    const audio = new AudioContext(), noise = audio.createBuffer(2, audio.sampleRate * 2, audio.sampleRate);
    for (let channel = 0; channel < 2; channel++) noise.getChannelData(channel).forEach((_, i, samples) => { samples[i] = Math.random() * 0.2 - 0.1; });
    const source = audio.createBufferSource();
    source.buffer = noise;
    source.loop = true;
    source.connect(audio.destination);
    source.start();
    window.running = () => audio.state;
  }, { once: true });
</script>`;

// The names of the song recordings the page keeps in the browser's storage.
const keptSongs = () => page.evaluate(() => new Promise((resolve) => {
  const opening = indexedDB.open('numora-songs', 1);
  opening.onsuccess = () => {
    const keys = opening.result.transaction('recordings').objectStore('recordings').getAllKeys();
    keys.onsuccess = () => resolve(keys.result);
    keys.onerror = () => resolve([]);
  };
  opening.onerror = () => resolve([]);
}));

// The CPU share of the browser's processes over cpuSeconds of wall time (or the seconds given).
async function measure(what, seconds = Number(cpuSeconds)) {
  const pid = browser.process().pid;
  const before = browserCpuSeconds(pid);
  await pause(seconds * 1000);
  const after = browserCpuSeconds(pid);
  const share = (after.seconds - before.seconds) / seconds;
  const over = seconds === Number(cpuSeconds) ? '' : ` (over ${seconds.toFixed(1)} s)`;
  const kinds = [...after.byKind].map(([kind, spent]) => [kind, (spent - (before.byKind.get(kind) || 0)) / seconds])
    .filter(([, kindShare]) => kindShare >= 0.0005).sort((a, b) => b[1] - a[1]);
  console.log(`CPU of the browser's processes ${what}: ${(share * 100).toFixed(1)}% of one core${over} ` +
              `(${kinds.map(([kind, kindShare]) => `${kind} ${(kindShare * 100).toFixed(1)}%`).join(', ')})`);
  return share;
}

// The baseline page's share, measured on its own (no tab of the game open).
async function measureBaseline(when) {
  const baseline = await browser.newPage();
  await baseline.setContent(BaselinePage);
  await baseline.keyboard.press('Space');
  await waitFor('the baseline\'s noise', () => baseline.evaluate(() => (window.running ? window.running() : 'none')),
                (state) => state === 'running', 5_000);
  await pause(3000);
  const share = await measure(`with the baseline page (a still canvas, looped noise), ${when}`, longWindowSeconds);
  await baseline.close();
  return share;
}

// The CPU of the browser's processes over cpuSeconds each (LongWindows times as long for a Penguins
// problem and the baseline page): the game's menu with its song and a Penguins problem, first as a
// new browser's, each song synthesised as it plays, then again after a reload, the songs played from
// the recordings the page keeps (the menu once the browser plays its song); the pause box and the
// hidden page; then (the game's tab closed) the baseline page again, and the ratios against the mean
// of its two measures (the first taken before the game's page opened: a machine's load drifts); last,
// the time from the start of the load to the first picture in a new profile over a throttled network
// (1.6 Mbit/s, 150 ms), the page's files sent gzipped.
async function measureCost(baselineBefore) {
  const menuFirst = await measure('while the menu waits with its song, synthesised');
  await enterPenguins();
  const penguinsFirst = await measure('through a Penguins problem, its song synthesised', longWindowSeconds);
  // A song is recorded whole once it has played through (the menu's over several visits: its idle timer
  // ends each after 30 s), and kept when the next song starts.
  for (let round = 0; (await keptSongs()).length < 2; round++) {
    if (round === 6) throw new Error(`the songs' recordings were not kept (kept: ${await keptSongs()})`);
    await pause(25_000);
    await page.keyboard.press('Escape');
    await expectScreen('menu', 10_000);
    await pause(25_000);
    await enterPenguins();
  }
  console.log(`kept in the browser's storage: ${(await keptSongs()).join(', ')}`);
  await page.reload();
  await expectScreen('title-text');
  await page.keyboard.press(' ');
  await expectScreen('opening', 10_000);
  await goToMenu(clickPicture);
  const menuShown = Date.now();
  // A song that plays alone is played by the browser itself while the game's mixer rests.
  const songPlayer = async () => ((await songPlayed()) ? 'the browser' : 'the game\'s mixer');
  await waitFor('the menu\'s song played by the browser', songPlayed, (playing) => playing, 15_000);
  // The window ends before the menu's idle timer (30 s) starts the attract loop, and Penguins is
  // chosen in the menu.
  const menuSeconds = Math.min(Number(cpuSeconds), MenuIdleSeconds - 3 - (Date.now() - menuShown) / 1000);
  const menu = await measure('while the menu waits with its song, played from its recording', menuSeconds);
  console.log(`the menu's song was played by ${await songPlayer()}`);
  await enterPenguins();
  const penguins = await measure('through a Penguins problem, its song played from its recording', longWindowSeconds);
  console.log(`the Penguins song was played by ${await songPlayer()}`);
  await expectVolumes(PlayKeys.pause, [0, 0]);
  await pause(3000);
  await measure('under the pause box');
  // Told it is hidden as another tab in front would (its timers not slowed as a real hidden tab's are).
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await pause(3000);
  await measure('while the page is hidden');
  await page.close();
  const still = (baselineBefore + await measureBaseline('after the game')) / 2;
  console.log(`against the baseline (the mean of its two measures, ${(still * 100).toFixed(1)}% of one core): the menu ${(menu / still).toFixed(1)}x, a Penguins problem ${(penguins / still).toFixed(1)}x; ` +
              `a new browser's, songs synthesised: ${(menuFirst / still).toFixed(1)}x and ${(penguinsFirst / still).toFixed(1)}x`);
  const profile = await browser.createBrowserContext();
  const slow = await profile.newPage();
  await slow.setViewport({ ...Viewport, deviceScaleFactor: 1 });
  const network = await slow.createCDPSession();
  await network.send('Network.enable');
  await network.send('Network.emulateNetworkConditions',
                     { offline: false, latency: 150, downloadThroughput: 1_600_000 / 8, uploadThroughput: 750_000 / 8 });
  const started = Date.now();
  await slow.goto(address);
  await expectScreen('title-text', 120_000, slow);
  console.log(`at 1.6 Mbit/s and 150 ms: the first picture ${((Date.now() - started) / 1000).toFixed(1)} s after the start of the load`);
  await profile.close();
}

let status = 1;
try {
  const baselineBefore = cpuOption === '--cpu' ? await measureBaseline('before the game') : 0;
  const loadStarted = Date.now();
  await page.goto(address);
  await expectScreen('title-text');
  console.log(`from the start of the load to the title: ${((Date.now() - loadStarted) / 1000).toFixed(2)} s`);
  await answerFirstRunByKeys();
  await waitFor('QIL.NAM and QIL.CFG in the browser\'s storage', saves, (count) => count >= 1);
  await expectScreen('opening');
  // The key that left the title was the gesture browsers want before a page sounds. Headless Firefox
  // here has no sound device: its audio context never runs.
  if (!inFirefox) {
    await waitFor('the sound running', () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'no audio context'),
                  (state) => state === 'running', 5_000);
    console.log('sound: the audio context runs after the first key');
  }
  // The storage is written in the background: the second visit starts once the last save has ended.
  await waitFor('the end of the saves', () => page.evaluate(() => !Module.numoraStorage.saving), (done) => done);

  await page.reload();
  await expectScreen('title-text');
  const name = (await savedName()).replace(/\0+$/, '');
  console.log(`QIL.NAM after the reload: ${JSON.stringify(name)}`);
  // Typed into the page's field, the name reached the program once, not also as the game's own keys.
  if (name !== 'Mia\r\n') throw new Error('the name was not kept as typed');
  await page.keyboard.press(' ');
  await expectScreen('opening', 10_000);
  // Taps on the sand below the pictures take the opening and the title on to the menu, and do
  // nothing there.
  await goToMenu(tapPicture);
  console.log('touch: taps took the opening and the title on to the menu');

  await page.click('#fullscreen');
  await waitFor('full screen after its button', () => page.evaluate(() => Boolean(document.fullscreenElement)),
                (full) => full, 5_000);
  await waitFor('the button saying it leaves full screen', () => page.evaluate(() => document.getElementById('fullscreen').textContent),
                (text) => text === 'Leave full screen', 5_000);
  await page.click('#fullscreen');
  await waitFor('the page back from full screen', () => page.evaluate(() => Boolean(document.fullscreenElement)),
                (full) => !full, 5_000);
  console.log('full screen: the button switched the page to full screen and back');
  await expectScreen('menu', 5_000);
  if (cpuOption === '--cpu') {
    await measureCost(baselineBefore);
    process.exit(0);
  }

  await enterWaves();
  console.log(`Waves: ${await answerWavesUntilCoin(false)}`);
  await waitFor('the second Waves problem', observedEvents,
                (events) => events.filter((event) => event.startsWith('waves count')).length >= 2, 20_000);
  await pause(CoinSettleMs);
  const coinShare = agreement(screens['waves-coin'], await shot(), CoinBox);
  console.log(`the coin: ${(coinShare * 100).toFixed(2)}% of the simulator's pixels of its place shown on the page`);
  if (coinShare < Enough) {
    fs.writeFileSync('page-test-failed.png', await page.screenshot({ type: 'png' }));
    throw new Error('the coin is not where the simulator draws it; the page is in page-test-failed.png');
  }

  // The play keys: + and - move both volumes a step, Space pauses (the volumes at 0) until the next key.
  const [music, voice] = await lastVolumes();
  await expectVolumes(PlayKeys.louder, [music + 1, voice + 1]);
  await expectVolumes(PlayKeys.softer, [music, voice]);
  await expectVolumes(PlayKeys.pause, [0, 0]);
  await expectVolumes(PlayKeys.pause, [music, voice]);
  console.log('keys: + and - changed the volumes, Space paused the game and a key went on');
  if (!inFirefox) await songSeams();

  // Behind another tab the area pauses by itself and the page is silent; seen again, the pause box
  // waits for the child's key.
  const setHidden = (hidden) => page.evaluate((away) => {
    Object.defineProperty(document, 'hidden', { value: away, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: away ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const audioState = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'no audio context');
  const beforeHiding = (await observedEvents()).length, savesBeforeHiding = await saves();
  await setHidden(true);
  await waitFor('the pause of a hidden page', observedEvents,
                (events) => events.slice(beforeHiding).includes('volumes 0 0'), 10_000);
  // A hidden page may be closed unseen: the settings are saved as a closed window saves them.
  await waitFor('the settings saved when the page was hidden', saves, (count) => count > savesBeforeHiding, 10_000);
  if (!inFirefox) await waitFor('the hidden page silent', audioState, (state) => state === 'suspended', 5_000);
  await setHidden(false);
  if (!inFirefox) await waitFor('the sound back with the page', audioState, (state) => state === 'running', 5_000);
  await expectVolumes(PlayKeys.pause, [music, voice]);
  console.log('hidden: the area paused by itself, the page was silent and saved the settings; seen again, a key went on');

  await page.keyboard.down('Alt');
  await page.keyboard.press('x');
  await page.keyboard.up('Alt');
  const { value: ended } = await waitFor('the closing page after Alt-X', pageMessage, (text) => text.includes('ended'), 10_000);
  const offered = await page.evaluate(() => getComputedStyle(document.getElementById('again')).display !== 'none');
  console.log(`Alt-X in Waves: the page says ${JSON.stringify(ended)}${offered ? ' and offers to play again' : ''}`);
  if (!offered) throw new Error('the closing page does not offer to play again');

  await page.click('#again');
  await expectScreen('title-text');
  await page.keyboard.press(' ');
  await expectScreen('opening', 10_000);
  await goToMenu(clickPicture);
  await enterWaves();
  // Esc is pressed again until the answers close (one in the waves' wash-in is dropped), never after:
  // in the menu it would choose Exit.
  let lastEscape = 0;
  await waitFor('Waves left after Esc', async () => {
    const open = await page.evaluate(() => window.observed.targets.length);
    if (open > 0 && Date.now() - lastEscape >= 1500) {
      await page.keyboard.press('Escape');
      lastEscape = Date.now();
    }
    return open;
  }, (open) => open === 0, 15_000);
  await expectScreen('menu', 10_000);
  console.log('Esc in Waves: back to the menu');
  await clickPicture(260, 155);
  const { value: closing } = await waitFor('the closing line after Exit', pageMessage,
                                           (text) => text.includes('ended'), 10_000);
  console.log(`Exit in the menu: the page says ${JSON.stringify(closing)}`);
  if (!inFirefox) {
    await offlineStart();
    await newBuildAtNextStart();
    await secondTab();
    await filesCarriedToAnotherDevice();
    await closedInFront();
    await gateHidesTheVolumeButtons();
  }

  for (const [index, viewport] of TouchScreens.entries())
    if (!inFirefox || index % 3 === 0) await playByTouch(viewport, index % 2 === 0);

  // A browser without WebAssembly gets a sentence instead of the game; one without Web Audio gets a
  // note, and the game without sound.
  const bare = await browser.newPage();
  await bare.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  await bare.goto(address);
  const { value: lacking } = await waitFor('the sentence for a browser without WebAssembly',
    () => bare.evaluate(() => document.getElementById('message-text').textContent), (text) => text.includes('WebAssembly'), 10_000);
  console.log(`without WebAssembly: the page says ${JSON.stringify(lacking)}`);
  await bare.close();
  const mute = await browser.newPage();
  await mute.setViewport({ ...Viewport, deviceScaleFactor: 1 });
  // Nor full screen, as on an iPhone: the page offers no button for it.
  await mute.evaluateOnNewDocument(() => {
    delete window.AudioContext;
    delete window.webkitAudioContext;
    for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled'])
      Object.defineProperty(Document.prototype, name, { get: () => false });
  });
  await mute.goto(address);
  const note = await mute.evaluate(() => document.getElementById('note').textContent);
  // The note stands over the picture's corner: it is put aside to compare the picture.
  await mute.evaluate(() => { document.getElementById('note').style.display = 'none'; });
  await expectScreen('title-text', WaitMs, mute);
  console.log(`without Web Audio: the game starts and the page notes ${JSON.stringify(note)}`);
  if (!note.includes('sound')) throw new Error('no note about the missing sound');
  const fullscreenOffered = await mute.evaluate(() => !document.getElementById('fullscreen').hidden);
  console.log(`without full screen: ${fullscreenOffered ? 'the button is still offered' : 'no full-screen button'}`);
  if (fullscreenOffered) throw new Error('a browser without full screen is offered the button');
  await mute.close();

  for (const [what, withoutStorage] of StorageRefusals) await playWithoutStorage(what, withoutStorage);

  await page.evaluate(() => {
    Module.FS.writeFile('/save/QIL.DAT', 'damaged');
    Module.numoraStorage.save();
  });
  await waitFor('the end of the saves', () => page.evaluate(() => !Module.numoraStorage.saving), (done) => done);
  await page.reload();
  const { value: shown } = await waitFor('the message of the damaged file on the page', pageMessage,
                                         (text) => text.includes('QIL.DAT'), 20_000);
  console.log(`a damaged QIL.DAT: the page says ${JSON.stringify(shown)}`);
  status = 0;
} catch (error) {
  console.log(`FAILED: ${error.message}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(status);
