// The page's Progress panel in headless Chromium: a history from another computer is loaded into the
// browser's (only the visits it lacks are added, and kept after a reload), the report the program
// makes of it opens in a new tab (its child, an area's chart, the problems missed), the history
// downloads as the file the browser keeps, named by the local date, and the report downloads too.
//   node progress_test.mjs PAGE_DIR
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [pageDir] = process.argv.slice(2);
const WaitMs = 90_000;  // a first load compiles the WebAssembly
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'numora-progress-'));
const today = new Date();
const day = (back) => new Date(today.getTime() - back * 86400000).toISOString().slice(0, 10);
const brought = path.join(work, 'brought.tsv');
fs.writeFileSync(brought, 'started\tchild\tarea\tproblems\tcoins\tfinished\tseconds\twrong\tmissed\n' +
  `${day(22)} 09:00:00\tLu\t4\t10\t4\tyes\t300\t9\t7-3 8-5 9-4 6-2 10-7 5-1\n` +
  `${day(15)} 09:00:00\tLu\t4\t10\t4\tyes\t300\t7\t7-3 8-5 9-4 6-2 3-1 5-1\n` +
  `${day(8)} 09:00:00\tLu\t4\t10\t8\tyes\t300\t2\t7-3 8-5\n` +
  `${day(1)} 09:00:00\tLu\t4\t10\t8\tyes\t300\t2\t7-3 8-5\nnot a visit\n`);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((request, response) => {
  const name = path.basename(new URL(request.url, 'http://page/').pathname) || 'index.html';
  fs.readFile(path.join(pageDir, name), (error, body) => {
    response.writeHead(error ? 404 : 200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
    response.end(error ? undefined : body);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let failures = 0;
function check(what, ok, seen = '') {
  if (!ok) failures++;
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}${ok || !seen ? '' : ` (seen: ${seen})`}`);
}
async function waitFor(what, probe, limitMs = WaitMs) {
  const started = Date.now();
  while (Date.now() - started < limitMs) {
    const value = await probe();
    if (value) return value;
    await pause(100);
  }
  throw new Error(`${what}: not seen in ${limitMs / 1000} s`);
}

const page = await browser.newPage();
page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
const cdp = await page.createCDPSession();
await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: work });
async function openGame() {
  await page.goto(address);
  await waitFor('the game', () => page.evaluate(() => typeof Module._numoraMakeReport === 'function' && Module.calledRun));
}
const said = () => page.$eval('#progress-panel .said', (element) => element.textContent);
async function choose(what) { await page.click(`#progress-panel button[data-do="${what}"]`); }
// The note the load leaves, once it has replaced the one before (a second load must not be taken
// for done on the first one's note).
async function loadHistory() {
  const before = await said();
  const [chooser] = await Promise.all([page.waitForFileChooser(), choose('load-history')]);
  await chooser.accept([brought]);
  return waitFor('the loaded history\'s note', async () => {
    const note = await said();
    return note !== before && note.includes('added') ? note : null;
  });
}
const storedHistory = () => page.evaluate(() => new TextDecoder().decode(Module.FS.readFile('/save/history.tsv')));
const downloaded = (prefix) => waitFor(`the download ${prefix}`, () => fs.readdirSync(work).find((name) => name.startsWith(prefix) && !name.endsWith('.crdownload')));

await openGame();
await page.click('#progress');
check('the panel opens', await page.$eval('#progress-panel', (panel) => !panel.hidden));
const firstNote = await loadHistory();
check('four visits are added and the line that is no visit is counted', firstNote === '4 visits were added to this browser\'s history; 1 line was not visits.', firstNote);
check('loaded again, nothing is added twice', (await loadHistory()).startsWith('0 visits were added'));
const stored = await storedHistory();
check('the browser\'s history holds the four visits', stored.split('\n').filter((line) => line.includes('\tLu\t')).length === 4, stored);

const [tab] = await Promise.all([
  new Promise((resolve) => browser.once('targetcreated', (target) => resolve(target))),
  choose('open'),
]);
const report = await tab.page();
await waitFor('the report in its tab', () => report.evaluate(() => document.readyState === 'complete' && document.body && document.body.innerText.length > 0));
const text = await report.evaluate(() => document.body.innerText);
check('the report opens in a new tab from a blob', tab.url().startsWith('blob:'), tab.url());
check('the report names the child and the change', text.includes('Lu') && text.includes('16 of 20 right at the first try (80%) in the latest 2 visits, up from 8 of 20 (40%) in the 2 visits before.'), text.slice(0, 600));
check('the report names what was missed', text.includes('Missed 7 - 3 and 8 - 5: taking away from 7 and 8.'), text.slice(0, 800));
check('the report draws the area\'s chart', (await report.$$('svg.chart')).length === 1);
await report.close();

// The downloads are named by the grown-up's own date, which is not the UTC date in much of the world
// for part of the day: the page is put where the two differ now.
const zone = today.getUTCHours() >= 11 ? 'Pacific/Kiritimati' : 'Pacific/Pago_Pago';
await page.emulateTimezone(zone);
const localDay = new Intl.DateTimeFormat('en-CA', { timeZone: zone, year: 'numeric', month: '2-digit', day: '2-digit' }).format(new Date());
await choose('save-history');
const historyFile = await downloaded('numora-history-');
check('the history downloads as the browser keeps it', fs.readFileSync(path.join(work, historyFile), 'utf8') === stored);
check(`the history's file is named by the date in ${zone}`, historyFile === `numora-history-${localDay}.tsv`, historyFile);
await choose('save-report');
const reportFile = await downloaded('numora-progress-');
check('the report downloads', fs.readFileSync(path.join(work, reportFile), 'utf8').includes('<svg class="chart"'));

// The loaded visits are in the browser's storage: a reload finds them.
await waitFor('the storage saved', () => page.evaluate(() => !Module.numoraStorage.saving));
await openGame();
check('after a reload the history is still there', (await storedHistory()) === stored);

await browser.close();
server.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(failures === 0 ? 'the Progress panel: every check passed' : `the Progress panel: ${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
