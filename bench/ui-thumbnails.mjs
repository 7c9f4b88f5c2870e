#!/usr/bin/env node
// Memory benchmark of the item grid's thumbnails: 2,000 pictures of a mounted volume scroll
// past in grid view (Chromium, the real item views, previews answered inside the page with
// ~150 KB pictures). Reports the thumbnail cache's size against its bounds and the page's JS
// heap after garbage collection, and fails when the cache leaves its bounds.
// Usage: bench/ui-thumbnails.mjs [BUILD_DIR]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..');
const ui = path.join(repo, 'ui');
const ORIGIN = 'http://velmor.localhost';
const ITEMS = 2000;
const PICTURE_BYTES = 150_000;
const MAX_ENTRIES = 400;
const MAX_URL_BYTES = 64 * 1024 * 1024;

const require = createRequire(path.join(ui, 'package.json'));
const { chromium } = require('playwright-core');

if (!existsSync(path.join(ui, 'dist/index.html'))) throw new Error('build the interface first (make build)');
// A scratch copy of the item-views test page, so a test run beside this one keeps its own.
const hostDir = mkdtempSync(path.join(tmpdir(), 'velmor-bench-host-'));
execFileSync('npx', ['vite', 'build', '--config', 'src/test/item-host/vite.config.ts', '--logLevel', 'error', '--outDir', hostDir, '--emptyOutDir'], {
  cwd: ui, stdio: 'inherit',
});

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.woff2': 'font/woff2', '.woff': 'font/woff' };
const profile = mkdtempSync(path.join(tmpdir(), 'velmor-bench-profile-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--disable-gpu', '--no-first-run', '--js-flags=--expose-gc'],
  viewport: { width: 1400, height: 860 },
  locale: 'en-US',
});
await context.route('**/*', async (route) => {
  const url = new URL(route.request().url());
  if (url.origin !== ORIGIN) return route.abort();
  const inHost = url.pathname.startsWith('/item-host/');
  const base = inHost ? hostDir : path.join(ui, 'dist');
  const relative = decodeURIComponent(inHost ? url.pathname.slice('/item-host/'.length) : url.pathname.slice(1)) || 'index.html';
  const file = path.join(base, relative);
  if (!file.startsWith(base + path.sep) || !existsSync(file)) return route.fulfill({ status: 404, body: '' });
  return route.fulfill({ status: 200, body: readFileSync(file), headers: { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' } });
});
// The previews are answered inside the page: no transfer cost between processes in the figures.
await context.addInitScript({
  content: `
    window.__benchReads = 0;
    window.__velmorTransport = async (message) => {
      if (message.cmd !== 'read_preview') return { ok: true, value: message.cmd.startsWith('list_') ? [] : null };
      window.__benchReads += 1;
      const seed = Number(/(\\d+)\\.jpg$/.exec(message.args.request.path)?.[1] ?? 0);
      const hue = (seed * 47) % 360;
      let svg = '<svg xmlns="http://www.w3.org/2000/svg" width="160" height="120"><rect width="160" height="120" fill="hsl(' + hue + ' 70% 55%)"/></svg>';
      svg += '<!--' + String(seed).repeat(Math.ceil(${PICTURE_BYTES} / 5)).slice(0, ${PICTURE_BYTES} - svg.length - 7) + '-->';
      return { ok: true, value: { mimeType: 'image/svg+xml', dataBase64: btoa(svg), sizeBytes: svg.length } };
    };
    ${readFileSync(path.join(ui, 'bridge/velmor-bridge.js'), 'utf8')}
  `,
});

const page = context.pages()[0] ?? (await context.newPage());
const cdp = await context.newCDPSession(page);
await cdp.send('HeapProfiler.enable');
const heapMiB = async () => {
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  return usedSize / 1048576;
};
const stats = () => page.evaluate(() => window.__velmorThumbnailStats);
const idle = () => page.waitForFunction(() => {
  const now = window.__velmorThumbnailStats;
  return now.running === 0 && now.queued === 0;
}, null, { timeout: 60_000 });

await page.goto(`${ORIGIN}/item-host/`);
await page.waitForFunction(() => !!window.__itemHost);
await page.evaluate((count) => {
  window.__itemHost.showInspector(false);
  window.__itemHost.setView('grid');
  window.__itemHost.setItems({ count });
}, ITEMS);
await page.locator('[data-slot="grid-card"]').first().waitFor();
await idle();
const heapStart = await heapMiB();

const started = Date.now();
let maxEntries = 0;
let maxUrlBytes = 0;
let maxRunning = 0;
const samples = [];
const scrollMax = await page.evaluate(() => {
  const el = document.querySelector('[data-testid="scroller"]');
  return el.scrollHeight - el.clientHeight;
});
for (let top = 0, step = 0; top <= scrollMax; top += 600, step += 1) {
  await page.evaluate((y) => document.querySelector('[data-testid="scroller"]').scrollTo(0, y), top);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await idle();
  const now = await stats();
  maxEntries = Math.max(maxEntries, now.entries);
  maxUrlBytes = Math.max(maxUrlBytes, now.urlBytes);
  maxRunning = Math.max(maxRunning, now.maxRunning);
  if (step % 40 === 0) samples.push({ top, heap: await heapMiB(), entries: now.entries });
}
const elapsed = (Date.now() - started) / 1000;
const heapEnd = await heapMiB();
const reads = await page.evaluate(() => window.__benchReads);
const images = await page.evaluate(() => document.querySelectorAll('[data-thumbnail="image"]').length);
await context.close();
rmSync(profile, { recursive: true, force: true });
rmSync(hostDir, { recursive: true, force: true });

const mib = (bytes) => (bytes / 1048576).toFixed(1);
console.log(`thumbnails: ${ITEMS} pictures of ~${PICTURE_BYTES / 1000} KB scrolled past in grid view in ${elapsed.toFixed(1)} s`);
console.log(`  previews read: ${reads}; loads at once at most: ${maxRunning}; thumbnails drawn at the end: ${images}`);
console.log(`  cache: at most ${maxEntries} entries (bound ${MAX_ENTRIES}), ${mib(maxUrlBytes)} MiB of URL text (bound ${mib(MAX_URL_BYTES)} MiB)`);
console.log(`  JS heap after GC: ${heapStart.toFixed(1)} MiB at the top, ${heapEnd.toFixed(1)} MiB at the end`);
for (const sample of samples) console.log(`    at ${sample.top} px: ${sample.heap.toFixed(1)} MiB, ${sample.entries} cached`);
if (maxEntries > MAX_ENTRIES || maxUrlBytes > MAX_URL_BYTES || maxRunning > 2) {
  console.error('thumbnail cache or queue out of bounds');
  process.exit(1);
}
