// The tags and smart-folders pages: exact request bodies and notices against the recording
// bridge, and a smart folder for big PDFs over a real scanned folder through the real core.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, driverAvailable, ORIGIN, screenshotInScheme, startApp, type App } from './harness';
import { deferred, startRecordingApp, type RecordingApp } from './recording-bridge';

const FAVORITES = { id: 1, name: 'Preferiti', color: '#f59e0b', itemCount: 2 };
const tag = (id: number, name: string, color: string | null, itemCount = 0) => ({ id, name, color, itemCount });

const smartFolder = (id: number, name: string, changes: Record<string, unknown> = {}) => ({
  id, name, color: '#7c3aed', query: '', volumeUuid: null, tagIds: [], extensions: [], minSizeBytes: null, maxSizeBytes: null,
  modifiedAfter: null, modifiedBefore: null, modifiedWithinAmount: null, modifiedWithinUnit: null, includeMissing: false,
  itemTypes: [], sortBy: 'modified', sortDirection: 'desc', folderPaths: [], includeTaggedFolderDescendants: false,
  createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z', ...changes,
});

describe('tags and smart-folders pages against the recording bridge', () => {
  let app: RecordingApp;
  let tags: ReturnType<typeof tag>[];
  const smartFolders = [
    smartFolder(3, 'Big PDFs', { query: 'report', extensions: ['pdf'], minSizeBytes: 10_485_760 }),
    smartFolder(4, 'Recent', { sortBy: 'modified', sortDirection: 'desc', modifiedAfter: '2024-05-01T00:00:00.000Z' }),
  ];

  beforeAll(async () => {
    tags = [FAVORITES, tag(7, 'Work', null, 3), tag(8, 'Alpha', '#dc2626', 1)];
    app = await startRecordingApp({
      locale: 'en-GB',
      fixtures: {
        ensure_favorites_tag: FAVORITES,
        list_tags: () => tags,
        create_tag: (args) => tag(20 + tags.length, args.request.name, args.request.color),
        delete_tag: (args) => args.tagId === 8,
        list_smart_folders: () => smartFolders,
        create_smart_folder: (args) => smartFolder(9, args.request.name, { ...args.request }),
        delete_smart_folder: true,
        search_files: [],
        count_search_files: 0,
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
  const toast = (text: string) => app.page.locator('[data-sonner-toast]', { hasText: text });
  const hash = () => app.page.evaluate(() => decodeURIComponent(window.location.hash));

  it('lists the tags by name with their counts, favourites ensured first', async () => {
    await open('#/tags', 'tags');
    await app.page.locator('[data-row="tag"]').nth(2).waitFor();
    const rows = await app.page.locator('[data-row="tag"]').evaluateAll((items) =>
      items.map((row) => [row.querySelector('[data-name]')?.textContent, row.querySelector('[data-count]')?.textContent]));
    expect(rows).toEqual([['Alpha', '1'], ['Favorites', '2'], ['Work', '3']]);
    expect(app.calls.map((c) => c.cmd).filter((c) => c.endsWith('tags') || c.startsWith('ensure'))).toEqual(['ensure_favorites_tag', 'list_tags']);
    const dot = await app.page.locator('[data-row="tag"][data-id="7"] [data-dot]').evaluate((el) => getComputedStyle(el).backgroundColor);
    expect(dot).toBe('rgb(100, 116, 139)');
  });

  it('creates with Enter, keeps the chosen colour for the next tag, and refuses a blank name', async () => {
    await open('#/tags', 'tags');
    const field = app.page.locator('#tag-create-name');
    const button = app.page.locator('[data-action="create"]');
    await field.fill('   ');
    expect(await button.isDisabled()).toBe(true);
    await field.press('Enter');
    await app.page.locator('[aria-label="Tag color"]').evaluate((input: HTMLInputElement) => {
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
      setter.call(input, '#2563eb');
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await field.fill('  Holidays ');
    await field.press('Enter');
    await toast('Created tag: Holidays').waitFor();
    expect(await field.inputValue()).toBe('');
    await field.fill('Taxes');
    await button.click();
    await toast('Created tag: Taxes').waitFor();
    expect(app.callsOf('create_tag').map((c) => c.args)).toEqual([
      { request: { name: 'Holidays', color: '#2563eb' } },
      { request: { name: 'Taxes', color: '#2563eb' } },
    ]);
  });

  it('never deletes the favourites tag, reports a tag that is gone, deletes one that exists', async () => {
    await open('#/tags', 'tags');
    const row = (id: number) => app.page.locator(`[data-row="tag"][data-id="${id}"]`);
    await row(1).click({ button: 'right' });
    const menuDelete = app.page.locator('[data-slot="context-menu-item"][data-action="delete"]');
    expect(await menuDelete.getAttribute('data-disabled')).not.toBeNull();
    await app.page.keyboard.press('Escape');
    await row(7).locator('[data-actions]').click();
    await app.page.locator('[data-slot="dropdown-menu-item"][data-action="delete"]').click();
    await toast('Tag not found').waitFor();
    await app.page.locator('[data-slot="dropdown-menu-item"]').first().waitFor({ state: 'detached' });
    await row(8).locator('[data-actions]').click();
    await app.page.locator('[data-slot="dropdown-menu-item"][data-action="delete"]').click();
    await toast('Deleted tag: Alpha').waitFor();
    expect(app.callsOf('delete_tag').map((c) => c.args)).toEqual([{ tagId: 7 }, { tagId: 8 }]);
  });

  it('opens a tag as a search by tag', async () => {
    await open('#/tags', 'tags');
    await app.page.locator('[data-row="tag"][data-id="7"] [data-open]').click();
    await app.page.waitForFunction(() => window.location.hash.startsWith('#/search'));
    expect(await hash()).toBe('#/search?tags=7');
  });

  it('opens stored smart folders by their address; defaults leave the sort keys out', async () => {
    await open('#/smart-folders', 'smart-folders');
    await app.page.locator('[data-row="smart-folder"][data-id="4"] [data-open]').click();
    await app.page.waitForFunction(() => window.location.hash.startsWith('#/search'));
    expect(await hash()).toBe('#/search?sf=4&after=2024-05-01');
    await open('#/smart-folders', 'smart-folders');
    expect(await app.page.locator('[data-row="smart-folder"][data-id="4"] [data-subtitle]').textContent()).toBe('No query');
  });

  it('refuses a blank name, creates from the form, then opens the new folder; Run sends nothing', async () => {
    await open('#/smart-folders', 'smart-folders');
    await app.page.locator('[data-action="create"]').click();
    await toast('Please enter a Smart Folder name').waitFor();
    expect(app.callsOf('create_smart_folder')).toEqual([]);
    await app.page.locator('#smart-folder-create-name').fill('Spreadsheets');
    await app.page.locator('#extensions').fill('xlsx, .CSV');
    await app.page.locator('[data-action="run"]').click();
    await app.page.waitForFunction(() => window.location.hash.startsWith('#/search'));
    expect(app.callsOf('create_smart_folder')).toEqual([]);
    await app.page.goBack();
    await app.page.locator('[data-page="smart-folders"]').waitFor();
    await app.page.locator('#smart-folder-create-name').fill('Spreadsheets');
    await app.page.locator('#extensions').fill('xlsx, .CSV');
    await app.page.locator('[data-action="create"]').click();
    await toast('Smart Folder created').waitFor();
    await app.page.waitForFunction(() => window.location.hash.startsWith('#/search'));
    const [call] = app.callsOf('create_smart_folder');
    expect(call.args.request).toMatchObject({ name: 'Spreadsheets', color: '#0f766e', extensions: ['xlsx', 'csv'] });
    expect(await hash()).toBe('#/search?sf=9&ext=xlsx,csv');
  });

  it('asks before deleting a smart folder and sends nothing when declined', async () => {
    await open('#/smart-folders', 'smart-folders');
    const answers = [false, true];
    const messages: string[] = [];
    const onDialog = (dialog: import('playwright-core').Dialog) => {
      messages.push(dialog.message());
      void (answers.shift() ? dialog.accept() : dialog.dismiss());
    };
    app.page.on('dialog', onDialog);
    for (let round = 0; round < 2; round += 1) {
      await app.page.locator('[data-row="smart-folder"][data-id="3"] [data-actions]').click();
      await app.page.locator('[data-slot="dropdown-menu-item"][data-action="delete"]').click();
      await app.page.locator('[data-slot="dropdown-menu-content"]').waitFor({ state: 'detached' });
    }
    await toast('Smart Folder deleted').waitFor();
    app.page.off('dialog', onDialog);
    expect(messages).toEqual(['Delete Smart Folder "Big PDFs"?', 'Delete Smart Folder "Big PDFs"?']);
    expect(app.callsOf('delete_smart_folder').map((c) => c.args)).toEqual([{ smartFolderId: 3 }]);
  });

  it.each([
    ['tags', 'list_tags', 'velmor://tags-changed', 'tag-list', 'tag', () => tags],
    ['smart-folders', 'list_smart_folders', 'velmor://smart-folders-changed', 'smart-folder-list', 'smart-folder', () => smartFolders],
  ] as const)('%s: every reload shows "Loading...", also over a filled list', async (name, command, event, panel, row, answer) => {
    await open(`#/${name}`, name);
    const list = app.page.locator(`[data-slot="${panel}"]`);
    await list.locator(`[data-row="${row}"]`).first().waitFor();
    const held = deferred();
    app.answer({ [command]: () => held.promise.then(() => (answer as () => unknown)()) });
    await app.dispatchWindowEvent(app.page, event);
    await list.getByText('Loading...').waitFor();
    held.resolve(undefined);
    await list.locator(`[data-row="${row}"]`).first().waitFor();
    expect(await list.getByText('Loading...').count()).toBe(0);
    app.answer({ [command]: answer });
  });
});

describe.skipIf(!driverAvailable)('smart folders over a real scanned folder', () => {
  let app: App;
  let scratch: string;

  beforeAll(async () => {
    scratch = mkdtempSync(path.join(tmpdir(), 'velmor-e2e-organize-'));
    const disk = path.join(scratch, 'papers');
    mkdirSync(path.join(disk, 'archive'), { recursive: true });
    const sized = (name: string, bytes: number) => writeFileSync(path.join(disk, name), Buffer.alloc(bytes, 1));
    sized('big-report.pdf', 3 * 1_048_576);
    sized('archive/huge-scan.pdf', 2 * 1_048_576 + 1);
    sized('small.pdf', 10_000);
    sized('big-video.mp4', 4 * 1_048_576);
    const volumesFile = path.join(scratch, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: disk, label: 'Papers', filesystem: 'ext4', serial: 5151, total: 100_000_000, available: 50_000_000, optical: false },
    ]));
    app = await startApp({ locale: 'en-GB', volumesFile });
    const added = await app.driver.request('add_volume', { request: { rootPath: disk } });
    const uuid = (added.value as { volume: { uuid: string } }).volume.uuid;
    await app.driver.request('scan_volume', { request: { volumeUuid: uuid } });
  }, 120_000);

  afterAll(async () => {
    await app?.close();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  });

  it('a smart folder for PDFs over 2 MB shows exactly the matching files', async () => {
    await app.page.goto(`${ORIGIN}/#/smart-folders`);
    await app.page.locator('[data-page="smart-folders"]').waitFor();
    await app.page.locator('#smart-folder-create-name').fill('Big PDFs');
    await app.page.locator('#extensions').fill('pdf');
    await app.page.locator('#min-size').fill('2');
    await app.page.locator('[data-action="create"]').click();
    await app.page.waitForFunction(() => window.location.hash.startsWith('#/search'));
    const stored = await app.driver.request('list_smart_folders', {});
    const [folder] = stored.value as { id: number; extensions: string[]; minSizeBytes: number }[];
    expect(folder).toMatchObject({ extensions: ['pdf'], minSizeBytes: 2 * 1_048_576 });
    const hits = await app.driver.request('search_files', {
      request: { query: '', extensions: ['pdf'], minSizeBytes: folder.minSizeBytes, limit: 100, offset: 0 },
    });
    expect((hits.value as { name: string }[]).map((hit) => hit.name).sort()).toEqual(['big-report.pdf', 'huge-scan.pdf']);
    await app.page.goto(`${ORIGIN}/#/smart-folders`);
    await app.page.locator('[data-row="smart-folder"]').waitFor();
    for (const scheme of ['light', 'dark'] as const) {
      await screenshotInScheme(app.page, scheme, path.join(ARTIFACTS_DIR, 'pages', `smart-folders-${scheme}.png`));
    }
    await app.page.goto(`${ORIGIN}/#/tags`);
    await app.page.locator('[data-row="tag"]').waitFor();
    for (const scheme of ['light', 'dark'] as const) {
      await screenshotInScheme(app.page, scheme, path.join(ARTIFACTS_DIR, 'pages', `tags-${scheme}.png`));
    }
  });
});
