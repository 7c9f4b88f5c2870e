// The settings page against the real core, as a user works it: export the whole catalog,
// reset it, import the export back (volumes, tags and notes return), optimise; the language
// switch; light and dark pictures of both tabs.
import { existsSync, mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { driverAvailable, ORIGIN, REPO_ROOT, skipReason, startApp, type App } from './harness';

if (skipReason) console.warn(skipReason);

const ARTIFACTS = path.join(REPO_ROOT, 'build/test-artifacts/pages');

describe.skipIf(!driverAvailable)('settings on the real core', () => {
  let app: App;
  let tmp: string;
  let exportFile: string;

  beforeAll(async () => {
    tmp = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-settings-')));
    const root = path.join(tmp, 'Field Recorder');
    for (const [relative, size] of Object.entries({ 'Takes/001.wav': 80_000, 'Takes/002.wav': 60_000, 'log.txt': 900 })) {
      mkdirSync(path.dirname(path.join(root, relative)), { recursive: true });
      writeFileSync(path.join(root, relative), Buffer.alloc(size, 97));
    }
    const volumesFile = path.join(tmp, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: root, label: 'Field Recorder', filesystem: 'exfat', serial: 77, total: 64_000_000_000, available: 1, optical: false },
    ]));
    exportFile = path.join(tmp, 'exports', 'everything');
    // The native dialogs answer with the export file, as a user picking it would.
    app = await startApp({
      locale: 'en-GB',
      volumesFile,
      host: {
        'plugin:dialog|save': () => exportFile,
        'plugin:dialog|open': () => [`${exportFile}.velmor`],
      },
    });
    const { driver } = app;
    const volume = ((await driver.request('add_volume', { request: { rootPath: root } })).value as { volume: { uuid: string; id: number } }).volume;
    expect((await driver.request('scan_volume', { request: { volumeUuid: volume.uuid } })).ok).toBe(true);
    const tag = (await driver.request('create_tag', { request: { name: 'Keep', color: '#0f766e' } })).value as { id: number };
    const files = (await driver.request('list_folder_contents', {
      volumeUuid: volume.uuid, folderRelativePath: 'Takes', includeFiles: true, includeFolders: false, includeMissing: false,
    })).value as { files: { id: number }[] };
    expect((await driver.request('assign_tag_to_entity', { request: { entityType: 'file', entityId: files.files[0].id, tagId: tag.id } })).ok).toBe(true);
    expect((await driver.request('upsert_note', { request: { entityType: 'volume', entityId: volume.id, body: 'Shelf 3' } })).ok).toBe(true);
    await app.page.goto(`${ORIGIN}/`);
    await app.page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { language: 'en', onboardingCompleted: true }, version: 0 })),
    );
  });

  afterAll(async () => {
    await app?.close();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });

  const toast = (text: string) => app.page.locator('[data-sonner-toast]', { hasText: text }).first().waitFor();
  const statsFiles = () => app.page.locator('[data-stat="files"]').innerText();

  const openSettings = async () => {
    await app.page.goto(`${ORIGIN}/#/`);
    await app.page.locator('[data-page="home"]').waitFor();
    await app.page.evaluate(() => (window.location.hash = '#/settings'));
    await app.page.locator('[data-slot="catalog-stats"]').waitFor();
  };

  it('exports everything, resets the catalog, imports the export back and optimises', async () => {
    const { page, driver } = app;
    await openSettings();
    expect(await statsFiles()).toBe('3 files indexed');

    await page.locator('[data-action="export-all"]').click();
    await toast('Export completed (1 volumes, 3 files).');
    expect(existsSync(`${exportFile}.velmor`)).toBe(true);

    await page.locator('[data-action="reset-catalog"]').click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Reset data' }).click();
    await toast('Reset completed (1 volumes, 3 files removed).');
    await expect.poll(statsFiles).toBe('0 files indexed');
    expect((await driver.request('list_volumes')).value).toEqual([]);
    await page.locator('[data-tab="visibility"]').click();
    await page.locator('[data-section="disks"]').getByText('No disks').waitFor();
    await page.locator('[data-tab="general"]').click();

    await page.locator('[data-action="import"]').click();
    await toast('Import completed: 1 .velmor files, 1 new volumes, 0 updated.');
    await expect.poll(statsFiles).toBe('3 files indexed');
    await page.locator('[data-tab="visibility"]').click();
    await page.locator('[data-section="disks"]').getByText('Field Recorder').waitFor();
    await page.locator('[data-tab="general"]').click();
    const tags = (await driver.request('list_tags')).value as { name: string; itemCount: number }[];
    expect(tags.find((tag) => tag.name === 'Keep')?.itemCount).toBe(1);
    const volumes = (await driver.request('list_volumes')).value as { note: string | null }[];
    expect(volumes.map((volume) => volume.note)).toEqual(['Shelf 3']);

    await page.locator('[data-action="optimize"]').click();
    await toast('Database optimized');
    expect(await page.locator('[data-action="optimize"]').isEnabled()).toBe(true);
    expect(await page.locator('[data-slot="settings-footer"]').innerText()).toMatch(/^Velmor v0\.1\.7 · DB v\d+$/);
  });

  it('switches the language at once', async () => {
    const { page } = app;
    await openSettings();
    await page.locator('[data-select="language"]').click();
    await page.getByRole('option', { name: 'Italian' }).click();
    await page.getByRole('heading', { name: 'Impostazioni' }).waitFor();
    expect(await page.locator('html').getAttribute('lang')).toBe('it');
    expect(await page.locator('[data-tab="general"]').innerText()).toBe('Generale');
    await page.locator('[data-select="language"]').click();
    await page.getByRole('option', { name: 'Inglese' }).click();
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
  });

  it('flips the theme from the toggle through the circular reveal', async () => {
    const { page } = app;
    await page.emulateMedia({ colorScheme: 'light' });
    await openSettings();
    const toggle = page.locator('[data-action="theme-toggle"]');
    expect(await toggle.locator('[data-icon]').getAttribute('data-icon')).toBe('light');
    await toggle.click();
    await expect.poll(() => page.evaluate(() => document.documentElement.className)).toContain('dark');
    expect(await page.evaluate(() => localStorage.getItem('theme'))).toBe('dark');
    expect(await toggle.locator('[data-icon]').getAttribute('data-icon')).toBe('dark');
    await toggle.click();
    await expect.poll(() => page.evaluate(() => localStorage.getItem('theme'))).toBe('light');
    await page.evaluate(() => localStorage.removeItem('theme'));
  });

  it('takes light and dark pictures of both tabs', async () => {
    const { page } = app;
    mkdirSync(ARTIFACTS, { recursive: true });
    await app.driver.request('create_smart_folder', { request: { name: 'Raw takes', color: '#c026d3', extensions: ['wav'] } });
    await page.evaluate(() => {
      localStorage.setItem('velmor.sidebar.hidden.smart-groups', JSON.stringify(['video']));
      localStorage.setItem('velmor.sidebar.hidden.sections', JSON.stringify(['analytics']));
    });
    await page.reload();
    await page.setViewportSize({ width: 1400, height: 1500 });
    for (const scheme of ['light', 'dark'] as const) {
      await page.emulateMedia({ colorScheme: scheme });
      await openSettings();
      await page.screenshot({ path: path.join(ARTIFACTS, `settings-general-${scheme}.png`) });
      await page.locator('[data-tab="visibility"]').click();
      await page.locator('[data-section="smartFolders"]').getByText('Raw takes').waitFor();
      await page.screenshot({ path: path.join(ARTIFACTS, `settings-visibility-${scheme}.png`) });
    }
    await page.emulateMedia({ colorScheme: 'light' });
    await page.setViewportSize({ width: 1400, height: 860 });
  });
});
