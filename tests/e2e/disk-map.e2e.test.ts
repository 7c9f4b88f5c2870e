// The disk map against the real core: two catalogued folders-as-disks, drilled into as a user
// would, with the header totals checked against the core's folder statistics.
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { driverAvailable, ORIGIN, REPO_ROOT, skipReason, startApp, type App } from './harness';

if (skipReason) console.warn(skipReason);

const ARTIFACTS = path.join(REPO_ROOT, 'build/test-artifacts/pages');
const HOSTILE = '<img src=x onerror=alert(1)>';

function makeDisk(root: string, files: Record<string, number>) {
  mkdirSync(root, { recursive: true });
  for (const [relative, size] of Object.entries(files)) {
    const file = path.join(root, relative);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, Buffer.alloc(size, 120));
  }
}

function formatBytesLike(bytes: number): string {
  const units = ['B', 'KB', 'MB', 'GB', 'TB'];
  if (!(bytes > 0)) return '0 B';
  const unit = Math.min(Math.floor(Math.log(bytes) / Math.log(1024)), units.length - 1);
  const value = bytes / 1024 ** unit;
  const text = value < 10 ? (Math.floor(value * 10 + 0.5) / 10).toFixed(1) : String(Math.floor(value + 0.5));
  return `${text} ${units[unit]}`;
}

describe.skipIf(!driverAvailable)('disk map on the real core', () => {
  let app: App;
  let tmp: string;
  const uuids: Record<string, string> = {};

  beforeAll(async () => {
    tmp = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-disk-map-')));
    const studio = path.join(tmp, 'Studio');
    const archive = path.join(tmp, 'Archive');
    makeDisk(studio, {
      'Photos/2024/a.jpg': 300_000, 'Photos/2024/b.jpg': 120_000, 'Photos/cover.png': 40_000,
      'Docs/report.pdf': 25_000, 'Video/clip.mp4': 900_000, 'Music/song.flac': 210_000, 'notes.txt': 1_500,
      'Projects/site/index.html': 8_000,
    });
    makeDisk(archive, { 'Backups/db.tar': 500_000, [`${HOSTILE}/x.txt`]: 64_000, 'tiny/t.txt': 100, 'readme.md': 700 });
    const volumesFile = path.join(tmp, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: studio, label: 'Studio', filesystem: 'ext4', serial: 11, total: 4_000_000_000, available: 1_000_000_000, optical: false },
      { mountPoint: archive, label: 'Archive', filesystem: 'ext4', serial: 22, total: 2_000_000_000, available: 1_500_000_000, optical: false },
    ]));
    app = await startApp({ locale: 'en-GB', volumesFile });
    for (const root of [studio, archive]) {
      const added = await app.driver.request('add_volume', { request: { rootPath: root } });
      expect(added.ok).toBe(true);
      const volume = (added.value as { volume: { uuid: string; name: string } }).volume;
      uuids[path.basename(root)] = volume.uuid;
      expect((await app.driver.request('scan_volume', { request: { volumeUuid: volume.uuid } })).ok).toBe(true);
    }
    await app.page.goto(`${ORIGIN}/`);
    await app.page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { language: 'en', onboardingCompleted: true }, version: 0 })),
    );
  });

  afterAll(async () => {
    await app?.close();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });

  const bucketNames = () => app.page.locator('[data-row="bucket"] .truncate').allInnerTexts();
  // A fresh visit: the page keeps its state only while it is shown.
  const openDiskMap = async () => {
    await app.page.goto(`${ORIGIN}/#/`);
    await app.page.locator('[data-page="home"]').waitFor();
    await app.page.evaluate(() => (window.location.hash = '#/disk-map'));
    await app.page.locator('[data-row="bucket"]').nth(1).waitFor();
  };
  const header = async () => ({
    total: await app.page.locator('[data-total]').innerText(),
    files: await app.page.locator('[data-files]').innerText(),
  });

  it('shows both volumes, drills into a folder and agrees with the folder statistics', async () => {
    const { page, driver } = app;
    await openDiskMap();
    expect(await bucketNames()).toEqual(['Studio', 'Archive']);
    expect(await page.locator('[data-slice]').count()).toBe(2);

    await page.locator(`[data-row="bucket"][data-key="${uuids.Studio}"]`).click();
    await expect.poll(bucketNames).toEqual(['Video', 'Photos', 'Music', 'Docs', 'Projects']);
    expect(await page.locator('[data-row="file"]').allInnerTexts()).toEqual([expect.stringContaining('notes.txt')]);
    expect(await page.locator('nav[aria-label="Breadcrumb"] [aria-current="page"]').innerText()).toBe('Studio');

    await page.locator('[data-row="bucket"][data-key="Photos"]').click();
    await expect.poll(bucketNames).toEqual(['2024']);
    expect(await page.locator('[data-row="file"] .truncate').allInnerTexts()).toEqual(['cover.png']);
    const stats = await driver.request('get_folder_stats', { volumeUuid: uuids.Studio, folderRelativePath: 'Photos' });
    const { fileCount, totalSizeBytes } = stats.value as { fileCount: number; totalSizeBytes: number };
    expect(await header()).toEqual({ total: formatBytesLike(totalSizeBytes), files: String(fileCount) });
    expect(fileCount).toBe(3);

    await page.locator('[data-row="bucket"][data-key="Photos/2024"]').click();
    await expect.poll(() => page.locator('[data-row="file"]').count()).toBe(2);
    const deeper = (await driver.request('get_folder_stats', { volumeUuid: uuids.Studio, folderRelativePath: 'Photos/2024' })).value as {
      fileCount: number; totalSizeBytes: number;
    };
    expect(await header()).toEqual({ total: formatBytesLike(deeper.totalSizeBytes), files: String(deeper.fileCount) });
    expect(await page.locator('nav[aria-label="Breadcrumb"] button').allInnerTexts()).toEqual(['Disk Map', 'Studio', 'Photos', '2024']);

    await page.locator('[data-crumb="segment-0"]').click();
    await expect.poll(bucketNames).toEqual(['2024']);
    await page.locator('[data-crumb="all"]').click();
    await expect.poll(bucketNames).toEqual(['Studio', 'Archive']);
  });

  it('shows a hostile folder name as text in the table, the label and the tooltip', async () => {
    const { page } = app;
    await openDiskMap();
    await page.locator(`[data-row="bucket"][data-key="${uuids.Archive}"]`).click();
    await expect.poll(bucketNames).toEqual(['Backups', HOSTILE, 'tiny']);
    const slice = page.locator(`[data-slice="${HOSTILE}"]`);
    await slice.waitFor();
    await expect.poll(() => page.locator(`[data-label="${HOSTILE}"]`).textContent()).toContain('<img src=x onerror=…');
    const box = (await slice.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    const tooltip = page.locator('[data-slot="disk-map-tooltip"]');
    await tooltip.waitFor();
    expect((await tooltip.innerText()).split('\n')[0]).toBe(HOSTILE);
    expect(await page.locator('[data-page="disk-map"] img:not([src^="/icons/"])').count()).toBe(0);
    expect(await page.evaluate(() => (window as unknown as { alerted?: boolean }).alerted)).toBeUndefined();
  });

  it('takes light and dark pictures of a volume', async () => {
    const { page } = app;
    mkdirSync(ARTIFACTS, { recursive: true });
    for (const scheme of ['light', 'dark'] as const) {
      await page.emulateMedia({ colorScheme: scheme });
      await openDiskMap();
      await page.locator('[data-label]').first().waitFor();
      await page.screenshot({ path: path.join(ARTIFACTS, `disk-map-all-${scheme}.png`) });
      await page.locator(`[data-row="bucket"][data-key="${uuids.Studio}"]`).click();
      await expect.poll(bucketNames).toContain('Photos');
      await page.locator('[data-label="Photos"]').waitFor();
      const slice = (await page.locator('[data-slice="Video"]').boundingBox())!;
      await page.mouse.move(slice.x + slice.width / 2, slice.y + slice.height / 2);
      await page.locator('[data-slot="disk-map-tooltip"]').waitFor();
      await page.screenshot({ path: path.join(ARTIFACTS, `disk-map-volume-${scheme}.png`) });
    }
    await page.emulateMedia({ colorScheme: 'light' });
  });
});

describe.skipIf(!driverAvailable)('disk map chart while the pointer rests on it', () => {
  let app: App;
  let tmp: string;
  let crowd = '';

  beforeAll(async () => {
    tmp = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-disk-map-crowd-')));
    const root = path.join(tmp, 'Crowd');
    // One large folder and a run of similar small ones: neighbouring slices whose labels would collide.
    const files: Record<string, number> = { 'Large/big.bin': 4_000_000, 'Large/Inner/deep.bin': 1_000_000, 'empty/t.txt': 1 };
    for (let i = 0; i < 15; i += 1) files[`folder-with-a-long-name-${String(i).padStart(2, '0')}/f.bin`] = 150_000 + i * 9_000;
    // Equal folders: every slice carries a label, neighbours side by side at twelve and six o'clock.
    for (let i = 0; i < 10; i += 1) files[`Even/Photos of ${2000 + i}/f.bin`] = 20_000;
    makeDisk(root, files);
    const volumesFile = path.join(tmp, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: root, label: 'Crowd', filesystem: 'ext4', serial: 33, total: 4_000_000_000, available: 1_000_000_000, optical: false },
    ]));
    app = await startApp({ locale: 'en-GB', volumesFile });
    const added = await app.driver.request('add_volume', { request: { rootPath: root } });
    crowd = (added.value as { volume: { uuid: string } }).volume.uuid;
    expect((await app.driver.request('scan_volume', { request: { volumeUuid: crowd } })).ok).toBe(true);
    await app.page.goto(`${ORIGIN}/`);
    await app.page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { language: 'en', onboardingCompleted: true }, version: 0 })),
    );
    await app.page.goto(`${ORIGIN}/#/disk-map`);
    await app.page.locator('[data-row="bucket"]').first().waitFor();
  });

  afterAll(async () => {
    await app?.close();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });

  const bucketNames = () => app.page.locator('[data-row="bucket"] .truncate').allInnerTexts();
  // A point of the slice near the chart's outer edge, at nine o'clock where the slice reaches it:
  // after a drill-down the smaller slices there leave the pointer over no slice at all.
  const pointOn = (key: string) => app.page.locator(`[data-slice="${key}"]`).evaluate((slice) => {
    const chart = (slice as SVGPathElement).ownerSVGElement!.getBoundingClientRect();
    const [cx, cy, half] = [chart.left + chart.width / 2, chart.top + chart.height / 2, Math.min(chart.width, chart.height) / 2];
    for (let degrees = 270; degrees < 630; degrees += 3) {
      for (let radius = 0.69; radius > 0.3; radius -= 0.01) {
        const angle = (degrees * Math.PI) / 180;
        const [x, y] = [cx + radius * half * Math.sin(angle), cy - radius * half * Math.cos(angle)];
        if (document.elementFromPoint(x, y) === slice) return { x, y };
      }
    }
    throw new Error('slice not reachable');
  });

  it('drops the tooltip of a level the user drilled out of', async () => {
    const { page } = app;
    await page.locator('[data-label]').first().waitFor();
    for (const [slice, next] of [[crowd, 'Large'], ['Large', 'Inner']] as const) {
      const { x, y } = await pointOn(slice);
      await page.mouse.move(x, y);
      await page.locator('[data-slot="disk-map-tooltip"]').waitFor();
      await page.mouse.down();
      await page.mouse.up();
      await expect.poll(bucketNames).toContain(next);
      // Two drawn frames: a stale tooltip would be on screen by then.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      // The pointer has not moved: whatever tooltip shows belongs to this level.
      const tooltip = page.locator('[data-slot="disk-map-tooltip"]');
      if ((await tooltip.count()) > 0) {
        const [name, , , share] = (await tooltip.innerText()).split('\n');
        expect(await bucketNames()).toContain(name);
        expect(parseFloat(share)).toBeLessThanOrEqual(100);
      }
    }
  });

  it('never draws two slice labels over each other, in whatever font the theme sets', async () => {
    const { page } = app;
    // A wider face than the default: the labels must be judged by the text as drawn.
    await page.evaluate(() => document.documentElement.style.setProperty('--font-sans', '"DejaVu Sans Mono", monospace'));
    await page.locator('[data-crumb="all"]').click();
    await page.locator(`[data-row="bucket"][data-key="${crowd}"]`).click();
    await page.locator('[data-row="bucket"][data-key="Even"]').click();
    await expect.poll(bucketNames).toContain('Photos of 2000');
    await expect.poll(() => page.locator('[data-label]').count()).toBeGreaterThan(2);
    const boxes = await page.locator('[data-label]').evaluateAll((labels) =>
      labels.map((label) => {
        const box = label.getBoundingClientRect();
        return { key: label.getAttribute('data-label'), left: box.left, top: box.top, right: box.right, bottom: box.bottom };
      }),
    );
    const collisions = boxes.flatMap((a, i) => boxes.slice(i + 1)
      .filter((b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
      .map((b) => `${a.key} × ${b.key}`));
    await page.screenshot({ path: path.join(ARTIFACTS, 'disk-map-crowd.png') });
    expect(collisions).toEqual([]);
  });
});
