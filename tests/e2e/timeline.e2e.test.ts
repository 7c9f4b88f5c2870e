// The timeline against the real core, as a user meets it: a folder-as-disk whose 130 files were
// written just now shows under today, 120 to a page, and a double click opens the explorer at
// the file's folder. Pictures of the page in both themes.
import { mkdirSync, mkdtempSync, realpathSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { driverAvailable, ORIGIN, REPO_ROOT, screenshotInScheme, skipReason, startApp, type App } from './harness';

if (skipReason) console.warn(skipReason);

const ARTIFACTS = path.join(REPO_ROOT, 'build/test-artifacts/pages');
const FILE_COUNT = 130;
const HOSTILE = '<img src=x onerror=alert(1)>.txt';

describe.skipIf(!driverAvailable)('timeline on the real core', () => {
  let app: App;
  let tmp: string;
  let uuid = '';

  beforeAll(async () => {
    tmp = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-timeline-')));
    const disk = path.join(tmp, 'Projects');
    const kinds = ['report.pdf', 'notes.txt', 'clip.mp4', 'song.flac', 'backup.zip'];
    // One second apart, all of them today (also just after midnight), the hostile name newest.
    const midnight = new Date();
    midnight.setHours(0, 0, 0, 0);
    const newest = Math.max(Math.floor(Date.now() / 1000), Math.floor(midnight.getTime() / 1000) + FILE_COUNT + 5);
    for (let index = 0; index < FILE_COUNT - 1; index += 1) {
      const folder = path.join(disk, ['Docs', 'Docs/2026', 'Music', 'Video'][index % 4]);
      mkdirSync(folder, { recursive: true });
      const file = path.join(folder, `${String(index).padStart(3, '0')}-${kinds[index % kinds.length]}`);
      writeFileSync(file, Buffer.alloc(1000 + index * 37, 97));
      utimesSync(file, newest - FILE_COUNT + index, newest - FILE_COUNT + index);
    }
    writeFileSync(path.join(disk, 'Docs', HOSTILE), 'x');
    utimesSync(path.join(disk, 'Docs', HOSTILE), newest, newest);
    const volumesFile = path.join(tmp, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: disk, label: 'Projects', filesystem: 'ext4', serial: 31, total: 4_000_000_000, available: 1_000_000_000, optical: false },
    ]));
    app = await startApp({ locale: 'en-GB', volumesFile, viewport: { width: 1400, height: 860 } });
    const added = await app.driver.request('add_volume', { request: { rootPath: disk } });
    expect(added.ok).toBe(true);
    uuid = (added.value as { volume: { uuid: string } }).volume.uuid;
    expect((await app.driver.request('scan_volume', { request: { volumeUuid: uuid } })).ok).toBe(true);
    await app.page.goto(`${ORIGIN}/`);
    await app.page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({
        state: { language: 'en', onboardingCompleted: true, viewMode: 'list' }, version: 0,
      })),
    );
    await app.page.reload();
  });

  afterAll(async () => {
    await app?.close();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });

  const page = () => app.page;
  const rows = () => page().locator('[data-page="timeline"] [data-slot="item-row"]');
  const settled = () => page().locator('[data-slot="timeline-results"]:not([aria-busy])').waitFor();
  const footer = async () => [
    await page().locator('[data-slot="footer-stats"]').innerText(),
    await page().locator('[data-slot="page-status"]').innerText(),
  ];

  it('shows today\'s files newest first and pages through them', async () => {
    await page().goto(`${ORIGIN}/#/`);
    await page().locator('[data-page="home"]').waitFor();
    await page().evaluate(() => (window.location.hash = '#/timeline'));
    await rows().first().waitFor();
    await settled();
    await expect.poll(footer).toEqual(['120 shown / 130 results', 'Page 1 / 2']);
    expect(await rows().count()).toBe(120);
    expect(await page().locator('[data-action="today"]').getAttribute('data-active')).toBe('true');
    // Newest first: the file written last leads the list.
    expect(await rows().first().locator('[data-slot="item-name"]').innerText()).toBe(HOSTILE);
    expect(await page().locator('img[src="x"]').count()).toBe(0);
    for (const scheme of ['light', 'dark'] as const) {
      await screenshotInScheme(page(), scheme, path.join(ARTIFACTS, `timeline-${scheme}.png`));
    }

    await page().locator('[data-action="page-next"]').click();
    await settled();
    await expect.poll(footer).toEqual(['10 shown / 130 results', 'Page 2 / 2']);
    expect(await page().locator('[data-action="page-next"]').isDisabled()).toBe(true);
    await page().locator('[data-action="page-previous"]').click();
    await settled();
    await expect.poll(footer).toEqual(['120 shown / 130 results', 'Page 1 / 2']);
  });

  it('finds nothing yesterday, and today again with the Today button', async () => {
    await page().locator('[data-action="previous-period"]').click();
    await page().locator('[data-slot="timeline-state"][data-state="none"]').waitFor();
    expect(await page().locator('[data-action="today"]').getAttribute('data-active')).toBeNull();
    await page().locator('[data-action="today"]').click();
    await rows().first().waitFor();
    await expect.poll(footer).toEqual(['120 shown / 130 results', 'Page 1 / 2']);
  });

  it('opens the explorer at a file\'s folder on a double click', async () => {
    const row = rows().filter({ hasText: '000-report.pdf' });
    if ((await row.count()) === 0) {
      await page().locator('[data-action="page-next"]').click();
      await settled();
    }
    await rows().filter({ hasText: '000-report.pdf' }).dblclick();
    await expect.poll(() => page().evaluate(() => window.location.hash)).toBe(`#/volume/${uuid}?path=Docs`);
    await page().locator('[data-page="volume-explorer"]').waitFor();
  });

  it('shows the grid in both themes', async () => {
    await page().evaluate(() => (window.location.hash = '#/timeline'));
    await rows().first().waitFor();
    await settled();
    await expect.poll(footer).toEqual(['120 shown / 130 results', 'Page 1 / 2']);
    await page().getByRole('button', { name: 'Grid view' }).click();
    await page().locator('[data-slot="grid-card"]').first().waitFor();
    for (const scheme of ['light', 'dark'] as const) {
      await screenshotInScheme(page(), scheme, path.join(ARTIFACTS, `timeline-grid-${scheme}.png`));
    }
    await page().getByRole('button', { name: 'List view' }).click();
  });
});
