#!/usr/bin/env node
// Whole-stack interface latency on the ten-million-file benchmark catalog: Chromium drives the
// built interface (ui/dist), bridged to velmor-driver opened on that catalog, and times each
// action from the key press, click or navigation that starts it to the page's own
// 'velmor:rows-painted' mark once the rows that answer it are in the page (ui/src/lib/perf-marks.ts).
// Beside each figure: the core's own time for the commands on that path, from post to answer
// on the Node side of the bridge, and the difference, which is the interface's (and the bridge's).
//
// Also scrolls the 3,000 loaded rows of a folder of 100,000 files end to end, 400 px a step,
// and times each frame three ways, each beside its floor (the same scroll over a blank scroller
// of the same size and length laid over the page, so what the browser, the shell's own layers
// and the machine cost a frame with nothing to draw):
// - animation frames: the span between the page's animation-frame callbacks around each step,
//   frames not held to a display rate. Wall time: it also holds whatever else the machine
//   runs, and the stages of successive frames overlap, so it is the pace, not one frame's cost.
// - trace: CPU a frame: from a trace, the thread CPU time (not wall time, so a busy machine
//   stretches it little) of the work each frame caused, frames split at the renderer's main
//   frames: main thread (script, style, layout, paint), compositor thread, raster tasks, and
//   the display compositor's draw that first shows the frame; the total is their sum, the
//   cost of the frame were its stages run one after another.
// - begin frame: frame drawn: the old headless shell (package chromium-headless-shell) under
//   begin-frame control draws a frame only when asked and answers once every stage of it is
//   done, so each answer's wall time is one frame's whole cost, with nothing overlapped. This
//   build's own headless mode has no begin-frame control; the figure is left out without the shell.
// The goal (worst frame under 16 ms) is judged on begin frame, else on the trace.
// Usage: bench/ui-latency.mjs [BUILD_DIR]   (VELMOR_BENCH_DATA: the folder of the catalog that
// bench/run_search_bench.sh builds; VELMOR_BENCH_FILES: its size, default 10000000, for a smaller catalog
// that bench/run_search_bench.sh BUILD_DIR FILES builds in minutes; VELMOR_BENCH_RUNS: timed runs per figure, default 7;
// VELMOR_BENCH_UI_DIST: another interface build to compare, default ui/dist;
// VELMOR_BENCH_ONLY: the parts to run, of search, explorer, scroll, diskmap, timeline;
// VELMOR_BENCH_SCROLL_PASSES: passes of each scroll timing, default 3; VELMOR_BENCH_TRACE_DUMP:
// a path prefix the scroll traces are written to, for a look in a trace viewer;
// CHROMIUM_HEADLESS_SHELL: the old headless shell, default /usr/bin/chromium-headless-shell)
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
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
const FILES = Number(process.env.VELMOR_BENCH_FILES ?? 10_000_000);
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
    + `  Build it with: VELMOR_BENCH_DATA=${data} bench/run_search_bench.sh ${build} ${FILES}  (10 M files: about an hour, ~11 GB)`);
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
let frameContext;
const profiles = [];
function cleanUp() {
  rmSync(appData, { recursive: true, force: true });
  for (const profile of profiles) rmSync(profile, { recursive: true, force: true });
}
function fail(text) {
  finished = true;
  console.error(`ui-latency: ${text}`);
  if (driverLog.trim()) console.error(`velmor-driver's log (last lines):\n${driverLog.trim().split('\n').slice(-15).join('\n')}`);
  if (driver.exitCode === null) driver.kill('SIGKILL');
  void context?.close().catch(() => {});
  void frameContext?.close().catch(() => {});
  cleanUp();
  process.exit(1);
}

const require = createRequire(path.join(ui, 'package.json'));
const { chromium } = require('playwright-core');
const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2', '.woff': 'font/woff', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};
/** A browser with the built interface served at ORIGIN and the page's bridge to the core. */
async function openBrowser(executablePath, args) {
  const profile = mkdtempSync(path.join(tmpdir(), 'velmor-bench-profile-'));
  profiles.push(profile);
  const opened = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args, viewport: { width: 1400, height: 860 }, locale: 'en-US',
  });
  await opened.route('**/*', async (route) => {
    const url = new URL(route.request().url());
    if (url.origin !== ORIGIN) return route.abort();
    let file = path.join(dist, decodeURIComponent(url.pathname.slice(1)) || 'index.html');
    if (!file.startsWith(dist + path.sep) || !existsSync(file)) file = path.join(dist, 'index.html');
    return route.fulfill({ status: 200, body: readFileSync(file), headers: { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' } });
  });
  await opened.exposeBinding('__benchPost', async (_source, message) => {
    if (message.cmd === 'bench:ping') return '{"ok":true,"value":null}';
    const entry = { cmd: message.cmd, start: performance.now(), end: Infinity };
    calls.push(entry);
    const reply = await core(message.cmd, message.args ?? {});
    entry.end = performance.now();
    return reply;
  });
  await opened.addInitScript({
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
  return opened;
}
// Frames are not held to a display's rate, so a frame lasts as long as its work.
context = await openBrowser(process.env.CHROMIUM ?? '/usr/bin/chromium',
  ['--disable-gpu', '--no-first-run', '--disable-gpu-vsync', '--disable-frame-rate-limit']);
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

/**
 * Per-frame CPU time from a trace of the renderer and the display compositor, in ms: frames are
 * the spans between the renderer's successive main frames; each takes the thread time of the
 * main thread's tasks, the compositor thread's tasks, the raster tasks and the display's draws
 * that start in it.
 */
function frameCosts(events) {
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  const thread = (e) => names.get(`${e.pid}:${e.tid}`);
  const slices = events.filter((e) => e.ph === 'X').sort((a, b) => a.ts - b.ts);
  const cpu = (e) => (e.tdur ?? e.dur) / 1000;
  const mainFrames = slices.filter((e) => e.name === 'ProxyMain::BeginMainFrame' && thread(e) === 'CrRendererMain');
  const starts = mainFrames.map((e) => e.ts);
  const count = Math.max(0, starts.length - 1);
  const stages = { main: Array(count).fill(0), compositor: Array(count).fill(0), raster: Array(count).fill(0), display: Array(count).fill(0) };
  /** The frame whose span holds time t, or -1. */
  const frameAt = (t) => {
    if (count === 0 || t < starts[0] || t >= starts[count]) return -1;
    let lo = 0;
    let hi = count;
    while (hi - lo > 1) {
      const mid = (lo + hi) >> 1;
      if (starts[mid] <= t) lo = mid; else hi = mid;
    }
    return lo;
  };
  const draws = [];
  // Top-level tasks only: a task's slices nest inside its RunTask.
  for (const e of slices) {
    const t = thread(e);
    let stage = null;
    if (e.name === 'ThreadControllerImpl::RunTask' && t === 'CrRendererMain') stage = 'main';
    else if (e.name === 'ThreadControllerImpl::RunTask' && t === 'Compositor') stage = 'compositor';
    else if (e.name === 'RasterTask' || e.name === 'ImageDecodeTask') stage = 'raster';
    else if (e.name === 'Display::DrawAndSwap') draws.push(e);
    const frame = stage ? frameAt(e.ts) : -1;
    if (frame >= 0) stages[stage][frame] += cpu(e);
  }
  // A frame is on screen with the first draw after its main frame ends; draws that fold
  // several frames together count for each of them.
  let next = 0;
  for (let i = 0; i < count; i += 1) {
    const end = mainFrames[i].ts + mainFrames[i].dur;
    while (next < draws.length && draws[next].ts < end) next += 1;
    stages.display[i] = next < draws.length ? cpu(draws[next]) : 0;
  }
  const total = stages.main.map((m, i) => m + stages.compositor[i] + stages.raster[i] + stages.display[i]);
  return { draws: draws.length, frames: { total, ...stages } };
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

const ONLY = new Set((process.env.VELMOR_BENCH_ONLY ?? '').split(',').map((s) => s.trim()).filter(Boolean));
const wanted = (part) => ONLY.size === 0 || ONLY.has(part);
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
if (wanted('search')) for (const [label, text, address] of [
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
if (wanted('explorer')) {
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
}

// Scrolling the loaded rows of the folder of 100,000 files end to end, 400 px (about nine rows)
// a step, timed the three ways the header names, each beside its floor.
const scrolls = [];
const LIST = '[data-slot="browse-content"]';
const BLANK = '#bench-blank-scroller';
/** Opens the big folder's listing unless it is open, and scrolls it to the top. */
async function openBigFolder(target) {
  if (!(await target.locator('[data-page="volume-explorer"] [data-slot="explorer-footer"]').count())) {
    await target.evaluate((hash) => { window.location.hash = hash; }, `#/volume/${VOLUME}?path=${BIG_FOLDER}`);
    await target.waitForFunction(() => document.querySelectorAll('[data-slot="item-row"]').length > 0
      && !document.querySelector('[data-slot="busy-pill"]'));
  }
  await target.locator(LIST).evaluate((box) => box.scrollTo({ top: 0 }));
}
/** Lays the blank scroller over the list (the floor's), as long as the list; returns a remover. */
async function layBlank(target) {
  await target.evaluate(() => {
    const list = document.querySelector('[data-slot="browse-content"]');
    const box = list.getBoundingClientRect();
    const blank = document.createElement('div');
    blank.id = 'bench-blank-scroller';
    Object.assign(blank.style, { position: 'fixed', left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`,
      height: `${box.height}px`, overflow: 'auto', background: 'Canvas', zIndex: 9999 });
    const content = document.createElement('div');
    content.style.height = `${list.scrollHeight}px`;
    blank.append(content);
    document.body.append(blank);
  });
  return () => target.evaluate(() => document.getElementById('bench-blank-scroller').remove());
}
const spread = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return { frames: sorted.length, median: sorted[Math.floor(sorted.length / 2)] ?? NaN, p95: sorted[Math.floor(sorted.length * 0.95)] ?? NaN, worst: sorted.at(-1) ?? NaN };
};
/** One pass at the page's own pace: the span between animation frames after each step. */
const rafPass = (target, selector) => target.evaluate(async (selector) => {
  const box = document.querySelector(selector);
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  // Long animation frames (over 50 ms) as the page itself reports them.
  const long = [];
  const observer = PerformanceObserver.supportedEntryTypes?.includes('long-animation-frame')
    ? new PerformanceObserver((list) => long.push(...list.getEntries().map((e) => e.duration))) : null;
  observer?.observe({ type: 'long-animation-frame' });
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
  return { lengths, long, height: box.scrollHeight, maxRows, loaded: document.querySelector('[data-slot="explorer-footer"]')?.textContent ?? '' };
}, selector);
/** Runs `work` under a trace of the renderer and the display compositor; returns both. */
async function traced(cdp, work) {
  const events = [];
  const collect = (event) => events.push(...event.value);
  cdp.on('Tracing.dataCollected', collect);
  await cdp.send('Tracing.start', {
    traceConfig: { recordMode: 'recordAsMuchAsPossible', includedCategories: ['toplevel', 'cc', 'viz', 'disabled-by-default-devtools.timeline'] },
    transferMode: 'ReportEvents',
  });
  const value = await work();
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.end');
  await done;
  cdp.off('Tracing.dataCollected', collect);
  return { value, events };
}
const PASSES = Math.max(1, Number(process.env.VELMOR_BENCH_SCROLL_PASSES ?? 3));
if (wanted('scroll')) {
  await openBigFolder(page);
  const cdp = await context.newCDPSession(page);
  const raf = { list: [], floor: [] };
  const long = [];
  const trace = { list: [], floor: [] };
  let shape = null;
  for (let pass = 0; pass < PASSES; pass += 1) {
    for (const [kind, selector] of [['list', LIST], ['floor', BLANK]]) {
      await page.locator(LIST).evaluate((box) => box.scrollTo({ top: 0 }));
      const remove = kind === 'floor' ? await layBlank(page) : null;
      const plain = await rafPass(page, selector);
      raf[kind].push(...plain.lengths);
      if (kind === 'list') long.push(...plain.long);
      if (kind === 'list') shape ??= plain;
      await page.locator(selector).evaluate((box) => box.scrollTo({ top: 0 }));
      const { events } = await traced(cdp, () => rafPass(page, selector));
      if (process.env.VELMOR_BENCH_TRACE_DUMP) writeFileSync(`${process.env.VELMOR_BENCH_TRACE_DUMP}-${kind}.json`, JSON.stringify(events));
      const costs = frameCosts(events);
      trace[kind].push(costs);
      await remove?.();
    }
  }
  const merged = (list) => Object.fromEntries(['total', 'main', 'compositor', 'raster', 'display'].map((stage) => [stage, spread(list.flatMap((c) => c.frames[stage]))]));
  scrolls.push({ method: 'animation frames', list: spread(raf.list), floor: spread(raf.floor) });
  const traceList = merged(trace.list);
  const traceFloor = merged(trace.floor);
  scrolls.push({ method: 'trace: CPU a frame', list: traceList.total, floor: traceFloor.total, stages: traceList, floorStages: traceFloor });
  scrolls.shape = { ...shape, long };
  await cdp.detach();

  // Begin-frame control: the old headless shell draws a frame only when asked and answers once
  // it is drawn, every stage run before the answer, so each step's answer time is that frame's
  // whole cost (main thread, raster and draw), free of the display pacing.
  const shell = process.env.CHROMIUM_HEADLESS_SHELL ?? '/usr/bin/chromium-headless-shell';
  if (existsSync(shell)) {
    frameContext = await openBrowser(shell, ['--disable-gpu', '--no-first-run', '--enable-begin-frame-control',
      '--run-all-compositor-stages-before-draw', '--disable-new-content-rendering-timeout']);
    const opener = frameContext.pages()[0] ?? (await frameContext.newPage());
    const made = frameContext.waitForEvent('page');
    const opening = await frameContext.newCDPSession(opener);
    await opening.send('Target.createTarget', { url: 'about:blank', enableBeginFrameControl: true });
    const framed = await made;
    framed.setDefaultTimeout(120_000);
    framed.on('pageerror', (error) => pageErrors.push(String(error)));
    const control = await frameContext.newCDPSession(framed);
    const beginFrame = () => control.send('HeadlessExperimental.beginFrame', { interval: 1000 / 60 });
    // Frames on a timer while the page loads and settles.
    let pumping = true;
    const pump = (async () => {
      while (pumping) {
        await beginFrame().catch(() => {});
        await new Promise((resolve) => setTimeout(resolve, 4));
      }
    })();
    await framed.goto(`${ORIGIN}/#/about`);
    await framed.locator('[data-page="about"]').waitFor();
    await openBigFolder(framed);
    await framed.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
    pumping = false;
    await pump;
    const framedPass = async (selector) => {
      const lengths = [];
      const height = await framed.locator(selector).evaluate((box) => { box.scrollTop = 0; return box.scrollHeight; });
      await beginFrame();
      for (let top = 400; top < height + 400; top += 400) {
        await framed.locator(selector).evaluate((box, y) => { box.scrollTop = y; }, top);
        const begun = performance.now();
        await beginFrame();
        lengths.push(performance.now() - begun);
      }
      return lengths;
    };
    const begin = { list: [], floor: [] };
    for (let pass = 0; pass < PASSES; pass += 1) {
      begin.list.push(...await framedPass(LIST));
      const remove = await layBlank(framed);
      begin.floor.push(...await framedPass(BLANK));
      await remove();
      await beginFrame();
    }
    scrolls.push({ method: 'begin frame: frame drawn', list: spread(begin.list), floor: spread(begin.floor) });
    await frameContext.close();
    frameContext = undefined;
  } else {
    scrolls.push({ method: 'begin frame: frame drawn', missing: `${shell} is not installed (Debian package chromium-headless-shell)` });
  }
}

// 3. The disk map of all volumes (from another page) and of one volume (a click on its row);
// a timeline month (June 2024, chosen in the page's own date field: a faked page clock would
// also fake performance.now and the timers the measuring relies on).
const bucketsShown = () => document.querySelectorAll('[data-row="bucket"]').length > 0;
if (wanted('diskmap')) {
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
}

if (wanted('timeline')) await figure('timeline: one month (June 2024)', ['search_files'], async () => {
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
if (scrolls.length) {
  const { shape } = scrolls;
  const line = (label, f) => `${label.padEnd(50)} ${ms(f.median)} ${ms(f.p95)} ${ms(f.worst)}  (${f.frames} frames)`;
  console.log(`\nScroll ${BIG_FOLDER}'s loaded rows end to end, ${PASSES} passes of each way of timing (ms a frame: median, p95, worst; goal worst < ${FRAME_GOAL_MS}):`);
  console.log(`  ${shape.height} px of content, 400 px a step, at most ${shape.maxRows} rows drawn; ${shape.loaded.trim()}; ${shape.long.length} long animation frames (worst ${ms(shape.long.length ? max(shape.long) : 0, 0)})`);
  // The goal is judged on the soundest way this machine offers: begin-frame control, else the trace.
  const judged = scrolls.find((s) => s.method.startsWith('begin frame') && !s.missing) ?? scrolls.find((s) => s.method.startsWith('trace'));
  for (const s of scrolls) {
    if (s.missing) {
      console.log(`${`  ${s.method}`.padEnd(50)} not measured: ${s.missing}`);
      continue;
    }
    const met = s.list.worst < FRAME_GOAL_MS;
    console.log(`${line(`  ${s.method}`, s.list)}${s === judged ? `  goal ${verdict(met)}` : ''}`);
    console.log(line('    floor: the blank scroller', s.floor));
    for (const stage of ['main', 'compositor', 'raster', 'display']) {
      if (s.stages) console.log(`${line(`    ${stage}`, s.stages[stage])}   floor ${ms(s.floorStages[stage].median)} ${ms(s.floorStages[stage].p95)} ${ms(s.floorStages[stage].worst)}`);
    }
    if (s === judged) failed ||= !met;
  }
}
if (pageErrors.length) console.log(`page errors: ${pageErrors.join('; ')}`);
process.exit(failed ? 1 : 0);
