// The search page and the volume explorer on the real core, as a user meets them: a scanned
// folder-as-disk searched, narrowed in the filters panel and paged; browsed into and back,
// filtered, sorted, and a file deleted from its menu (gone from the disk and the catalog).
import { existsSync, mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { chooseEntry, openEntryMenu } from './entry-menu';
import { ARTIFACTS_DIR, driverAvailable, ORIGIN, screenshotInScheme, skipReason, startApp, type App } from './harness';

if (skipReason) console.warn(skipReason);

const ARTIFACTS = path.join(ARTIFACTS_DIR, 'pages');
const REPORTS = 130;

function makeDisk(root: string, files: Record<string, number>) {
  for (const [relative, size] of Object.entries(files)) {
    const file = path.join(root, relative);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, Buffer.alloc(size, 120));
  }
}

describe.skipIf(!driverAvailable)('browsing a scanned volume on the real core', () => {
  let app: App;
  let tmp: string;
  let disk: string;
  let uuid: string;

  beforeAll(async () => {
    tmp = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-browse-')));
    disk = path.join(tmp, 'Studio');
    const files: Record<string, number> = {
      'Docs/big-report.pdf': 3 * 1024 * 1024, 'Docs/small-report.pdf': 10_000, 'Docs/Budget 2026.xlsx': 48_000,
      'Media/clip.mp4': 900_000, 'Media/holiday.mov': 2_400_000, 'Media/intro.mp4': 120_000,
      'Photos/Summer Trip/beach.jpg': 310_000, 'Photos/Summer Trip/sunset.jpg': 280_000, 'Photos/cover.png': 40_000,
      'notes.txt': 1_500, 'readme.md': 700, '.hidden-config': 90,
    };
    for (let n = 1; n <= REPORTS; n++) files[`Archive/report-${String(n).padStart(3, '0')}.txt`] = 500 + n * 10;
    makeDisk(disk, files);
    const volumesFile = path.join(tmp, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: disk, label: 'Studio', filesystem: 'ext4', serial: 31, total: 4_000_000_000, available: 1_000_000_000, optical: false },
    ]));
    app = await startApp({ locale: 'en-GB', volumesFile, viewport: { width: 1400, height: 860 } });
    const added = await app.driver.request('add_volume', { request: { rootPath: disk } });
    expect(added.ok).toBe(true);
    uuid = (added.value as { volume: { uuid: string } }).volume.uuid;
    await app.driver.request('update_volume_metadata', { request: { volumeUuid: uuid, color: '#0f766e', storageType: 'ssd' } });
    expect((await app.driver.request('scan_volume', { request: { volumeUuid: uuid } })).ok).toBe(true);
    await app.page.goto(`${ORIGIN}/`);
    await app.page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { language: 'en', onboardingCompleted: true, viewMode: 'list' }, version: 0 })),
    );
    await app.page.reload();
    await app.page.locator('[data-page="home"]').waitFor();
  });

  afterAll(async () => {
    await app?.close();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });

  const names = () => app.page.locator('[data-slot="item-row"] [data-slot="item-name"]').allTextContents();
  const footer = async () => [
    await app.page.locator('[data-slot="footer-stats"]').innerText(),
    await app.page.locator('[data-slot="page-status"]').innerText(),
  ];

  it('searches from the search page, narrows the hits by extension and size in the filters, and pages through them', async () => {
    const { page } = app;
    await page.evaluate(() => (window.location.hash = '#/search'));
    await page.locator('[data-slot="search-state"][data-state="start"]').waitFor();
    const input = page.locator('#catalog-search-input');
    await input.fill('report');
    await input.press('Enter');
    await expect.poll(() => new URL(page.url()).hash).toBe('#/search?q=report');
    await expect.poll(footer).toEqual([`100 shown / ${REPORTS + 2} results`, 'Page 1 / 2']);
    await page.locator('[data-slot="page-next"]').click();
    await expect.poll(footer).toEqual([`${REPORTS + 2 - 100} shown / ${REPORTS + 2} results`, 'Page 2 / 2']);
    expect(await page.locator('[data-slot="page-next"]').isDisabled()).toBe(true);

    await page.getByRole('button', { name: 'Show/hide filters' }).click();
    await page.locator('#extensions').fill('pdf');
    await page.locator('#min-size').fill('1');
    await page.locator('[data-slot="filters-panel"] [data-action="search"]').click();
    await expect.poll(() => new URL(page.url()).hash).toBe('#/search?q=report&ext=pdf&min=1');
    await expect.poll(names).toEqual(['big-report.pdf']);
    expect(await footer()).toEqual(['1 shown / 1 results', 'Page 1 / 1']);
    await page.locator('#min-size').fill('');
    await page.locator('[data-slot="filters-panel"] [data-action="search"]').click();
    await expect.poll(names).toHaveLength(2);
    expect((await names()).sort()).toEqual(['big-report.pdf', 'small-report.pdf']);

    // The row shows where the hit lives; a click hands it to the inspector.
    await page.locator('[data-slot="item-row"]', { hasText: 'big-report.pdf' }).click();
    await expect.poll(() => page.locator('[data-slot="inspector"]').innerText().catch(() => '')).toContain('big-report.pdf');
    await page.getByRole('button', { name: 'Show/hide filters' }).click();
  });

  it('browses into a folder and back, filters the folder, sorts it by size and deletes a file from its menu', async () => {
    const { page, driver } = app;
    await page.evaluate((u) => (window.location.hash = `#/volume/${u}`), uuid);
    // The last search's text stays with the search: the volume opens unfiltered.
    await expect.poll(names).toEqual(['Archive', 'Docs', 'Media', 'Photos', '.hidden-config', 'notes.txt', 'readme.md']);
    expect(await page.locator('#catalog-search-input').inputValue()).toBe('');
    expect(await page.locator('[data-slot="explorer-footer"]').innerText()).toBe('4 folders · 3 files');

    await page.locator('[data-slot="item-row"]', { hasText: 'Photos' }).dblclick();
    await expect.poll(names).toEqual(['Summer Trip', 'cover.png']);
    await page.locator('[data-slot="item-row"]', { hasText: 'Summer Trip' }).dblclick();
    await expect.poll(() => new URL(page.url()).hash).toBe(`#/volume/${uuid}?path=Photos%2FSummer%20Trip`);
    await expect.poll(names).toEqual(['beach.jpg', 'sunset.jpg']);
    await page.getByRole('button', { name: 'Back', exact: true }).click();
    await expect.poll(names).toEqual(['Summer Trip', 'cover.png']);
    await page.getByRole('button', { name: 'Back', exact: true }).click();
    await expect.poll(names).toContain('Archive');

    await page.locator('[data-slot="item-row"]', { hasText: 'Media' }).dblclick();
    await expect.poll(names).toEqual(['clip.mp4', 'holiday.mov', 'intro.mp4']);
    await page.locator('#catalog-search-input').fill('mp4');
    await expect.poll(names).toEqual(['clip.mp4', 'intro.mp4']);
    await page.locator('#catalog-search-input').fill('');
    await page.getByRole('button', { name: 'Show/hide filters' }).click();
    await page.locator('#extensions').fill('mov');
    await expect.poll(names).toEqual(['holiday.mov']);
    await page.locator('[data-slot="filters-panel"] [data-action="reset"]').click();
    await page.getByRole('button', { name: 'Show/hide filters' }).click();

    await page.locator('[data-column="size"]').click();
    await expect.poll(names).toEqual(['holiday.mov', 'clip.mp4', 'intro.mp4']);

    const menu = await openEntryMenu(page, page.locator('[data-slot="item-row"]', { hasText: 'clip.mp4' }));
    await chooseEntry(menu, 'delete');
    const dialog = page.locator('[data-slot="delete-file-dialog"]');
    expect(await dialog.locator('[data-slot="delete-file-name"]').innerText()).toBe('clip.mp4');
    await dialog.locator('[data-slot="delete-file-confirm"]').click();
    await page.locator('[data-sonner-toast]').filter({ hasText: 'File deleted' }).waitFor();
    await expect.poll(names).toEqual(['holiday.mov', 'intro.mp4']);
    expect(existsSync(path.join(disk, 'Media/clip.mp4'))).toBe(false);
    const left = await driver.request('list_folder_contents', { volumeUuid: uuid, folderRelativePath: 'Media', includeFiles: true, includeFolders: true });
    expect((left.value as { files: { name: string }[] }).files.map((f) => f.name).sort()).toEqual(['holiday.mov', 'intro.mp4']);
  });

  it('takes light and dark pictures of both pages with real content', async () => {
    const { page } = app;
    mkdirSync(ARTIFACTS, { recursive: true });
    await page.locator('[data-sonner-toast]').first().waitFor({ state: 'detached' });
    await page.evaluate(() => (window.location.hash = '#/search?q=report'));
    await expect.poll(names).toHaveLength(100);
    await page.locator('[data-slot="item-row"]').nth(1).click();
    // The window itself never scrolls, also while a notice is shown.
    expect(await page.evaluate(() => document.getElementById('root')!.scrollTop)).toBe(0);
    for (const scheme of ['light', 'dark'] as const) await screenshotInScheme(page, scheme, path.join(ARTIFACTS, `search-${scheme}.png`));

    await page.evaluate((u) => (window.location.hash = `#/volume/${u}?path=Photos`), uuid);
    await page.locator('#catalog-search-input').fill('');
    await expect.poll(names).toEqual(['Summer Trip', 'cover.png']);
    await page.evaluate((u) => (window.location.hash = `#/volume/${u}`), uuid);
    await expect.poll(names).toContain('Archive');
    await page.getByRole('button', { name: 'Show/hide filters' }).click();
    await page.locator('[data-slot="item-row"]', { hasText: 'notes.txt' }).click();
    for (const scheme of ['light', 'dark'] as const) await screenshotInScheme(page, scheme, path.join(ARTIFACTS, `explorer-${scheme}.png`));
    await page.getByRole('button', { name: 'Show/hide filters' }).click();
    await page.getByRole('button', { name: 'Grid view' }).click();
    await page.locator('[data-slot="item-grid"]').waitFor();
    await page.waitForFunction(() => document.getAnimations().every((animation) => animation.playState !== 'running'));
    for (const scheme of ['light', 'dark'] as const) await screenshotInScheme(page, scheme, path.join(ARTIFACTS, `explorer-grid-${scheme}.png`));
    await page.getByRole('button', { name: 'List view' }).click();
    await page.emulateMedia({ colorScheme: 'light' });
  });
});
