// The shared dialogs against the real core (through the headless driver): what they save is
// what the catalog then holds.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { driverAvailable, startApp, type App } from './harness';
import { hostLog, serveComponentsPage, showScene, type ComponentsPage } from './components-page';

interface Listed { id: number; name: string }

describe.skipIf(!driverAvailable)('shared dialogs against the real core', () => {
  let app: App;
  let testPage: ComponentsPage;
  let scratch: string;
  let volume: Record<string, unknown>;
  let file: Listed;

  const core = async <T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> => {
    const reply = await app.driver.request(cmd, args);
    if (!reply.ok) throw new Error(`${cmd}: ${reply.error}`);
    return reply.value as T;
  };
  const toast = (text: string) => app.page.locator('[data-sonner-toast]', { hasText: text });

  beforeAll(async () => {
    scratch = mkdtempSync(path.join(tmpdir(), 'velmor-e2e-components-'));
    const disk = path.join(scratch, 'archive');
    mkdirSync(path.join(disk, 'docs'), { recursive: true });
    writeFileSync(path.join(disk, 'report.pdf'), 'pdf');
    writeFileSync(path.join(disk, 'docs/notes.txt'), 'notes');
    const volumesFile = path.join(scratch, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: disk, label: 'Archive', filesystem: 'ext4', serial: 4242, total: 1_000_000, available: 500_000, optical: false },
    ]));
    app = await startApp({ locale: 'en-GB', volumesFile });
    testPage = await serveComponentsPage(app.context);
    const added = await core<{ volume: Record<string, unknown> }>('add_volume', { request: { rootPath: disk, storageType: 'usb', color: '#dc2626' } });
    await core('scan_volume', { request: { volumeUuid: added.volume.uuid } });
    volume = (await core<Record<string, unknown>[]>('list_volumes'))[0];
    const listing = await core<{ files: Listed[] }>('list_folder_contents', {
      volumeUuid: volume.uuid, folderRelativePath: '.', includeFiles: true, includeFolders: true, includeMissing: false,
    });
    file = listing.files.find((entry) => entry.name === 'report.pdf')!;
  }, 120_000);

  afterAll(async () => {
    await app?.close();
    testPage?.dispose();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  });

  it('a new tag named like an existing one attaches that tag and recolours it', async () => {
    const existing = await core<{ id: number }>('create_tag', { request: { name: 'client', color: '#dc2626' } });
    await core('create_tag', { request: { name: 'Alpha', color: '#0284c7' } });
    await testPage.open(app.page);
    await showScene(app.page, { kind: 'assign', target: { entityType: 'file', entityId: file.id, label: 'report.pdf' } });
    const dialog = app.page.locator('[data-dialog="assign-tag"]');
    await dialog.locator('[data-field="tag"]').waitFor();
    await dialog.locator('[data-mode="new"]').click();
    await dialog.locator('#new-tag-name').fill('client');
    await dialog.getByRole('button', { name: '#059669' }).click();
    await dialog.getByRole('button', { name: 'Assign' }).click();
    await toast('Tag #client assigned to report.pdf').waitFor();
    const tags = await core<{ id: number; name: string; color: string }[]>('list_tags');
    expect(tags.map((tag) => [tag.name, tag.color])).toEqual([['Alpha', '#0284c7'], ['client', '#059669']]);
    const onFile = await core<{ id: number }[]>('list_entity_tags', { request: { entityType: 'file', entityId: file.id } });
    expect(onFile.map((tag) => tag.id)).toEqual([existing.id]);
    expect(await hostLog(app.page)).toEqual(['velmor://tags-changed', 'assigned', 'closed']);
  });

  it('volume settings saved as "Other" with blanks clear the stored type, label and colour', async () => {
    await testPage.open(app.page);
    await showScene(app.page, { kind: 'volume', volume });
    const dialog = app.page.locator('[data-dialog="volume-settings"]');
    await dialog.locator('[data-field="storage-type"]').click();
    await app.page.getByRole('option', { name: 'Other' }).click();
    await dialog.locator('#volume-label').fill('  ');
    await dialog.getByRole('button', { name: 'Remove color' }).click();
    await dialog.locator('#volume-note').fill('Shelf 3');
    await dialog.locator('#volume-storeModified').click();
    await dialog.getByRole('button', { name: 'Save' }).click();
    await toast('Volume updated').waitFor();
    const [stored] = await core<Record<string, unknown>[]>('list_volumes');
    expect(stored).toMatchObject({
      uuid: volume.uuid, label: null, color: null, storageType: null, note: 'Shelf 3', indexStoreSize: true,
      indexStoreModified: false, indexStoreCreated: true,
    });
  });

  it('a smart folder opened and saved unchanged keeps its exact sizes and dates', async () => {
    const created = await core<Record<string, unknown>>('create_smart_folder', {
      request: {
        name: 'Odd sizes', color: '#6366f1', extensions: ['pdf'], minSizeBytes: 1_572_864, maxSizeBytes: 1_000_001,
        modifiedAfter: '2026-03-01T00:00:00.000Z', modifiedBefore: '2026-03-10T23:59:59.000Z', itemTypes: ['file'],
        tagIds: [], folderPaths: ['docs'], sortBy: 'size', sortDirection: 'asc',
      },
    });
    await testPage.open(app.page);
    await showScene(app.page, { kind: 'smart-folder', smartFolder: created, volumes: [volume], tags: [] });
    const dialog = app.page.locator('[data-dialog="smart-folder-edit"]');
    expect(await dialog.locator('#min-size').inputValue()).toBe('1.5');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await toast('Smart Folder updated').waitFor();
    const [stored] = await core<Record<string, unknown>[]>('list_smart_folders');
    const keys = ['name', 'color', 'extensions', 'minSizeBytes', 'maxSizeBytes', 'modifiedAfter', 'modifiedBefore', 'itemTypes',
      'folderPaths', 'sortBy', 'sortDirection', 'modifiedWithinAmount', 'modifiedWithinUnit', 'volumeUuid', 'query'];
    for (const key of keys) expect(stored[key], key).toEqual(created[key]);
    expect(app.consoleErrors).toEqual([]);
  });
});
