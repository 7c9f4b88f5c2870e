#!/usr/bin/env node
// Latency benchmark of the browsing pages (Chromium, the built interface): a folder of 100,000
// files opened in the volume explorer (pages of 3,000), scrolled through and extended with
// "Load more results"; a search submitted with Enter and narrowed by typing. Commands are
// answered inside the page, so the figures are the interface's own. Reads the pages' user-timing
// measures ('velmor:explorer', 'velmor:explorer:more', 'velmor:search',
// 'velmor:search:local-filter') and the frame times while scrolling.
// Usage: bench/ui-browse.mjs [BUILD_DIR]
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..');
const ui = path.join(repo, 'ui');
const ORIGIN = 'http://velmor.localhost';
const FOLDER_FILES = 100_000;
const ROUNDS = 7;
const UUID = '0b6f1c9e-aaaa-5bbb-8ccc-123456789abc';

const require = createRequire(path.join(ui, 'package.json'));
const { chromium } = require('playwright-core');
if (!existsSync(path.join(ui, 'dist/index.html'))) throw new Error('build the interface first (make build)');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml', '.woff2': 'font/woff2', '.woff': 'font/woff' };
const profile = mkdtempSync(path.join(tmpdir(), 'velmor-bench-profile-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--disable-gpu', '--no-first-run'],
  viewport: { width: 1400, height: 860 },
  locale: 'en-US',
});
await context.route('**/*', async (route) => {
  const url = new URL(route.request().url());
  if (url.origin !== ORIGIN) return route.abort();
  const base = path.join(ui, 'dist');
  let file = path.join(base, decodeURIComponent(url.pathname.slice(1)) || 'index.html');
  if (!file.startsWith(base + path.sep) || !existsSync(file)) file = path.join(base, 'index.html');
  return route.fulfill({ status: 200, body: readFileSync(file), headers: { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' } });
});

// A catalog answered in the page: one volume whose folders "Big" and "Big2" each hold 100,000
// files, and a search that finds 100 hits a page out of 5,000.
await context.addInitScript({
  content: `
    localStorage.setItem('app-store-preferences', JSON.stringify({ state: { onboardingCompleted: true, language: 'en', viewMode: 'list' }, version: 0 }));
    const volume = { id: 1, uuid: '${UUID}', name: 'Archive', label: null, filesystem: 'ext4', mountPoint: '/mnt/a', rootPath: '/mnt/a',
      status: 'mounted', color: '#0f766e', storageType: 'hdd', note: null, deviceTotalSpace: 1e13, fileCount: 1e7, folderCount: 1e5,
      totalSize: 1e12, lastScannedAt: null, createdAt: '', updatedAt: '', indexStoreSize: true, indexStoreModified: true, indexStoreCreated: true };
    const file = (folder, n) => ({ id: n + (folder === 'Big' ? 0 : 1e6), relativePath: folder + '/file-' + n + '.dat', name: 'file-' + n + '.dat',
      extension: 'dat', sizeBytes: (n * 7919) % 1e7, modifiedAt: 1.7e9 - n, isPresent: true });
    const hit = (q, n) => ({ id: n, itemType: 'file', volumeUuid: '${UUID}', volumeName: 'Archive', volumeLabel: null, volumeStatus: 'mounted',
      volumeRootPath: '/mnt/a', relativePath: 'Docs/' + q + '-' + n + '.pdf', folderRelativePath: 'Docs', name: q + '-' + n + '.pdf',
      extension: 'pdf', sizeBytes: n * 1000, createdAt: null, modifiedAt: 1.7e9 - n, isPresent: true });
    const answers = {
      list_volumes: () => [volume], list_tags: () => [], list_smart_folders: () => [], ensure_favorites_tag: () => ({ id: 1, name: 'Preferiti' }),
      list_folder_contents: (a) => {
        const folder = a.folderRelativePath;
        if (folder === '.') return { folders: [{ id: 1, relativePath: 'Big', name: 'Big', depth: 1, isPresent: true },
          { id: 2, relativePath: 'Big2', name: 'Big2', depth: 1, isPresent: true }], files: [], hasMoreFolders: false, hasMoreFiles: false, totalFolders: 2, totalFiles: 0 };
        const count = Math.max(0, Math.min(a.limit, ${FOLDER_FILES} - a.offset));
        return { folders: [], files: Array.from({ length: count }, (_, i) => file(folder, a.offset + i + 1)), hasMoreFolders: false,
          hasMoreFiles: a.offset + count < ${FOLDER_FILES}, totalFolders: 0, totalFiles: ${FOLDER_FILES} };
      },
      search_files: (a) => Array.from({ length: 100 }, (_, i) => hit(a.request.query.split(' ')[0] || 'x', a.request.offset + i + 1)),
      count_search_files: () => 5000,
    };
    window.__velmorTransport = async (message) => {
      const answer = answers[message.cmd];
      return { ok: true, value: answer ? answer(message.args ?? {}) : message.cmd.startsWith('list_') ? [] : null };
    };
    ${readFileSync(path.join(ui, 'bridge/velmor-bridge.js'), 'utf8')}
  `,
});

const page = context.pages()[0] ?? (await context.newPage());
const lastMeasure = (name) => page.evaluate((n) => performance.getEntriesByName(n, 'measure').at(-1)?.duration ?? null, name);
const measureCount = (name) => page.evaluate((n) => performance.getEntriesByName(n, 'measure').length, name);
async function nextMeasure(name, act) {
  const before = await measureCount(name);
  await act();
  await page.waitForFunction(([n, b]) => performance.getEntriesByName(n, 'measure').length > b, [name, before]);
  return lastMeasure(name);
}
const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5).toFixed(1), p95: at(0.95).toFixed(1), max: sorted.at(-1).toFixed(1) };
};
const report = (label, values) => console.log(`${label.padEnd(44)} ms  median ${stats(values).median}  p95 ${stats(values).p95}  max ${stats(values).max}`);

await page.goto(`${ORIGIN}/#/volume/${UUID}?path=Big`);
await page.locator('[data-slot="item-row"]').first().waitFor();

// Opening a folder of 100,000 files by a double click: from the press to its first 3,000 rows painted.
const opens = [];
for (let round = 0; round < ROUNDS; round++) {
  await nextMeasure('velmor:explorer', () => page.locator('[data-crumb="volume"]').click());
  const row = page.locator('[data-slot="item-row"]', { hasText: round % 2 === 0 ? 'Big2' : 'Big' }).first();
  opens.push(await nextMeasure('velmor:explorer', () => row.dblclick()));
}
report('explorer: open folder (3,000 of 100,000)', opens);

// Scrolling a fast flick through the 3,000 rows: 400 px (about eight rows) a frame, 300 frames.
const frames = await page.evaluate(async () => {
  const box = document.querySelector('[data-slot="browse-content"]');
  const times = [];
  let last = performance.now();
  for (let step = 1; step <= 300; step++) {
    box.scrollTop = step * 400;
    await new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const now = performance.now();
    times.push(now - last);
    last = now;
  }
  return { times, rows: document.querySelectorAll('[data-slot="item-row"]').length };
});
report(`explorer: frame while scrolling (${frames.rows} rows drawn)`, frames.times);

// "Load more results" up to 30,000 loaded rows.
const more = [];
for (let round = 0; round < 9; round++) {
  const button = page.locator('[data-slot="load-more"]');
  await button.waitFor();
  more.push(await nextMeasure('velmor:explorer:more', () => button.click()));
}
report('explorer: load more (3,000 more, up to 30,000)', more);

// Search: Enter in the top bar to the first 100 hits painted; typing narrows them locally.
await page.evaluate(() => (window.location.hash = '#/search?q=report'));
await page.locator('[data-slot="item-row"]').first().waitFor();
const submits = [];
const filters = [];
const input = page.locator('#catalog-search-input');
for (let round = 0; round < ROUNDS; round++) {
  const query = `report${round}`;
  submits.push(await nextMeasure('velmor:search', async () => {
    await input.fill(query);
    await input.press('Enter');
  }));
  filters.push(await nextMeasure('velmor:search:local-filter', () => input.fill(`${query}-1`)));
}
report('search: Enter to 100 hits painted', submits);
report('search: keystroke of the local filter', filters);

await context.close();
rmSync(profile, { recursive: true, force: true });
