// The sidebar in Chromium: against the recording bridge for exact request sequences and rare
// answers, and against the real core for a scanned temporary volume.
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Dialog, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { driverAvailable, ORIGIN, REPO_ROOT, startApp, type App } from './harness';
import { deferred, fail, startRecordingApp, type RecordingApp } from './recording-bridge';

const SHOTS = path.join(REPO_ROOT, 'build/test-artifacts/sidebar');

function volume(uuid: string, name: string, fields: Record<string, unknown> = {}) {
  return {
    id: uuid.charCodeAt(0), uuid, name, label: null, filesystem: 'ext4', mountPoint: `/media/${name}`,
    rootPath: `/media/${name}`, status: 'mounted', color: null, storageType: null, note: null,
    deviceTotalSpace: 1_000_000, fileCount: 10, folderCount: 2, totalSize: 5_000, lastScannedAt: new Date().toISOString(),
    createdAt: '2025-01-01T00:00:00Z', updatedAt: '2025-01-01T00:00:00Z', indexStoreSize: true,
    indexStoreModified: true, indexStoreCreated: true, ...fields,
  };
}

const tag = (id: number, name: string, color: string | null) => ({
  id, name, color, itemCount: 0, createdAt: '', updatedAt: '',
});

const FAVORITES = tag(1, 'Preferiti', '#f59e0b');

function smartFolder(id: number, name: string, color: string | null, fields: Record<string, unknown> = {}) {
  return {
    id, name, color, query: '', volumeUuid: null, tagIds: [], extensions: [], minSizeBytes: null, maxSizeBytes: null,
    modifiedAfter: null, modifiedBefore: null, modifiedWithinAmount: null, modifiedWithinUnit: null,
    includeMissing: false, itemTypes: [], sortBy: 'modified', sortDirection: 'desc', folderPaths: [],
    includeTaggedFolderDescendants: false, createdAt: '', updatedAt: '', ...fields,
  };
}

const VOLUMES = [volume('a', 'Alpha'), volume('b', 'Beta', { label: 'Backup' }), volume('c', 'Gamma', { status: 'unmounted' })];

const entries = (page: Page, kind: string) =>
  page.locator(`[data-app-sidebar] [data-sidebar-entry="${kind}"]`).evaluateAll((nodes) =>
    nodes.map((node) => node.getAttribute('data-entry-id')),
  );

async function openActions(page: Page, kind: string, id: string) {
  // A menu closed just before may still be fading out; two open menus would be ambiguous.
  await page.locator('[data-slot="dropdown-menu-content"]').waitFor({ state: 'detached' });
  const row = page.locator(`[data-sortable-id="${id}"]`).filter({ has: page.locator(`[data-sidebar-entry="${kind}"]`) });
  await row.hover();
  await row.getByRole('button', { name: 'Open actions' }).click();
}

const chooseAction = (page: Page, item: string) =>
  page.locator('[data-slot="dropdown-menu-content"]').locator(`[data-item="${item}"]`).click();

describe('the sidebar against the recording bridge', () => {
  let app: RecordingApp;

  beforeAll(async () => {
    app = await startRecordingApp({ locale: 'en-GB' });
  });

  afterAll(async () => {
    await app?.close();
  });

  async function load(stored: Record<string, string> = {}, hash = '#/') {
    // A picture of the origin: its storage without the interface writing to it meanwhile.
    await app.page.goto(`${ORIGIN}/icons/home.png`);
    await app.page.evaluate((values) => {
      localStorage.clear();
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { onboardingCompleted: true, language: 'en' }, version: 0 }));
      for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
    }, stored);
    app.clearCalls();
    await app.page.goto(`${ORIGIN}/${hash}`);
    await app.page.locator('[data-app-sidebar] [data-sidebar-entry="home"]').waitFor();
  }

  beforeEach(() => {
    app.setFixtures({
      list_volumes: VOLUMES,
      ensure_favorites_tag: FAVORITES,
      list_tags: [tag(3, 'Clients', '#db2777'), FAVORITES, tag(2, 'Archive', null)],
      list_smart_folders: [smartFolder(7, 'Large videos', '#7c3aed', { modifiedWithinAmount: 7, modifiedWithinUnit: 'days' })],
      scan_volume: { volumeUuid: 'a', scanId: 1, scannedFiles: 1, scannedFolders: 1, scannedBytes: 1, startedAt: '', finishedAt: '' },
    });
  });

  it('applies the stored order, writes the merged order back and keeps Favorites first', async () => {
    await load({ 'velmor.sidebar.volume-order': JSON.stringify(['b', 'x', 'a']) });
    await expect.poll(() => entries(app.page, 'volume')).toEqual(['b', 'a', 'c']);
    expect(await app.page.evaluate(() => localStorage.getItem('velmor.sidebar.volume-order'))).toBe('["b","a","c"]');
    expect(await entries(app.page, 'tag')).toEqual(['2', '3']);
    expect(await app.page.evaluate(() => localStorage.getItem('velmor.sidebar.tag-order'))).toBe('["2","3"]');
    const tagSection = app.page.locator('[data-sidebar-section="tags"] [data-sidebar-entry]');
    expect(await tagSection.first().getAttribute('data-sidebar-entry')).toBe('favorites');
    // The label pill, the dot of mounted disks only.
    const beta = app.page.locator('[data-sidebar-entry="volume"][data-entry-id="b"]');
    expect(await beta.locator('[data-slot="volume-label"]').innerText()).toBe('Backup');
    expect(await beta.locator('[data-slot="mounted-dot"]').count()).toBe(1);
    expect(await app.page.locator('[data-entry-id="c"] [data-slot="mounted-dot"]').count()).toBe(0);
  });

  it('reorders by dragging, storing the full order with hidden disks, and opens a disk by a click', async () => {
    await load({ 'velmor.sidebar.hidden.volumes': JSON.stringify(['b']) });
    await expect.poll(() => entries(app.page, 'volume')).toEqual(['a', 'c']);
    const from = (await app.page.locator('[data-entry-id="c"]').boundingBox())!;
    const to = (await app.page.locator('[data-entry-id="a"]').boundingBox())!;
    await app.page.mouse.move(from.x + 20, from.y + from.height / 2);
    await app.page.mouse.down();
    await app.page.mouse.move(from.x + 20, from.y + from.height / 2 - 10, { steps: 4 });
    await app.page.mouse.move(to.x + 20, to.y + to.height / 2, { steps: 8 });
    await app.page.locator('[data-drop-target] [data-entry-id="a"]').waitFor();
    await app.page.mouse.up();
    await expect.poll(() => entries(app.page, 'volume')).toEqual(['c', 'a']);
    expect(await app.page.evaluate(() => localStorage.getItem('velmor.sidebar.volume-order'))).toBe('["c","a","b"]');
    expect(new URL(app.page.url()).hash).toBe('#/');

    await app.page.locator('[data-sidebar-entry="volume"][data-entry-id="a"]').click();
    await expect.poll(() => new URL(app.page.url()).hash).toBe('#/volume/a');
  });

  it('refuses to rescan an unmounted disk and rescans a mounted one', async () => {
    await load();
    await openActions(app.page, 'volume', 'c');
    await chooseAction(app.page, 'rescan');
    await app.page.getByText('Connect the volume before scanning').waitFor();
    expect(app.callsOf('scan_volume')).toEqual([]);

    await openActions(app.page, 'volume', 'a');
    await chooseAction(app.page, 'rescan');
    await app.page.getByText('Scan completed: Alpha').waitFor();
    expect(app.callsOf('scan_volume').map((call) => call.args)).toEqual([{ request: { volumeUuid: 'a' } }]);
  });

  it('exports an index to the chosen path with the extension added', async () => {
    const gate = deferred();
    app.answer({
      list_volumes: [volume('m', 'My Disk #1')],
      'plugin:dialog|save': '/tmp/exports/my-disk',
      export_volume_index: () =>
        gate.promise.then(() => ({ filePath: '/tmp/exports/my-disk.velmor', volumes: 1, files: 12345, folders: 1200, tags: 0, smartFolders: 0 })),
    });
    await load();
    await openActions(app.page, 'volume', 'm');
    await chooseAction(app.page, 'export');
    await app.waitForCall('export_volume_index');
    const today = new Date().toISOString().slice(0, 10);
    const sequence = app.calls.filter((call) => ['plugin:dialog|save', 'export_volume_index'].includes(call.cmd));
    expect(sequence).toEqual([
      {
        cmd: 'plugin:dialog|save',
        args: {
          options: {
            title: 'Export .velmor', filters: [{ name: 'Velmor Export', extensions: ['velmor'] }],
            defaultPath: `My-Disk-1-${today}.velmor`,
          },
        },
      },
      { cmd: 'export_volume_index', args: { request: { volumeUuid: 'm', filePath: '/tmp/exports/my-disk.velmor' } } },
    ]);
    gate.resolve(undefined);
    await app.page.getByText('Index exported (1,200 folders, 12,345 files).').waitFor();
  });

  it('removes a volume after confirmation, polls the task and leaves its explorer', async () => {
    let polls = 0;
    app.answer({
      delete_volume_async: { taskId: 't-1' },
      get_task_status: (args) => {
        polls += 1;
        return { taskId: args.taskId, taskType: 'delete_volume', status: polls < 2 ? 'running' : 'completed', progress: null, message: null, error: null, startedAt: '', finishedAt: null, result: polls < 2 ? null : false };
      },
    });
    await load({}, '#/volume/a');
    await openActions(app.page, 'volume', 'a');
    await chooseAction(app.page, 'delete');
    const dialog = app.page.locator('[data-dialog="remove-volume"]');
    expect(await dialog.innerText()).toContain('Index, files, folders and notes linked to Alpha will be removed.');
    const listsBefore = app.callsOf('list_volumes').length;
    await dialog.getByRole('button', { name: 'Remove' }).click();
    await app.page.getByText('Volume not found in catalog').waitFor();
    expect(new URL(app.page.url()).hash).toBe('#/');
    const sequence = app.calls.filter((call) => ['delete_volume_async', 'get_task_status'].includes(call.cmd));
    expect(sequence).toEqual([
      { cmd: 'delete_volume_async', args: { volumeUuid: 'a' } },
      { cmd: 'get_task_status', args: { taskId: 't-1' } },
      { cmd: 'get_task_status', args: { taskId: 't-1' } },
    ]);
    // The not-found answer reloads the list, which brings the row back.
    await expect.poll(() => app.callsOf('list_volumes').length).toBeGreaterThan(listsBefore);
    await expect.poll(() => entries(app.page, 'volume')).toEqual(['a', 'b', 'c']);
  });

  it('opens a smart folder with its criteria and hides it, returning to the plain search', async () => {
    await load();
    const link = app.page.locator('[data-sidebar-entry="smart-folder"][data-entry-id="7"]');
    expect(await link.getAttribute('href')).toBe('#/search?sf=7&within=7%3Adays');
    await link.click();
    await openActions(app.page, 'smart-folder', '7');
    await chooseAction(app.page, 'hide');
    await expect.poll(() => new URL(app.page.url()).hash).toBe('#/search');
    expect(await app.page.evaluate(() => localStorage.getItem('velmor.sidebar.hidden.smart-folders'))).toBe('["7"]');
    await app.page.getByText('No Smart Folders').waitFor();
  });

  it.each([
    ['a tag the core no longer has', false, 'Tag not found', ['2', '3']],
    ['a tag', true, 'Deleted tag: Archive', ['3']],
  ])('deletes %s from its actions menu', async (_name, answer, notice, left) => {
    // The core's lists follow its answers: the reload after a deletion no longer has the tag.
    app.answer({
      delete_tag: () => {
        if (answer) app.answer({ list_tags: [tag(3, 'Clients', '#db2777'), FAVORITES] });
        return answer;
      },
    });
    await load();
    await openActions(app.page, 'tag', '2');
    await chooseAction(app.page, 'delete');
    await app.page.getByText(notice).waitFor();
    expect(app.callsOf('delete_tag').map((call) => call.args)).toEqual([{ tagId: 2 }]);
    expect(await entries(app.page, 'tag')).toEqual(left);
  });

  it('deletes a smart folder only after the confirmation', async () => {
    app.answer({
      delete_smart_folder: () => {
        app.answer({ list_smart_folders: [] });
        return true;
      },
    });
    await load();
    const answers = [false, true];
    const asked: string[] = [];
    const onDialog = (dialog: Dialog) => {
      asked.push(dialog.message());
      void (answers.shift() ? dialog.accept() : dialog.dismiss());
    };
    app.page.on('dialog', onDialog);
    await openActions(app.page, 'smart-folder', '7');
    await chooseAction(app.page, 'delete');
    await expect.poll(() => asked.length).toBe(1);
    await app.page.locator('[data-slot="dropdown-menu-content"]').waitFor({ state: 'detached' });
    expect(app.callsOf('delete_smart_folder')).toEqual([]);
    await openActions(app.page, 'smart-folder', '7');
    await chooseAction(app.page, 'delete');
    await app.page.getByText('Smart Folder deleted').waitFor();
    app.page.off('dialog', onDialog);
    expect(asked).toEqual(['Delete Smart Folder "Large videos"?', 'Delete Smart Folder "Large videos"?']);
    expect(app.callsOf('delete_smart_folder').map((call) => call.args)).toEqual([{ smartFolderId: 7 }]);
    await app.page.getByText('No Smart Folders').waitFor();
  });

  it('sends the window buttons to the core and shows a failure', async () => {
    app.answer({ minimize_main_window: null, hide_main_window: fail('Main window not found') });
    await load();
    await app.page.locator('[data-window-button="minimize"]').click();
    await app.page.locator('[data-window-button="hide"]').click();
    await app.page.getByText('Unable to hide the window').waitFor();
    expect(app.calls.filter((call) => call.cmd.endsWith('_main_window')).map((call) => call.cmd)).toEqual([
      'minimize_main_window', 'hide_main_window',
    ]);
  });

  it('opens Favorites on the search for its tag', async () => {
    await load();
    await app.page.locator('[data-sidebar-entry="favorites"]').click();
    await expect.poll(() => new URL(app.page.url()).hash).toBe('#/search?tags=1');
    await expect.poll(() => app.page.locator('[data-sidebar-entry="favorites"]').getAttribute('data-active')).toBe('true');
  });

  it('offers to index a disk that is not in the catalog and indexes it from the notice', async () => {
    const stick = { signature: 's-stick', name: 'Stick', filesystem: 'vfat', mountPoint: '/media/stick', deviceTotalSpace: 8, deviceAvailableSpace: 4 };
    app.answer({
      list_connected_volumes: [stick, { ...stick, signature: 's-iso', name: 'Setup.iso', mountPoint: '/media/iso' }],
      add_volume: { volume: volume('s', 'Stick'), alreadyIndexed: false },
    });
    await load();
    const notice = app.page.locator('[data-sonner-toast]').filter({ hasText: 'New volume Stick detected. Add it to the catalog?' });
    await notice.waitFor();
    expect(await app.page.locator('[data-sonner-toast]').filter({ hasText: 'Setup.iso' }).count()).toBe(0);
    await notice.getByRole('button', { name: 'Index' }).click();
    await app.page.getByText('Scan completed: Stick').waitFor();
    expect(app.callsOf('add_volume').map((call) => call.args)).toEqual([
      { request: { rootPath: '/media/stick', storeSize: true, storeModified: true, storeCreated: true } },
    ]);
    expect(app.callsOf('scan_volume').map((call) => call.args)).toEqual([{ request: { volumeUuid: 's' } }]);
  });

  it('edits a tag in its dialog and shows the saved name', async () => {
    app.answer({
      update_tag: (args) => {
        const saved = tag(2, args.request.name, args.request.color ?? null);
        app.answer({ list_tags: [tag(3, 'Clients', '#db2777'), FAVORITES, saved] });
        return saved;
      },
    });
    await load();
    await openActions(app.page, 'tag', '2');
    await chooseAction(app.page, 'edit');
    const dialog = app.page.getByRole('dialog', { name: 'Edit tag' });
    await dialog.waitFor();
    await dialog.getByRole('textbox').first().fill('Archive 2020');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await app.page.locator('[data-sidebar-entry="tag"][data-entry-id="2"]', { hasText: 'Archive 2020' }).waitFor();
    expect(app.callsOf('update_tag')[0].args.request).toMatchObject({ id: 2, name: 'Archive 2020' });
  });

  it('looks right with several disks, tags and smart folders, light and dark', async () => {
    app.answer({
      list_volumes: [
        volume('a', 'Photos', { color: '#0284c7', storageType: 'ssd', label: 'Studio' }),
        volume('b', 'Archive 2019', { storageType: 'hdd', status: 'unmounted' }),
        volume('c', 'Travel stick', { storageType: 'usb' }),
        volume('d', 'Family NAS', { color: '#c026d3', storageType: 'nas', label: 'Home' }),
        volume('e', 'Camera card', { storageType: 'sd', status: 'unmounted' }),
      ],
      list_tags: [FAVORITES, tag(2, 'Clients', '#db2777'), tag(3, 'Invoices', '#059669'), tag(4, 'To review', null)],
      list_smart_folders: [
        smartFolder(7, 'Large videos', '#7c3aed'),
        smartFolder(8, 'Recent documents', '#ea580c'),
        smartFolder(9, 'RAW photos', null),
      ],
    });
    mkdirSync(SHOTS, { recursive: true });
    for (const scheme of ['light', 'dark'] as const) {
      await app.page.emulateMedia({ colorScheme: scheme });
      await load({}, '#/volume/a');
      await app.page.locator('[data-entry-id="e"]').waitFor();
      await app.page.locator('[data-entry-id="9"]').waitFor();
      await app.page.evaluate(() => document.fonts.ready);
      await app.page.locator('[data-entry-id="d"]').hover();
      await app.page.screenshot({ path: path.join(SHOTS, `sidebar-${scheme}.png`) });
    }
    await app.page.locator('[data-sidebar-entry="volume"][data-entry-id="a"]').click({ button: 'right' });
    const menu = app.page.locator('[data-menu="volume"]');
    await menu.waitFor();
    expect(await menu.innerText()).toContain('Photos [Studio]');
    await menu.evaluate((element) => Promise.all(element.getAnimations({ subtree: true }).map((a) => a.finished)));
    await app.page.screenshot({ path: path.join(SHOTS, 'volume-menu-dark.png') });
    await app.page.keyboard.press('Escape');
    await menu.waitFor({ state: 'detached' });
    await app.page.emulateMedia({ colorScheme: 'light' });
    await app.page.mouse.click(700, 500);
    await app.page.keyboard.press('Control+b');
    await app.page.locator('[data-slot="sidebar"][data-state="collapsed"]').waitFor();
    await app.page.locator('[data-sidebar-entry="tag"][data-entry-id="2"]').hover();
    await app.page.getByRole('tooltip').first().waitFor();
    await app.page.screenshot({ path: path.join(SHOTS, 'sidebar-rail-light.png') });
    await app.page.keyboard.press('Control+b');
  });
});

describe.skipIf(!driverAvailable)('the sidebar against the real core', () => {
  let app: App;
  let root: string;
  let volumesFile: string;

  beforeAll(async () => {
    root = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-sidebar-')));
    const disk = path.join(root, 'disk');
    mkdirSync(path.join(disk, 'Photos'), { recursive: true });
    writeFileSync(path.join(disk, 'Photos', 'one.jpg'), 'jpeg bytes');
    writeFileSync(path.join(disk, 'notes.txt'), 'some notes');
    volumesFile = path.join(root, 'volumes.json');
    writeFileSync(
      volumesFile,
      JSON.stringify([{ mountPoint: disk, label: 'Field Disk', filesystem: 'ext4', serial: 0xf1e2d3c4, total: 10_000_000, available: 5_000_000, optical: false }]),
    );
    app = await startApp({ locale: 'en-GB', volumesFile });
    const added = await app.driver.request('add_volume', { request: { rootPath: disk } });
    expect(added.error).toBeUndefined();
    const uuid = (added.value as { volume: { uuid: string } }).volume.uuid;
    expect((await app.driver.request('scan_volume', { request: { volumeUuid: uuid } })).ok).toBe(true);
  });

  afterAll(async () => {
    await app?.close();
    rmSync(root, { recursive: true, force: true });
  });

  it('shows a scanned volume with its dot and removes it from the catalog', async () => {
    const { page, driver } = app;
    await page.goto(`${ORIGIN}/`);
    await page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { onboardingCompleted: true, language: 'en' }, version: 0 })),
    );
    await page.reload();
    const row = page.locator('[data-sidebar-entry="volume"]');
    await row.waitFor();
    expect(await row.innerText()).toContain('Field Disk');
    expect(await row.locator('[data-slot="mounted-dot"]').count()).toBe(1);
    const uuid = (await row.getAttribute('data-entry-id'))!;

    await openActions(page, 'volume', uuid);
    await chooseAction(page, 'delete');
    await page.locator('[data-dialog="remove-volume"]').getByRole('button', { name: 'Remove' }).click();
    await page.getByText('Removed volume: Field Disk').waitFor();
    expect(await row.count()).toBe(0);
    expect((await driver.request('list_volumes')).value).toEqual([]);
  });
});
