// The shared dialogs and the filters panel in real Chromium, on a page of their own (built
// from ui/src/test/components-page) over the recording bridge: exact request bodies, busy
// states, failure notices, and screenshots of each in light and dark.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { REPO_ROOT } from './harness';
import { hostLog as readHostLog, serveComponentsPage, showScene, type ComponentsPage } from './components-page';
import { deferred, fail, startRecordingApp, type RecordingApp } from './recording-bridge';

const ARTIFACTS = path.join(REPO_ROOT, 'build/test-artifacts/components');

const VOLUME = {
  id: 3, uuid: 'vol-3', name: 'Photo Disk', label: 'Archive 2020', filesystem: 'ext4', mountPoint: '/media/photo',
  rootPath: '/media/photo', status: 'mounted', color: '#dc2626', storageType: null, note: 'Old <b>photos</b>',
  deviceTotalSpace: 1e12, fileCount: 10, folderCount: 2, totalSize: 5e9, lastScannedAt: null,
  createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z',
};
const tag = (id: number, name: string, color: string | null) => ({ id, name, color, itemCount: 0, createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z' });
const TAGS = [tag(5, 'review', '#0284c7'), tag(2, 'Alpha', null), tag(9, 'Preferiti', '#f59e0b'), tag(4, 'client', '#7c3aed')];
const VOLUMES = [
  { ...VOLUME, storageType: 'ssd', indexStoreSize: true, indexStoreModified: true, indexStoreCreated: true },
  { ...VOLUME, uuid: 'vol-1', name: 'Backup', label: null, storageType: 'nas', status: 'unmounted', color: null, indexStoreSize: true, indexStoreModified: true, indexStoreCreated: true },
];
const SMART_FOLDER = {
  id: 12, name: 'Big reports', color: '#6366f1', query: 'report', volumeUuid: 'vol-3', tagIds: [4], extensions: ['pdf'],
  minSizeBytes: 1_572_864, maxSizeBytes: null, modifiedAfter: '2026-03-01T00:00:00.000Z', modifiedBefore: null,
  modifiedWithinAmount: null, modifiedWithinUnit: null, includeMissing: false, itemTypes: ['file'], sortBy: 'size',
  sortDirection: 'desc', folderPaths: ['Projects/2026'], includeTaggedFolderDescendants: false,
  createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z',
};

describe('shared dialogs and filters panel', () => {
  let app: RecordingApp;
  let page: Page;
  let testPage: ComponentsPage;

  beforeAll(async () => {
    mkdirSync(ARTIFACTS, { recursive: true });
    app = await startRecordingApp({ viewport: { width: 1200, height: 860 } });
    page = app.page;
    testPage = await serveComponentsPage(app.context);
  }, 120_000);

  afterAll(async () => {
    await app?.close();
    testPage?.dispose();
  });

  async function open(theme: 'light' | 'dark' = 'light') {
    await testPage.open(page, theme);
    app.clearCalls();
  }

  const show = (scene: unknown) => showScene(page, scene);
  const hostLog = () => readHostLog(page);
  const dialog = (name: string) => page.locator(`[data-dialog="${name}"]`);
  const toast = (text: string) => page.locator('[data-sonner-toast]', { hasText: text });
  const bodies = (cmd: string) => app.callsOf(cmd).map((call) => call.args);

  async function shoot(name: string, theme: 'light' | 'dark', scene: unknown, settle?: () => Promise<void>) {
    await open(theme);
    await show(scene);
    await settle?.();
    await page.evaluate(() => document.fonts.ready.then(() => Promise.all([...document.images].map((i) => i.decode().catch(() => {})))));
    // Entry animations end before the picture is taken.
    await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
    await page.screenshot({ path: path.join(ARTIFACTS, `${name}-${theme}.png`) });
  }

  beforeEach(() => {
    app.setFixtures({});
  });

  describe('VolumeSettingsDialog', () => {
    it('opens with the stored values (flags ticked when absent) and sends blanks as null', async () => {
      await open();
      const updated = { ...VOLUME, label: null, color: null, note: 'New note' };
      app.answer({ update_volume_metadata: updated });
      // A record without index flags, as an older catalog gives it.
      await show({ kind: 'volume', volume: VOLUME });
      const d = dialog('volume-settings');
      await d.waitFor();
      expect(await d.locator('#volume-label').inputValue()).toBe('Archive 2020');
      expect(await d.locator('#volume-note').inputValue()).toBe('Old <b>photos</b>');
      expect(await d.locator('[data-field="storage-type"]').innerText()).toContain('Other');
      for (const key of ['storeSize', 'storeModified', 'storeCreated']) {
        expect(await d.locator(`#volume-${key}`).getAttribute('data-state')).toBe('checked');
      }
      await d.locator('#volume-label').fill('   ');
      await d.getByRole('button', { name: 'Remove color' }).click();
      await d.locator('#volume-storeCreated').click();
      await d.locator('#volume-note').fill('  New note ');
      await d.getByRole('button', { name: 'Save' }).click();
      await toast('Volume updated').waitFor();
      expect(bodies('update_volume_metadata')).toEqual([{
        request: {
          volumeUuid: 'vol-3', label: null, color: null, storageType: null, note: '  New note ', storeSize: true,
          storeModified: true, storeCreated: false,
        },
      }]);
      expect(await hostLog()).toEqual(['velmor://volumes-changed', ['saved', updated], 'closed']);
      expect(await d.count()).toBe(0);
    });

    it('sends the chosen storage type, shows the busy state and stays open on failure', async () => {
      await open();
      const gate = deferred();
      app.answer({ update_volume_metadata: () => gate.promise.then(() => fail('database is locked')) });
      await show({ kind: 'volume', volume: { ...VOLUME, storageType: ' usb ', indexStoreSize: false, indexStoreModified: true, indexStoreCreated: true } });
      const d = dialog('volume-settings');
      await d.waitFor();
      expect(await d.locator('#volume-storeSize').getAttribute('data-state')).toBe('unchecked');
      expect(await d.locator('[data-field="storage-type"]').innerText()).toContain('USB');
      await d.locator('[data-field="storage-type"]').click();
      await page.getByRole('option', { name: 'Network' }).click();
      await d.getByRole('button', { name: 'Save' }).click();
      await app.waitForCall('update_volume_metadata');
      const busy = d.locator('[data-action="confirm"]');
      await expect.poll(() => busy.innerText()).toBe('Saving...');
      expect(await busy.isDisabled()).toBe(true);
      expect(await d.locator('[data-action="cancel"]').isDisabled()).toBe(true);
      gate.resolve(undefined);
      await toast('Update failed').waitFor();
      expect(bodies('update_volume_metadata')[0]).toMatchObject({ request: { storageType: 'network', label: 'Archive 2020', color: '#dc2626', storeSize: false } });
      expect(await d.count()).toBe(1);
      expect(await d.locator('#volume-label').inputValue()).toBe('Archive 2020');
      expect(await d.locator('[data-action="confirm"]').isDisabled()).toBe(false);
      expect(await hostLog()).toEqual([]);
      expect(await toast('database is locked').count()).toBe(0);
    });
  });

  describe('TagEditDialog', () => {
    it('refuses a blank name, then sends the trimmed name and colour', async () => {
      await open();
      app.answer({ update_tag: (args) => ({ ...tag(5, args.request.name, args.request.color) }) });
      await show({ kind: 'tag', tag: tag(5, 'review', null) });
      const d = dialog('tag-edit');
      await d.waitFor();
      expect(await d.getByRole('button', { name: '#0f766e' }).getAttribute('aria-pressed')).toBe('true');
      await d.locator('#tag-edit-name').fill('   ');
      await d.getByRole('button', { name: 'Save' }).click();
      await toast('Please enter a tag name').waitFor();
      expect(bodies('update_tag')).toEqual([]);
      await d.locator('#tag-edit-name').fill('  Needs review ');
      await d.getByLabel('Hex color').fill('C026D3');
      await d.getByRole('button', { name: 'Save' }).click();
      await toast('Updated tag: Needs review').waitFor();
      expect(bodies('update_tag')).toEqual([{ request: { id: 5, name: 'Needs review', color: '#C026D3' } }]);
      expect(await hostLog()).toEqual(['velmor://tags-changed', ['saved', tag(5, 'Needs review', '#C026D3')], 'closed']);
    });

    it('keeps the dialog and the input after a failed update', async () => {
      await open();
      app.answer({ update_tag: fail('UNIQUE constraint failed: tags.name') });
      await show({ kind: 'tag', tag: tag(5, 'review', '#0284c7') });
      const d = dialog('tag-edit');
      await d.locator('#tag-edit-name').fill('Alpha');
      await d.getByRole('button', { name: 'Save' }).click();
      await toast('Tag update failed').waitFor();
      expect(await d.locator('#tag-edit-name').inputValue()).toBe('Alpha');
      expect(await hostLog()).toEqual([]);
    });
  });

  describe('AssignTagDialog', () => {
    const target = { entityType: 'file', entityId: 41, label: 'report.pdf' };

    it('assigns the first tag by name from a sorted list', async () => {
      await open();
      app.answer({ list_tags: TAGS, assign_tag_to_entity: null });
      await show({ kind: 'assign', target });
      const d = dialog('assign-tag');
      await d.getByText('Item: report.pdf').waitFor();
      await expect.poll(() => d.locator('[data-field="tag"]').innerText()).toContain('Alpha');
      await d.getByRole('button', { name: 'Assign' }).click();
      await toast('Tag #Alpha assigned to report.pdf').waitFor();
      expect(bodies('assign_tag_to_entity')).toEqual([{ request: { tagId: 2, entityType: 'file', entityId: 41 } }]);
      expect(await hostLog()).toEqual(['velmor://tags-changed', 'assigned', 'closed']);
    });

    it('preselects the first tag the item does not carry yet', async () => {
      await open();
      app.answer({ list_tags: TAGS, list_entity_tags: [tag(2, 'Alpha', null)] });
      await show({ kind: 'assign', target });
      const d = dialog('assign-tag');
      await expect.poll(() => d.locator('[data-field="tag"]').innerText()).toContain('client');
      expect(bodies('list_entity_tags')).toEqual([{ request: { entityType: 'file', entityId: 41 } }]);
    });

    it('opens in new mode on an empty catalog, creates the tag, and keeps it after a failed assignment', async () => {
      await open();
      app.answer({ list_tags: [], create_tag: (args) => tag(30, args.request.name, args.request.color), assign_tag_to_entity: fail('Entity file:41 not found') });
      await show({ kind: 'assign', target: { ...target, entityType: 'folder' } });
      const d = dialog('assign-tag');
      await d.locator('#new-tag-name').waitFor();
      expect(await d.locator('[data-mode="existing"]').isDisabled()).toBe(true);
      expect(await d.getByRole('button', { name: 'Assign' }).isDisabled()).toBe(true);
      await d.locator('#new-tag-name').fill('  archive ');
      await d.getByRole('button', { name: '#ea580c' }).click();
      await d.getByRole('button', { name: 'Assign' }).click();
      await toast('Tag assignment failed').waitFor();
      expect(app.calls.map((call) => call.cmd)).toEqual(['list_tags', 'create_tag', 'assign_tag_to_entity']);
      expect(bodies('create_tag')).toEqual([{ request: { name: 'archive', color: '#ea580c' } }]);
      expect(bodies('assign_tag_to_entity')).toEqual([{ request: { tagId: 30, entityType: 'folder', entityId: 41 } }]);
      expect(await d.locator('#new-tag-name').inputValue()).toBe('  archive ');
      expect(await hostLog()).toEqual([]);
    });

    it('tells when the tag list cannot be loaded', async () => {
      await open();
      app.answer({ list_tags: fail('database is locked') });
      await show({ kind: 'assign', target });
      await toast('Unable to load tags').waitFor();
      expect(await dialog('assign-tag').locator('#new-tag-name').count()).toBe(1);
    });
  });

  describe('SmartFolderEditDialog', () => {
    const scene = { kind: 'smart-folder', smartFolder: SMART_FOLDER, volumes: VOLUMES, tags: TAGS };

    it('runs edited criteria without saving, then saves the whole definition with exact sizes', async () => {
      await open();
      app.answer({ update_smart_folder: (args) => ({ ...SMART_FOLDER, ...args.request }) });
      await show(scene);
      const d = dialog('smart-folder-edit');
      await d.waitFor();
      expect(await d.locator('#smart-folder-name').inputValue()).toBe('Big reports');
      expect(await d.locator('#min-size').inputValue()).toBe('1.5');
      expect(await d.locator('#modified-after').inputValue()).toBe('2026-03-01');
      expect(await d.locator('#extensions').inputValue()).toBe('pdf');
      await d.locator('#search-query').fill('annual report');
      await d.getByRole('button', { name: 'Run' }).click();
      expect(await hostLog()).toEqual([['run', 'q=annual+report&volume=vol-3&folders=Projects%2F2026&ext=pdf&min=1.5&after=2026-03-01&tags=4&types=file&sortBy=size']]);
      expect(bodies('update_smart_folder')).toEqual([]);
      await d.getByRole('button', { name: 'Save' }).click();
      await toast('Smart Folder updated').waitFor();
      expect(bodies('update_smart_folder')).toEqual([{
        request: {
          id: 12, name: 'Big reports', color: '#6366f1', query: 'annual report', volumeUuid: 'vol-3',
          folderPaths: ['Projects/2026'], extensions: ['pdf'], minSizeBytes: 1_572_864, maxSizeBytes: null,
          modifiedAfter: '2026-03-01T00:00:00.000Z', modifiedWithinAmount: null, modifiedWithinUnit: null,
          includeMissing: false, tagIds: [4], itemTypes: ['file'], sortBy: 'size', sortDirection: 'desc',
        },
      }]);
      const log = await hostLog();
      expect(log.slice(1)).toEqual(['velmor://smart-folders-changed', ['saved', expect.objectContaining({ query: 'annual report' })], 'closed']);
    });

    it('refuses a blank name and stays open when saving fails', async () => {
      await open();
      app.answer({ update_smart_folder: fail('UNIQUE constraint failed') });
      await show(scene);
      const d = dialog('smart-folder-edit');
      await d.locator('#smart-folder-name').fill('  ');
      await d.getByRole('button', { name: 'Save' }).click();
      await toast('Please enter a Smart Folder name').waitFor();
      expect(bodies('update_smart_folder')).toEqual([]);
      await d.locator('#smart-folder-name').fill('Reports');
      await d.getByRole('button', { name: 'Reset' }).click();
      expect(await d.locator('#min-size').inputValue()).toBe('');
      await d.getByRole('button', { name: 'Save' }).click();
      await toast('Unable to save Smart Folder').waitFor();
      expect(bodies('update_smart_folder')[0]).toMatchObject({ request: { id: 12, name: 'Reports', itemTypes: ['file', 'folder'], sortBy: 'modified', minSizeBytes: null } });
      expect(await d.count()).toBe(1);
      expect(await hostLog()).toEqual([]);
    });
  });

  describe('FiltersPanel', () => {
    it('edits the form through its real controls', async () => {
      await open();
      await show({ kind: 'filters', volumes: VOLUMES, tags: TAGS });
      const panel = page.locator('[data-scene="filters"]');
      await panel.locator('[data-field="volume"]').click();
      await page.getByRole('option', { name: 'Photo Disk [Archive 2020]' }).click();
      await panel.locator('#modified-after').fill('2026-03-01');
      await panel.locator('#modified-within').fill('2');
      await panel.locator('[data-field="within-unit"]').click();
      await page.getByRole('option', { name: 'weeks' }).click();
      await panel.getByRole('button', { name: 'client' }).click();
      await panel.getByRole('button', { name: 'File', exact: true }).click();
      expect(await panel.locator('#extensions').isDisabled()).toBe(true);
      await panel.locator('#include-missing').click();
      await panel.locator('#search-query').press('Enter');
      expect(await page.evaluate(() => window.__filters)).toMatchObject({
        volumeUuid: 'vol-3', modifiedAfter: '2026-03-01', modifiedWithinAmount: '2', modifiedWithinUnit: 'weeks',
        selectedTagIds: [4], itemTypes: ['folder'], includeMissing: true,
      });
      expect(await hostLog()).toEqual(['search']);
    });
  });

  describe('screenshots', () => {
    for (const theme of ['light', 'dark'] as const) {
      it(`of every dialog and the panel (${theme})`, async () => {
        await shoot('volume-settings', theme, { kind: 'volume', volume: { ...VOLUME, storageType: 'ssd', indexStoreSize: true, indexStoreModified: true, indexStoreCreated: false } }, () =>
          dialog('volume-settings').waitFor());
        await shoot('tag-edit', theme, { kind: 'tag', tag: tag(5, 'review', '#0284c7') }, () => dialog('tag-edit').waitFor());
        app.answer({ list_tags: TAGS });
        await shoot('assign-tag', theme, { kind: 'assign', target: { entityType: 'file', entityId: 41, label: 'Projects/2026/annual-report.pdf' } }, () =>
          dialog('assign-tag').locator('[data-field="tag"]').waitFor());
        app.answer({ list_tags: [] });
        await shoot('assign-tag-new', theme, { kind: 'assign', target: { entityType: 'folder', entityId: 8, label: 'Projects' } }, () =>
          dialog('assign-tag').locator('#new-tag-name').waitFor());
        await shoot('smart-folder-edit', theme, { kind: 'smart-folder', smartFolder: SMART_FOLDER, volumes: VOLUMES, tags: TAGS }, () =>
          dialog('smart-folder-edit').waitFor());
        await shoot('filters-panel', theme, { kind: 'filters', volumes: VOLUMES, tags: TAGS, filters: { extensionsInput: 'pdf, docx', selectedTagIds: [4], foldersInput: 'Projects/2026\nArchive' } }, () =>
          page.locator('[data-scene="filters"]').waitFor());
        expect(app.unanswered).toEqual([]);
      });
    }
  });
});
