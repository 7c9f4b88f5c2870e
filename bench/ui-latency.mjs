#!/usr/bin/env node
// Whole-stack interface latency on the ten-million-file benchmark catalog: Chromium drives the
// built interface (ui/dist), bridged to velmor-driver opened on that catalog, and times each
// action from the key press, click or navigation that starts it to the page's own
// 'velmor:rows-painted' mark once the rows that answer it are in the page (ui/src/lib/perf-marks.ts).
// Beside each figure: the core's own time for the commands on that path, from post to answer
// on the Node side of the bridge, and the difference, which is the interface's (and the bridge's).
// Also scrolls the 3,000 loaded rows of a folder of 100,000 files end to end and reports frames.
// Usage: bench/ui-latency.mjs [BUILD_DIR]   (VELMOR_BENCH_DATA: the folder of the catalog that
// bench/run_search_bench.sh builds; VELMOR_BENCH_RUNS: timed runs per figure, default 7;
// VELMOR_BENCH_UI_DIST: another interface build to compare, default ui/dist)
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import { createRequire } from 'node:module';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..');
const ui = path.join(repo, 'ui');
const dist = path.resolve(process.env.VELMOR_BENCH_UI_DIST ?? path.join(ui, 'dist'));
const build = path.resolve(process.argv[2] ?? path.join(repo, 'build'));
const data = process.env.VELMOR_BENCH_DATA
  || path.join(process.env.XDG_CACHE_HOME || path.join(process.env.HOME ?? tmpdir(), '.cache'), 'velmor-bench');
const FILES = 10_000_000;
const catalogFile = path.join(data, `search-${FILES}.sqlite3`);
const driverPath = path.join(build, 'tools/velmor-driver/velmor-driver');
const ORIGIN = 'http://velmor.localhost';
const RUNS = Math.max(1, Number(process.env.VELMOR_BENCH_RUNS ?? 7));
const PAINT_GOAL_MS = 150;
const FRAME_GOAL_MS = 16;
const VOLUME = 'bench-0';
const BIG_FOLDER = 'bigdir';
const ROW = '[data-slot="item-row"]';

if (!existsSync(catalogFile)) {
  console.error(`ui-latency: no benchmark catalog at ${catalogFile}.\n`
    + `  Build it with: VELMOR_BENCH_DATA=${data} bench/run_search_bench.sh ${build}  (about an hour, ~11 GB)`);
  process.exit(1);
}
for (const [what, file] of [['the interface (make build)', path.join(dist, 'index.html')], ['velmor-driver (make build)', driverPath]]) {
  if (!existsSync(file)) {
    console.error(`ui-latency: ${what} is missing: ${file}`);
    process.exit(1);
  }
}

// The core. The catalog is opened through a link in a scratch app-data folder, so the real file
// is used in place (SQLite follows the link; its journal stays beside the catalog).
const appData = mkdtempSync(path.join(tmpdir(), 'velmor-bench-ui-'));
symlinkSync(catalogFile, path.join(appData, 'velmor.sqlite3'));
const driver = spawn(driverPath, ['--app-data', appData], { stdio: ['pipe', 'pipe', 'pipe'] });
let driverLog = '';
driver.stderr.on('data', (chunk) => {
  driverLog = (driverLog + chunk).slice(-20_000);
});
const pending = new Map();
let nextId = 1;
// Answers are handed to the page as the driver's own JSON text, parsed once in the page, as the
// desktop shell hands its page the core's JSON: the binding's own serialisation of a large
// object would cost more than the command. An answer line opens with its id; port notices (a
// JSON line without an id) and anything else are not answers.
createInterface({ input: driver.stdout }).on('line', (line) => {
  const id = /^\{"id":(\d+),/.exec(line)?.[1];
  const resolve = id === undefined ? undefined : pending.get(Number(id));
  if (!resolve) return;
  pending.delete(Number(id));
  resolve(line);
});
driver.on('exit', (code, signal) => {
  for (const resolve of pending.values()) resolve(JSON.stringify({ ok: false, error: `velmor-driver exited (${code ?? signal})` }));
  pending.clear();
  if (!finished) fail(`velmor-driver exited (${code ?? signal})`);
});

/** Every bridge command the page posted: { cmd, start, end } in this process's clock (ms). */
const calls = [];
/** Posts one command to the core; resolves with its answer line. */
const core = (cmd, args) => new Promise((resolve) => {
  const id = nextId++;
  pending.set(id, resolve);
  driver.stdin.write(`${JSON.stringify({ id, cmd, args })}\n`);
});

let finished = false;
let context;
let profile;
function cleanUp() {
  rmSync(appData, { recursive: true, force: true });
  if (profile) rmSync(profile, { recursive: true, force: true });
}
function fail(text) {
  finished = true;
  console.error(`ui-latency: ${text}`);
  if (driverLog.trim()) console.error(`velmor-driver's log (last lines):\n${driverLog.trim().split('\n').slice(-15).join('\n')}`);
  if (driver.exitCode === null) driver.kill('SIGKILL');
  void context?.close().catch(() => {});
  cleanUp();
  process.exit(1);
}

const require = createRequire(path.join(ui, 'package.json'));
const { chromium } = require('playwright-core');
const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2', '.woff': 'font/woff', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};
profile = mkdtempSync(path.join(tmpdir(), 'velmor-bench-profile-'));
context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  // Frames are not held to a display's rate, so a frame lasts as long as its work.
  args: ['--disable-gpu', '--no-first-run', '--disable-gpu-vsync', '--disable-frame-rate-limit'],
  viewport: { width: 1400, height: 860 },
  locale: 'en-US',
});
await context.route('**/*', async (route) => {
  const url = new URL(route.request().url());
  if (url.origin !== ORIGIN) return route.abort();
  let file = path.join(dist, decodeURIComponent(url.pathname.slice(1)) || 'index.html');
  if (!file.startsWith(dist + path.sep) || !existsSync(file)) file = path.join(dist, 'index.html');
  return route.fulfill({ status: 200, body: readFileSync(file), headers: { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' } });
});
await context.exposeBinding('__benchPost', async (_source, message) => {
  if (message.cmd === 'bench:ping') return '{"ok":true,"value":null}';
  const entry = { cmd: message.cmd, start: performance.now(), end: Infinity };
  calls.push(entry);
  const reply = await core(message.cmd, message.args ?? {});
  entry.end = performance.now();
  return reply;
});
await context.addInitScript({
  content: `
    window.__velmorTransport = async (message) => JSON.parse(await window.__benchPost(message));
    try {
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { language: 'en', onboardingCompleted: true, viewMode: 'list' }, version: 0 }));
    } catch (e) {}
    // The time of the next input event of a type, taken before the page's own handlers run.
    window.__benchNextInput = (type) => {
      window.__benchInput = null;
      if (type) addEventListener(type, (e) => { window.__benchInput = e.timeStamp; }, { capture: true, once: true });
    };
    ${readFileSync(path.join(ui, 'bridge/velmor-bridge.js'), 'utf8')}
  `,
});
const page = context.pages()[0] ?? (await context.newPage());
page.setDefaultTimeout(120_000);
const pageErrors = [];
page.on('pageerror', (error) => pageErrors.push(String(error)));
page.on('crash', () => fail(`the page crashed${pageErrors.length ? `: ${pageErrors.join('; ')}` : ''}`));
context.on('close', () => !finished && fail('the browser closed'));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const max = (values) => Math.max(...values);

/**
 * The core's time for the commands named: the union of their post-to-answer spans among the
 * calls from index `from` that were answered by `until` (this process's clock).
 */
function coreTime(from, names, until) {
  const spans = calls.slice(from).filter((c) => names.includes(c.cmd) && c.end <= until).map((c) => [c.start, c.end]).sort((a, b) => a[0] - b[0]);
  let total = 0;
  let reach = -Infinity;
  for (const [start, end] of spans) {
    if (end <= reach) continue;
    total += end - Math.max(start, reach);
    reach = end;
  }
  return total;
}

const go = (hash) => page.evaluate((h) => { window.location.hash = h; }, hash);
/** A navigation timed from the moment the address changes. */
const navigate = (hash) => page.evaluate((h) => {
  window.__benchInput = performance.now();
  window.location.hash = h;
}, hash);
const ready = (selector) => page.locator(selector).first().waitFor();
/** To the about page, with the top bar's text (which also narrows the explorer) emptied. */
async function leave() {
  const field = page.locator('#catalog-search-input');
  if (await field.count()) await field.fill('');
  await go('#/about');
  await ready('[data-page="about"]');
}

/**
 * One timed action: `input` names the event that starts it (its time stamp is the start),
 * else `act` is a navigation that notes its own start; `shown` (run in the page) says the rows answering it are
 * in the document. Returns the span from the start to the first 'velmor:rows-painted' mark laid
 * once they are, and the core's time for `commands` on the way.
 */
async function timeAction({ input, act, shown, shownArg, commands }) {
  await page.evaluate(() => performance.clearMarks('velmor:rows-painted'));
  const from = calls.length;
  await page.evaluate((type) => window.__benchNextInput(type), input ?? null);
  // Waits in the page: the moment the rows are in the document, then the first mark after it.
  const painted = page.evaluate(async ([test, arg]) => {
    const check = new Function('arg', `return (${test})(arg);`);
    const inDocument = await new Promise((resolve) => {
      const look = () => {
        if (!check(arg)) return false;
        observer.disconnect();
        resolve(performance.now());
        return true;
      };
      const observer = new MutationObserver(look);
      observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    });
    const mark = await new Promise((resolve) => {
      const started = performance.now();
      const poll = () => {
        const entry = performance.getEntriesByName('velmor:rows-painted', 'mark').find((m) => m.startTime >= inDocument);
        if (entry) resolve(entry.startTime);
        else if (performance.now() - started > 5_000) resolve(null);
        else setTimeout(poll, 5);
      };
      poll();
    });
    return { inDocument, mark };
  }, [shown.toString(), shownArg ?? null]);
  await act();
  const seen = await painted;
  const until = performance.now();
  const start = await page.evaluate(() => window.__benchInput);
  if (typeof start !== 'number') throw new Error('the start of the action was not seen');
  return { paint: (seen.mark ?? Number.NaN) - start, core: coreTime(from, commands, until), marked: seen.mark !== null };
}

const results = [];
async function figure(name, commands, prepare, action, runs = RUNS) {
  const paints = [];
  const cores = [];
  const beyond = [];
  let unmarked = 0;
  for (let run = 0; run <= runs; run += 1) {
    const context = await prepare(run);
    const timed = await timeAction({ ...action(context, run), commands });
    if (!timed.marked) unmarked += 1;
    if (run === 0) continue; // warm-up: chunks and caches
    paints.push(timed.paint);
    cores.push(timed.core);
    beyond.push(timed.paint - timed.core);
  }
  const result = {
    name, commands: commands.join(' + '), paint: median(paints), paintMax: max(paints), core: median(cores), coreMax: max(cores),
    beyond: median(beyond), beyondMax: max(beyond), unmarked,
  };
  result.met = Number.isFinite(result.beyond) && result.beyond < PAINT_GOAL_MS;
  results.push(result);
  console.error(`  ${name}: ${result.paint.toFixed(0)} ms (core ${result.core.toFixed(0)} ms)`);
}

const started = Date.now();
console.error(`ui-latency: ${FILES.toLocaleString('en')} files, ${RUNS} runs a figure (load ${loadavg().map((l) => l.toFixed(2)).join(' ')})`);
await page.goto(`${ORIGIN}/#/about`);
await ready('[data-page="about"]');

// The bridge's own round trip, answered in Node without the core.
const ping = await page.evaluate(async () => {
  const spans = [];
  for (let i = 0; i < 50; i += 1) {
    const t = performance.now();
    await window.__benchPost({ cmd: 'bench:ping', args: {} });
    spans.push(performance.now() - t);
  }
  return spans.sort((a, b) => a - b)[25];
});

// 1. The search page: Enter in the top bar's field, from an empty search page.
const rowsShown = () => document.querySelectorAll('[data-slot="item-row"]').length > 0;
for (const [label, text, address] of [
  ['search "jpg" (common)', 'jpg', ''],
  ['search "4711" (rare)', '4711', ''],
  ['search "summer photo" (two terms)', 'summer photo', ''],
  ['search "jpg" sorted by size', 'jpg', '?sortBy=size'],
  ['search "jpg" sorted by name (asc)', 'jpg', '?sortBy=name&sortDir=asc'],
]) {
  await figure(label, ['search_files'], async () => {
    await leave();
    await go(`#/search${address}`);
    await ready('[data-page="search"] [data-slot="search-state"][data-state="start"]');
    await page.locator('#catalog-search-input').fill(text);
  }, () => ({ input: 'keydown', act: () => page.locator('#catalog-search-input').press('Enter'), shown: rowsShown }));
}

// 2. The explorer: a volume's root from another page; the folder of 100,000 files by a double click.
const rootNames = new Set();
await figure(`explorer: open volume ${VOLUME} at its root`, ['list_folder_contents'], async () => {
  await leave();
}, () => ({ act: () => navigate(`#/volume/${VOLUME}`), shown: rowsShown }));
for (const name of await page.locator('[data-slot="item-name"]').allInnerTexts()) rootNames.add(name);


await figure(`explorer: enter ${BIG_FOLDER} (3,000 of 100,000 files)`, ['list_folder_contents'], async () => {
  await leave();
  await go(`#/volume/${VOLUME}`);
  await ready(`${ROW}[title="${BIG_FOLDER}"]`);
}, () => ({
  input: 'dblclick',
  act: () => page.locator(`${ROW}[title="${BIG_FOLDER}"]`).dblclick(),
  shown: (root) => {
    const names = [...document.querySelectorAll('[data-slot="item-name"]')].map((n) => n.textContent);
    return names.length > 0 && !names.some((n) => root.includes(n));
  },
  shownArg: [...rootNames],
}));

// Scrolling the loaded rows end to end, 400 px (about nine rows) a frame.
await page.locator('[data-slot="browse-content"]').evaluate((box) => box.scrollTo({ top: 0 }));
const scrollFrames = (selector) => page.evaluate(async (selector) => {
  const box = document.querySelector(selector);
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const long = [];
  let observer = null;
  if (PerformanceObserver.supportedEntryTypes?.includes('long-animation-frame')) {
    observer = new PerformanceObserver((list) => long.push(...list.getEntries().map((e) => e.duration)));
    observer.observe({ type: 'long-animation-frame' });
  }
  const lengths = [];
  let last = await frame();
  let maxRows = 0;
  for (let top = 400; top < box.scrollHeight + 400; top += 400) {
    box.scrollTop = top;
    const now = await frame();
    lengths.push(now - last);
    last = now;
    maxRows = Math.max(maxRows, box.querySelectorAll('[data-slot="item-row"]').length);
  }
  await frame();
  observer?.disconnect();
  lengths.sort((a, b) => a - b);
  return {
    frames: lengths.length, height: box.scrollHeight, maxRows, worst: lengths.at(-1), median: lengths[Math.floor(lengths.length / 2)],
    p95: lengths[Math.floor(lengths.length * 0.95)], longFrames: long.length, longWorst: long.length ? Math.max(...long) : 0,
    loaded: document.querySelector('[data-slot="explorer-footer"]')?.textContent ?? '',
  };
}, selector);
const scroll = await scrollFrames('[data-slot="browse-content"]');
// The floor: the same scroll over a blank scroller of the same size and length laid over the
// page, which shows what the browser and the machine cost a frame with nothing to draw.
await page.evaluate(({ height }) => {
  const box = document.querySelector('[data-slot="browse-content"]').getBoundingClientRect();
  const blank = document.createElement('div');
  blank.id = 'bench-blank-scroller';
  Object.assign(blank.style, { position: 'fixed', left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`,
    height: `${box.height}px`, overflow: 'auto', background: 'Canvas', zIndex: 9999 });
  const content = document.createElement('div');
  content.style.height = `${height}px`;
  blank.append(content);
  document.body.append(blank);
}, { height: scroll.height });
const floor = await scrollFrames('#bench-blank-scroller');
await page.evaluate(() => document.getElementById('bench-blank-scroller').remove());

// 3. The disk map of all volumes (from another page) and of one volume (a click on its row);
// a timeline month (June 2024, chosen in the page's own date field: a faked page clock would
// also fake performance.now and the timers the measuring relies on).
const bucketsShown = () => document.querySelectorAll('[data-row="bucket"]').length > 0;
await figure('disk map: all volumes', ['get_disk_map_summary'], async () => {
  await leave();
}, () => ({ act: () => navigate('#/disk-map'), shown: bucketsShown }));
await figure(`disk map: volume ${VOLUME}`, ['get_disk_map_summary', 'list_folder_contents'], async () => {
  await leave();
  await go('#/disk-map');
  await ready(`[data-row="bucket"][data-key="${VOLUME}"]`);
}, () => ({
  input: 'click',
  act: () => page.locator(`[data-row="bucket"][data-key="${VOLUME}"]`).click(),
  shown: (uuid) => document.querySelectorAll('[data-row="bucket"]').length > 0 && !document.querySelector(`[data-row="bucket"][data-key="${uuid}"]`),
  shownArg: VOLUME,
}));

await figure('timeline: one month (June 2024)', ['search_files'], async () => {
  await leave();
  await go('#/timeline');
  const settled = page.locator('[data-slot="timeline-results"]:not([aria-busy])');
  await settled.waitFor();
  await page.locator('[data-slot="anchor-date"]').fill('2024-06-15');
  await page.locator('[data-slot="range-label"]', { hasText: '2024' }).waitFor();
  await settled.waitFor();
  await page.locator('[data-select="granularity"]').click();
  await page.getByRole('option', { name: 'By month', exact: true }).waitFor();
  await page.evaluate(() => document.querySelectorAll('[data-slot="item-row"]').forEach((row) => row.setAttribute('data-bench-old', '')));
}, () => ({
  input: 'click',
  act: () => page.getByRole('option', { name: 'By month', exact: true }).click(),
  shown: () => document.querySelector('[data-slot="timeline-results"]:not([aria-busy])') !== null
    && document.querySelectorAll('[data-slot="item-row"]:not([data-bench-old])').length > 0,
}));

finished = true;
await context.close();
driver.stdin.end();
cleanUp();

// The table.
const ms = (value, width = 7) => (Number.isFinite(value) ? value.toFixed(1) : 'n/a').padStart(width);
const verdict = (met) => (met ? 'pass' : 'FAIL');
const load = loadavg().map((l) => l.toFixed(2)).join(' ');
console.log(`Interface latency, ${FILES.toLocaleString('en')} files, ${RUNS} runs a figure after one warm-up (ms, median / max);`);
console.log(`first paint = input to rows painted; core = the named commands, post to answer; goal: beyond the core < ${PAINT_GOAL_MS} ms.`);
console.log(`Bridge round trip without the core: ${ms(ping, 0)} ms. Load average at the end: ${load}; ${((Date.now() - started) / 1000).toFixed(0)} s.`);
const header = `${'figure'.padEnd(50)} ${'first paint'.padStart(17)} ${'core'.padStart(17)} ${'beyond core'.padStart(17)}  goal  commands`;
console.log(header);
console.log('-'.repeat(header.length + 20));
let failed = false;
for (const r of results) {
  console.log(`${r.name.padEnd(50)} ${ms(r.paint)} / ${ms(r.paintMax)} ${ms(r.core)} / ${ms(r.coreMax)} ${ms(r.beyond)} / ${ms(r.beyondMax)}  ${verdict(r.met)}  ${r.commands}${r.unmarked ? `  (${r.unmarked} runs without a mark)` : ''}`);
  failed ||= !r.met;
}
const frameMet = scroll.worst < FRAME_GOAL_MS;
console.log(`${`scroll ${BIG_FOLDER}'s loaded rows end to end`.padEnd(50)} worst frame ${ms(scroll.worst, 0)}, median ${ms(scroll.median, 0)}, p95 ${ms(scroll.p95, 0)} (goal worst < ${FRAME_GOAL_MS})  ${verdict(frameMet)}`);
console.log(`${''.padEnd(50)} ${scroll.frames} frames over ${scroll.height} px, at most ${scroll.maxRows} rows drawn; ${scroll.longFrames} long animation frames (worst ${ms(scroll.longWorst, 0)}); ${scroll.loaded.trim()}`);
console.log(`${'  the same scroll over a blank scroller (floor)'.padEnd(50)} worst frame ${ms(floor.worst, 0)}, median ${ms(floor.median, 0)}, p95 ${ms(floor.p95, 0)}`);
failed ||= !frameMet;
if (pageErrors.length) console.log(`page errors: ${pageErrors.join('; ')}`);
process.exit(failed ? 1 : 0);
