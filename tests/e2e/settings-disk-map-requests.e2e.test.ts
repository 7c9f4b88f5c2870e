// Exact request bodies and their order for the disk map and the settings page, against the
// recording bridge: the disk map's first request and its drill-down, the catalog reset with
// the change events it sends, and the language switch.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ORIGIN } from './harness';
import { deferred, startRecordingApp, type RecordingApp } from './recording-bridge';

const volume = (uuid: string, name: string) => ({
  id: 1, uuid, name, label: null, filesystem: 'ext4', mountPoint: `/media/${name}`, rootPath: `/media/${name}`, status: 'mounted',
  color: null, storageType: 'ssd', note: null, deviceTotalSpace: 1, fileCount: 3, folderCount: 1, totalSize: 900, lastScannedAt: null,
  createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z', indexStoreSize: true, indexStoreModified: true,
  indexStoreCreated: true,
});

const SUMMARY_BASE = { extensions: [], largestFiles: [] };
const RESET_RESULT = { deletedVolumes: 1, deletedFiles: 3, deletedFolders: 1, deletedTags: 0, deletedSmartFolders: 0 };

describe('request bodies of the disk map and the settings page', () => {
  let app: RecordingApp;

  beforeAll(async () => {
    app = await startRecordingApp({
      locale: 'en-GB',
      fixtures: {
        list_volumes: [volume('u-1', 'Media')],
        get_disk_map_summary: (args) => args.request.volumeUuid
          ? { ...SUMMARY_BASE, volumeUuid: 'u-1', scopePath: args.request.scopePath, totalSize: 900, totalFiles: 3, volumes: [],
            folders: args.request.scopePath === '.' ? [{ name: 'Films', path: 'Films', sizeBytes: 800, fileCount: 2 }] : [] }
          : { ...SUMMARY_BASE, volumeUuid: null, scopePath: '.', totalSize: 900, totalFiles: 3, folders: [],
            volumes: [{ volumeUuid: 'u-1', volumeName: 'Media', volumeLabel: null, sizeBytes: 900, fileCount: 3 }] },
        list_folder_contents: { folders: [], files: [], hasMoreFolders: false, hasMoreFiles: false, totalFolders: 0, totalFiles: 0 },
        reset_catalog_data: RESET_RESULT,
        test_marker: null,
      },
    });
    await app.page.goto(`${ORIGIN}/`);
    await app.page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { language: 'en', onboardingCompleted: true }, version: 0 })),
    );
  });

  afterAll(async () => {
    await app?.close();
  });

  const open = async (hash: string, page: string) => {
    await app.page.goto(`${ORIGIN}/#/`);
    await app.page.locator('[data-page="home"]').waitFor();
    app.clearCalls();
    await app.page.evaluate((h) => (window.location.hash = h), hash);
    await app.page.locator(`[data-page="${page}"]`).waitFor();
  };
  const sent = (...commands: string[]) => app.calls.filter((c) => commands.includes(c.cmd)).map((c) => [c.cmd, c.args]);

  it('asks the disk map summary of all volumes first, then the volume and its files', async () => {
    await open('#/disk-map', 'disk-map');
    await app.page.locator('[data-row="bucket"][data-key="u-1"]').click();
    await app.page.locator('[data-row="bucket"][data-key="Films"]').click();
    await app.waitForCall('list_folder_contents', 2);
    const request = { includeMissing: false, foldersLimit: 220, extensionsLimit: 0, filesLimit: 0 };
    const listing = { volumeUuid: 'u-1', includeMissing: false, includeFiles: true, includeFolders: false, limit: 1200, offset: 0 };
    expect(sent('get_disk_map_summary', 'list_folder_contents')).toEqual([
      ['get_disk_map_summary', { request: { scopePath: '.', ...request } }],
      ['get_disk_map_summary', { request: { volumeUuid: 'u-1', scopePath: '.', ...request } }],
      ['list_folder_contents', { ...listing, folderRelativePath: '.' }],
      ['get_disk_map_summary', { request: { volumeUuid: 'u-1', scopePath: 'Films', ...request } }],
      ['list_folder_contents', { ...listing, folderRelativePath: 'Films' }],
    ]);
  });

  it('resets the catalog, reloads the statistics, then sends the three change events in order', async () => {
    await open('#/settings', 'settings');
    await app.page.locator('[data-slot="catalog-stats"]').waitFor();
    await app.page.evaluate(() => {
      for (const name of ['velmor://volumes-changed', 'velmor://tags-changed', 'velmor://smart-folders-changed']) {
        window.addEventListener(name, () => void window.__VELMOR__!.invoke('test_marker', { event: name }));
      }
    });
    const gate = deferred();
    app.answer({ reset_catalog_data: () => gate.promise.then(() => RESET_RESULT) });
    app.clearCalls();
    await app.page.locator('[data-action="reset-catalog"]').click();
    await app.page.getByRole('alertdialog').getByRole('button', { name: 'Reset data' }).click();
    await app.waitForCall('reset_catalog_data');
    const overlay = app.page.locator('[data-slot="blocking-overlay"]');
    await overlay.waitFor();
    expect(await overlay.innerText()).toContain('Removing all indexed data…');
    expect(await app.page.locator('[data-action="export-all"]').isDisabled()).toBe(true);
    gate.resolve(undefined);
    await app.page.locator('[data-sonner-toast]', { hasText: 'Reset completed (1 volumes, 3 files removed).' }).waitFor();
    expect(sent('reset_catalog_data', 'get_catalog_stats', 'test_marker')).toEqual([
      ['reset_catalog_data', {}],
      ['get_catalog_stats', {}],
      ['test_marker', { event: 'velmor://volumes-changed' }],
      ['test_marker', { event: 'velmor://tags-changed' }],
      ['test_marker', { event: 'velmor://smart-folders-changed' }],
    ]);
    await overlay.waitFor({ state: 'detached' });
  });

  it('switches the language from the settings page at once and keeps it', async () => {
    await open('#/settings', 'settings');
    await app.page.locator('[data-select="language"]').click();
    await app.page.getByRole('option', { name: 'Italian' }).click();
    await app.page.getByRole('heading', { name: 'Impostazioni' }).waitFor();
    expect(await app.page.locator('html').getAttribute('lang')).toBe('it');
    const stored = await app.page.evaluate(() => JSON.parse(localStorage.getItem('app-store-preferences')!).state.language);
    expect(stored).toBe('it');
    await app.page.reload();
    await app.page.getByRole('heading', { name: 'Impostazioni' }).waitFor();
  });
});
