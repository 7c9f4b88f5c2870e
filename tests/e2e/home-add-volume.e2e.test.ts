// The home and add-volume pages on the real core, as a user meets them: a folder added through
// the add-volume page (the folder dialog answered by the test), its scan followed to the end
// and opened; then the home page with that volume, a connected disk still to index, and a
// removal. Screenshots of both pages in light and dark.
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { armed } from './entry-menu';
import { driverAvailable, ORIGIN, REPO_ROOT, screenshotInScheme, skipReason, startApp, type App } from './harness';

if (skipReason) console.warn(skipReason);

const ARTIFACTS = path.join(REPO_ROOT, 'build/test-artifacts/pages');

function makeDisk(root: string, files: Record<string, number>) {
  for (const [relative, size] of Object.entries(files)) {
    const file = path.join(root, relative);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, Buffer.alloc(size, 97));
  }
}

describe.skipIf(!driverAvailable)('home and add-volume on the real core', () => {
  let app: App;
  let tmp: string;
  let photos: string;
  let chosen: string | null = null;

  beforeAll(async () => {
    tmp = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-home-')));
    photos = path.join(tmp, 'Photos');
    const travel = path.join(tmp, 'Travel');
    makeDisk(photos, {
      '2024/beach.jpg': 240_000, '2024/forest.jpg': 180_000, '2025/city.png': 90_000, 'albums/family.heic': 310_000,
      'notes.txt': 1_200,
    });
    makeDisk(travel, { 'itinerary.pdf': 40_000 });
    const volumesFile = path.join(tmp, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: photos, label: 'Photos', filesystem: 'ext4', serial: 31, total: 500_000_000_000, available: 120_000_000_000, optical: false },
      { mountPoint: travel, label: 'Travel', filesystem: 'exfat', serial: 32, total: 64_000_000_000, available: 60_000_000_000, optical: false },
    ]));
    app = await startApp({ locale: 'en-GB', volumesFile, host: { 'plugin:dialog|open': () => chosen } });
    await app.page.goto(`${ORIGIN}/`);
    await app.page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { language: 'en', onboardingCompleted: true }, version: 0 })),
    );
    await app.page.reload();
    await app.page.locator('[data-page="home"]').waitFor();
  });

  afterAll(async () => {
    await app?.close();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });

  const settle = () => app.page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getTiming().iterations === Infinity));

  it('adds a folder chosen with Browse, follows its scan and opens it', async () => {
    const page = app.page;
    await page.evaluate(() => (window.location.hash = '#/add-volume'));
    await page.locator('[data-page="add-volume"]').waitFor();
    await page.locator('[data-slot="disks"]').getByText('No indexed volumes').waitFor();
    chosen = photos;
    await page.getByRole('button', { name: 'Browse' }).click();
    const field = page.locator('input[name="rootPath"]');
    await expect.poll(() => field.inputValue()).toBe(photos);
    await page.getByRole('checkbox', { name: 'Creation date' }).click();
    await page.locator('[data-slot="add-volume-submit"]').click();

    const panel = page.locator('[data-slot="scan-progress"]');
    await panel.locator('[data-slot="status-chip"]', { hasText: 'Completed' }).waitFor();
    const figure = (slot: string) => panel.locator(`[data-figure="${slot}"]`).innerText();
    expect(await figure('scanned-files')).toBe('Scanned files: 5');
    expect(await figure('scanned-data')).toBe('Scanned data: 802 KB');
    expect(await figure('total-space')).toBe('Total disk space: 466 GB');
    expect(await figure('free-space')).toBe('Free disk space: 112 GB');
    expect(await panel.locator('[role="progressbar"]').getAttribute('aria-valuenow')).toBe('100');
    expect(await page.locator('[data-slot="blocking-overlay"]').count()).toBe(0);
    await page.locator('[data-slot="disk-row"]', { hasText: 'Photos' }).waitFor();
    await page.locator('[data-sonner-toast]', { hasText: 'Scan completed: Photos' }).waitFor();

    const listed = await app.driver.request('list_volumes', {});
    const [volume] = listed.value as { uuid: string; indexStoreCreated: boolean; indexStoreSize: boolean; fileCount: number }[];
    expect([volume.indexStoreSize, volume.indexStoreCreated, volume.fileCount]).toEqual([true, false, 5]);

    await page.locator('[data-sonner-toast]').first().waitFor({ state: 'detached' });
    await settle();
    for (const scheme of ['light', 'dark'] as const) await screenshotInScheme(page, scheme, path.join(ARTIFACTS, `add-volume-${scheme}.png`));
    await page.emulateMedia({ colorScheme: 'light' });

    await page.getByRole('button', { name: 'Open volume' }).click();
    await expect.poll(() => new URL(page.url()).hash).toBe(`#/volume/${volume.uuid}`);
  });

  it('shows the catalogued volume, the disk still to index and the figures on the home page', async () => {
    const page = app.page;
    await page.evaluate(() => (window.location.hash = '#/'));
    await page.locator('[data-page="home"]').waitFor();
    await page.locator('[data-slot="volume-grid"] [data-volume]').first().waitFor();
    const disks = page.locator('[data-slot="unindexed-disks"] li');
    await disks.first().waitFor();
    expect(await disks.allInnerTexts()).toEqual([expect.stringContaining('Travel')]);
    await expect.poll(() => page.locator('[data-slot="home-figures"]').innerText()).toBe(
      'Volumes: 1\nMounted: 1\nStorage: 802 KB\nIndexed files: 5',
    );
    await page.locator('[data-slot="search-index-badge"]').waitFor();
    await settle();
    for (const scheme of ['light', 'dark'] as const) await screenshotInScheme(page, scheme, path.join(ARTIFACTS, `home-${scheme}.png`));
    await page.emulateMedia({ colorScheme: 'light' });
  });

  it('indexes the offered disk, then removes it from the catalog at once', async () => {
    const page = app.page;
    await page.locator('[data-slot="unindexed-disks"]').getByRole('button', { name: 'Index' }).click();
    await page.locator('[data-sonner-toast]', { hasText: 'Scan completed: Travel' }).waitFor();
    await expect.poll(() => page.locator('[data-slot="volume-grid"] [data-volume]').count()).toBe(2);
    expect(await page.locator('[data-slot="unindexed-disks"]').count()).toBe(0);

    await page.locator('[data-slot="volume-grid"] [data-volume]', { hasText: 'Travel' }).click({ button: 'right' });
    await armed(page.locator('[data-menu="volume"]')).getByRole('menuitem', { name: 'Remove from catalog' }).click();
    await page.locator('[data-dialog="remove-volume"]').getByRole('button', { name: 'Remove' }).click();
    await page.locator('[data-sonner-toast]', { hasText: 'Removed volume: Travel' }).waitFor();
    expect(await page.locator('[data-slot="volume-grid"] [data-volume]').allInnerTexts()).toEqual([expect.stringContaining('Photos')]);
    // Out of the catalog, the disk is offered for indexing again.
    await page.locator('[data-slot="unindexed-disks"] li', { hasText: 'Travel' }).waitFor();
  });
});
