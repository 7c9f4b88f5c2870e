// The home and add-volume pages against the recording bridge: the exact add-volume request
// with an option unticked, the progress panel fed by emitted scan://progress events, the
// failure box, the home panel of connected disks not indexed and the stale badge's edge.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { armed } from './entry-menu';
import { ORIGIN } from './harness';
import { deferred, fail, startRecordingApp, type RecordingApp } from './recording-bridge';

const DAY_MS = 86_400_000;

const volume = (uuid: string, name: string, changes: Record<string, unknown> = {}) => ({
  id: 1, uuid, name, label: null, filesystem: 'ext4', mountPoint: `/media/${name}`, rootPath: `/media/${name}`, status: 'mounted',
  color: null, storageType: 'hdd', note: null, deviceTotalSpace: 4_000_000_000, fileCount: 1200, folderCount: 40,
  totalSize: 3_500_000, lastScannedAt: new Date().toISOString(), createdAt: '2026-01-01T00:00:00Z',
  updatedAt: '2026-01-01T00:00:00Z', indexStoreSize: true, indexStoreModified: true, indexStoreCreated: true, ...changes,
});
const disk = (signature: string, name: string, mountPoint: string, filesystem = 'ext4') => ({
  signature, name, filesystem, mountPoint, deviceTotalSpace: 1_000_000_000, deviceAvailableSpace: 500_000_000,
});
const progress = (changes: Record<string, unknown>) => ({
  volumeUuid: 'new-1', scanId: 7, phase: 'running', scannedFiles: 0, scannedFolders: 0, scannedBytes: 0,
  estimatedProgress: 0, currentPath: null, ...changes,
});

describe('home and add-volume requests', () => {
  let app: RecordingApp;

  beforeAll(async () => {
    app = await startRecordingApp({ locale: 'en-GB', fixtures: {} });
    await app.page.goto(`${ORIGIN}/`);
    await app.page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { language: 'en', onboardingCompleted: true }, version: 0 })),
    );
  });

  afterAll(async () => {
    await app?.close();
  });

  const open = async (hash: string, page: string, preferences: Record<string, unknown> = {}) => {
    // A fresh page each time: no list cached by an earlier test, the stored preferences read anew
    // (written just before the reload, so the running page cannot write over them).
    await app.page.goto(`${ORIGIN}/#/about`);
    await app.page.evaluate((changes) => {
      const stored = JSON.parse(localStorage.getItem('app-store-preferences') ?? '{"state":{},"version":0}');
      stored.state = { ...stored.state, ...changes };
      localStorage.setItem('app-store-preferences', JSON.stringify(stored));
    }, preferences);
    await app.page.reload();
    await app.page.locator('[data-page="about"]').waitFor();
    app.clearCalls();
    await app.page.evaluate((h) => (window.location.hash = h), hash);
    await app.page.locator(`[data-page="${page}"]`).waitFor();
  };
  // The volume menu once its items take a choice (one made sooner after opening is ignored).
  const volumeMenu = () => armed(app.page.locator('[data-menu="volume"]'));
  const overlayTitle = () => app.page.locator('#blocking-overlay-title').innerText();
  const figure = (slot: string) => app.page.locator(`[data-slot="scan-progress"] [data-figure="${slot}"]`).innerText();

  it('sends the root and the three options, shows the progress from the events and opens the volume', async () => {
    const added = volume('new-1', 'Archive', { mountPoint: '/media/Archive', rootPath: '/media/Archive/photos', fileCount: 0, totalSize: 0, lastScannedAt: null });
    const registration = deferred();
    const scan = deferred();
    app.setFixtures({
      add_volume: () => registration.promise,
      scan_volume: () => scan.promise,
      get_volume_storage: { volumeUuid: 'new-1', deviceTotalSpace: 4_000_000_000, deviceAvailableSpace: 1_500_000_000, mountPoint: '/media/Archive' },
    });
    await open('#/add-volume', 'add-volume');
    const submit = app.page.locator('[data-slot="add-volume-submit"]');
    expect(await submit.isDisabled()).toBe(true);
    await app.page.locator('input[name="rootPath"]').fill('   ');
    expect(await submit.isDisabled()).toBe(true);
    await app.page.locator('input[name="rootPath"]').fill('  /media/Archive/photos  ');
    await app.page.getByRole('checkbox', { name: 'Modification date' }).click();
    await submit.click();

    // Registering: the overlay has no name yet, the button says so.
    await expect.poll(overlayTitle).toBe('Indexing');
    expect(await submit.innerText()).toContain('Adding…');
    const request = await app.waitForCall('add_volume');
    expect(request.args).toEqual({ request: { rootPath: '/media/Archive/photos', storeSize: true, storeModified: false, storeCreated: true } });
    registration.resolve({ volume: added, alreadyIndexed: false });

    await app.waitForCall('scan_volume');
    await expect.poll(overlayTitle).toBe('Indexing: Archive');
    expect(await submit.innerText()).toContain('Scanning…');
    expect(app.callsOf('scan_volume')[0].args).toEqual({ request: { volumeUuid: 'new-1' } });
    expect(app.callsOf('get_volume_storage')[0].args).toEqual({ volumeUuid: 'new-1' });

    const panel = app.page.locator('[data-slot="scan-progress"]');
    await panel.waitFor();
    const bar = panel.locator('[role="progressbar"]');
    expect(await bar.getAttribute('aria-valuenow')).toBe('0');
    await app.emit('scan://progress', progress({ volumeUuid: 'other', estimatedProgress: 80, scannedFiles: 9 }));
    await app.emit('scan://progress', progress({ estimatedProgress: 37.5, scannedFiles: 1200, scannedBytes: 3_500_000, currentPath: 'Photos/2024/a.jpg' }));
    await expect.poll(() => figure('scanned-files')).toBe('Scanned files: 1,200');
    expect(await bar.getAttribute('aria-valuenow')).toBe('38');
    expect(await figure('scanned-data')).toBe('Scanned data: 3.3 MB');
    expect(await figure('total-space')).toBe('Total disk space: 3.7 GB');
    expect(await figure('free-space')).toBe('Free disk space: 1.4 GB');
    expect(await panel.locator('[data-slot="current-path"]').innerText()).toBe('Current path: Photos/2024/a.jpg');
    expect(await panel.locator('[data-slot="status-chip"]').innerText()).toBe('In progress');
    expect(await app.page.locator('[data-slot="blocking-overlay-stats"]').innerText()).toBe('1200 files · 3.3 MB');

    scan.resolve({ volumeUuid: 'new-1', scanId: 7, scannedFiles: 1300, scannedFolders: 4, scannedBytes: 3_600_000, startedAt: '', finishedAt: '' });
    await expect.poll(() => panel.locator('[data-slot="status-chip"]').innerText()).toBe('Completed');
    expect(await bar.getAttribute('aria-valuenow')).toBe('100');
    expect(await app.page.locator('[data-slot="blocking-overlay"]').count()).toBe(0);
    await app.page.getByRole('button', { name: 'Open volume' }).click();
    await expect.poll(() => new URL(app.page.url()).hash).toBe('#/volume/new-1');
  });

  it('puts the core\'s failure text in the alert and a notice, with no progress panel', async () => {
    app.setFixtures({ add_volume: fail('Path not found: /media/gone') });
    await open('#/add-volume?path=%2Fmedia%2Fgone', 'add-volume');
    const field = app.page.locator('input[name="rootPath"]');
    await expect.poll(() => field.inputValue()).toBe('/media/gone');
    await app.page.locator('[data-slot="add-volume-submit"]').click();
    const alert = app.page.locator('[role="alert"][data-slot="add-volume-error"]');
    await alert.waitFor();
    expect(await alert.innerText()).toBe('Path not found: /media/gone');
    await app.page.locator('[data-sonner-toast]', { hasText: 'Path not found: /media/gone' }).waitFor();
    expect(await app.page.locator('[data-slot="scan-progress"]').count()).toBe(0);
    expect(await app.page.locator('[data-slot="blocking-overlay"]').count()).toBe(0);
    expect(await field.inputValue()).toBe('/media/gone');
    expect(app.callsOf('scan_volume')).toEqual([]);
  });

  it('shows a dash for the free space when the core finds no storage, and 100 with no event', async () => {
    const scan = deferred();
    app.setFixtures({
      add_volume: { volume: volume('new-1', 'Loose', { deviceTotalSpace: 0, lastScannedAt: null }), alreadyIndexed: false },
      scan_volume: () => scan.promise,
      get_volume_storage: fail('Volume not connected'),
    });
    await open('#/add-volume?path=%2Ftmp%2Floose', 'add-volume');
    await expect.poll(() => app.page.locator('input[name="rootPath"]').inputValue()).toBe('/tmp/loose');
    await app.page.locator('[data-slot="add-volume-submit"]').click();
    await app.waitForCall('scan_volume');
    const bar = app.page.locator('[data-slot="scan-progress"] [role="progressbar"]');
    expect(await bar.getAttribute('aria-valuenow')).toBe('0');
    expect(await figure('free-space')).toBe('Free disk space: —');
    expect(await figure('total-space')).toBe('Total disk space: —');
    scan.resolve({ volumeUuid: 'new-1', scanId: 1, scannedFiles: 5, scannedFolders: 1, scannedBytes: 2048, startedAt: '', finishedAt: '' });
    await expect.poll(() => bar.getAttribute('aria-valuenow')).toBe('100');
    expect(await figure('scanned-files')).toBe('Scanned files: 5');
    expect(await app.page.locator('[role="alert"]').count()).toBe(0);
  });

  it('offers only connected disks not in the catalog, never optical media, and hides one for good', async () => {
    app.setFixtures({
      list_volumes: [volume('u-1', 'Studio', { status: 'unmounted' })],
      list_connected_volumes: [
        disk('sig-new', 'Travel', '/media/Travel'),
        disk('sig-old', 'Replacement', '/media/Studio'),
        disk('sig-iso', 'ubuntu.iso', '/media/ubuntu.iso'),
        disk('sig-dvd', 'Film DVD', '/media/dvd', 'udf'),
        disk('sig-cd', 'Audio', '/media/cd', 'iso9660'),
        disk('sig-bak', 'Backup', '/media/Backup'),
      ],
    });
    await open('#/', 'home');
    const rows = app.page.locator('[data-slot="unindexed-disks"] li');
    await expect.poll(() => rows.evaluateAll((items) => items.map((i) => i.getAttribute('data-disk')))).toEqual(['sig-new', 'sig-bak']);
    expect(await app.page.locator('[data-slot="unindexed-disks"] h2').textContent()).toBe('Connected disks not indexed');
    await rows.filter({ hasText: 'Travel' }).getByRole('button', { name: "Don't show again" }).click();
    await expect.poll(() => rows.count()).toBe(1);

    await app.page.reload();
    await app.page.locator('[data-page="home"]').waitFor();
    await app.page.locator('[data-slot="unindexed-disks"] li').first().waitFor();
    expect(await rows.evaluateAll((items) => items.map((i) => i.getAttribute('data-disk')))).toEqual(['sig-bak']);
    const stored = await app.page.evaluate(() => JSON.parse(localStorage.getItem('index-preferences') ?? '{}'));
    expect(stored.state.hiddenUnindexedSignatures).toEqual(['sig-new']);
  });

  it('marks stale volumes at the reminder\'s inclusive edge, in the grid and in the list', async () => {
    const now = Date.now();
    const days = 7;
    app.setFixtures({
      list_volumes: [
        volume('u-never', 'Never', { lastScannedAt: null }),
        volume('u-edge', 'Edge', { lastScannedAt: new Date(now - days * DAY_MS).toISOString() }),
        volume('u-fresh', 'Fresh', { lastScannedAt: new Date(now - days * DAY_MS + 3_600_000).toISOString() }),
        volume('u-garbled', 'Garbled', { lastScannedAt: 'not a date' }),
      ],
    });
    await open('#/', 'home', { staleIndexReminderDays: days, viewMode: 'grid' });
    const staleOf = (container: string) => app.page.locator(`${container} [data-volume]`).evaluateAll((items) =>
      Object.fromEntries(items.map((i) => [i.getAttribute('data-volume'), i.querySelector('[data-slot="stale-badge"]') !== null])));
    const expected = { 'u-edge': true, 'u-fresh': false, 'u-garbled': true, 'u-never': true };
    await app.page.locator('[data-slot="volume-grid"] [data-volume]').nth(3).waitFor();
    expect(await staleOf('[data-slot="volume-grid"]')).toEqual(expected);
    expect(await app.page.locator('[data-slot="volume-grid"] [data-slot="stale-badge"]').first().innerText()).toBe('Index outdated');

    await open('#/', 'home', { staleIndexReminderDays: days, viewMode: 'list' });
    await app.page.locator('[data-slot="volume-list"] [data-volume]').nth(3).waitFor();
    expect(await staleOf('[data-slot="volume-list"]')).toEqual(expected);
    expect(await app.page.locator('[data-figure="volumes"]').innerText()).toBe('Volumes: 4');
  });

  it('rescans a mounted volume behind the overlay with its progress, and refuses an unmounted one', async () => {
    const scan = deferred();
    app.setFixtures({
      list_volumes: [volume('u-1', 'Studio'), volume('u-2', 'Shelf', { status: 'unmounted' })],
      scan_volume: () => scan.promise,
    });
    await open('#/', 'home', { viewMode: 'list' });
    const row = (name: string) => app.page.locator('[data-slot="volume-row"]', { hasText: name });
    const rescan = async (name: string) => {
      await row(name).click({ button: 'right' });
      await volumeMenu().getByRole('menuitem', { name: 'Rescan' }).click();
    };

    await rescan('Shelf');
    await app.page.locator('[data-sonner-toast]', { hasText: 'Connect the volume before scanning' }).waitFor();
    expect(app.callsOf('scan_volume')).toEqual([]);

    await rescan('Studio');
    await app.waitForCall('scan_volume');
    expect(app.callsOf('scan_volume')[0].args).toEqual({ request: { volumeUuid: 'u-1' } });
    await expect.poll(overlayTitle).toBe('Indexing: Studio');
    await app.emit('scan://progress', progress({ volumeUuid: 'u-1', estimatedProgress: 25, scannedFiles: 300, scannedBytes: 2048 }));
    await expect.poll(() => app.page.locator('[data-slot="blocking-overlay-stats"]').innerText()).toBe('300 files · 2.0 KB');
    expect(await row('Studio').locator('[data-slot="spinner"]').count()).toBe(1);
    const listed = app.callsOf('list_volumes').length;
    scan.resolve({ volumeUuid: 'u-1', scanId: 2, scannedFiles: 300, scannedFolders: 3, scannedBytes: 2048, startedAt: '', finishedAt: '' });
    await app.page.locator('[data-sonner-toast]', { hasText: 'Scan completed: Studio' }).waitFor();
    expect(await app.page.locator('[data-slot="blocking-overlay"]').count()).toBe(0);
    expect(await row('Studio').locator('[data-slot="spinner"]').count()).toBe(0);
    // The change event reloads the list past the client's cache.
    await app.waitForCall('list_volumes', listed + 1);
  });

  it('drops a removed volume at once and brings it back when the removal task fails', async () => {
    const task = deferred();
    app.setFixtures({
      list_volumes: [volume('u-1', 'Studio'), volume('u-2', 'Shelf')],
      delete_volume_async: { taskId: 't-9' },
      get_task_status: () => task.promise,
    });
    await open('#/', 'home', { viewMode: 'list' });
    const rows = app.page.locator('[data-slot="volume-row"]');
    await expect.poll(() => rows.count()).toBe(2);
    await rows.filter({ hasText: 'Shelf' }).click({ button: 'right' });
    await volumeMenu().getByRole('menuitem', { name: 'Remove from catalog' }).click();
    const dialog = app.page.locator('[data-dialog="remove-volume"]');
    expect(await dialog.getByRole('heading').innerText()).toBe('Remove volume from catalog?');
    await dialog.getByRole('button', { name: 'Remove' }).click();
    await app.waitForCall('get_task_status');
    expect(app.callsOf('delete_volume_async')[0].args).toEqual({ volumeUuid: 'u-2' });
    expect(app.callsOf('get_task_status')[0].args).toEqual({ taskId: 't-9' });
    await expect.poll(() => rows.count()).toBe(1);
    expect(await app.page.locator('[data-slot="blocking-overlay"]').count()).toBe(0);

    const listed = app.callsOf('list_volumes').length;
    task.resolve({ taskId: 't-9', taskType: 'delete_volume', status: 'failed', progress: null, message: null, error: 'Catalog is busy', startedAt: '', finishedAt: '', result: null });
    await app.page.locator('[data-sonner-toast]', { hasText: 'Catalog is busy' }).waitFor();
    await app.waitForCall('list_volumes', listed + 1);
    await expect.poll(() => rows.count()).toBe(2);
  });

  it('proposes the export file name from the volume and the UTC date and appends the extension', async () => {
    app.setFixtures({
      list_volumes: [volume('u-1', 'My Disk (2)')],
      'plugin:dialog|save': '/home/me/backup',
      export_volume_index: { volumeUuid: 'u-1', folders: 1200, files: 34_567, filePath: '/home/me/backup.velmor' },
    });
    await open('#/', 'home', { viewMode: 'grid' });
    await app.page.locator('[data-slot="volume-grid"] [data-volume="u-1"]').click({ button: 'right' });
    await volumeMenu().getByRole('menuitem', { name: 'Export index (.velmor)' }).click();
    await app.page.locator('[data-sonner-toast]', { hasText: 'Index exported (1,200 folders, 34,567 files).' }).waitFor();
    const save = app.callsOf('plugin:dialog|save')[0].args as { options: { defaultPath: string } };
    expect(save.options.defaultPath).toMatch(/^My-Disk-2--\d{4}-\d\d-\d\d\.velmor$/);
    expect(app.callsOf('export_volume_index')[0].args).toEqual({ request: { volumeUuid: 'u-1', filePath: '/home/me/backup.velmor' } });
  });

  it('opens the search with the trimmed text, percent-encoded', async () => {
    app.setFixtures({ search_files: { items: [], total: 0, hasMore: false } });
    await open('#/', 'home');
    const field = app.page.getByRole('search').getByRole('textbox');
    await field.fill('  holiday & photos ');
    await field.press('Enter');
    await expect.poll(() => new URL(app.page.url()).hash).toBe('#/search?q=holiday%20%26%20photos');
  });
});
