// The volume explorer against the recording bridge: the exact list_folder_contents bodies, one
// history entry per folder opened, "Load more results" with one offset, the latest answer only,
// local narrowing and sort, the menus of a mounted and an unmounted volume, the folder delete
// dialog's statistics and the global search limited to this volume.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { ORIGIN } from './harness';
import { chooseEntry, menuEntries, openEntryMenu } from './entry-menu';
import { deferred, startRecordingApp, type RecordingApp } from './recording-bridge';

const UUID = '0b6f1c9e-aaaa-5bbb-8ccc-123456789abc';
const VOLUME = {
  id: 1, uuid: UUID, name: 'Studio', label: null, filesystem: 'ext4', mountPoint: '/mnt/studio', rootPath: '/mnt/studio',
  status: 'mounted', color: '#0f766e', storageType: 'ssd', note: null, deviceTotalSpace: 1e12, fileCount: 10, folderCount: 3,
  totalSize: 1e6, lastScannedAt: null, createdAt: '', updatedAt: '', indexStoreSize: true, indexStoreModified: true, indexStoreCreated: true,
};

const folder = (id: number, relativePath: string) => ({
  id, relativePath, name: relativePath.split('/').pop()!, depth: relativePath.split('/').length, isPresent: true,
});
const file = (id: number, relativePath: string, sizeBytes: number, modifiedAt: number | null = 1_700_000_000) => ({
  id, relativePath, name: relativePath.split('/').pop()!, extension: relativePath.split('.').pop()!, sizeBytes, modifiedAt, isPresent: true,
});

/** A small tree: the root holds two folders and three files; "My Folder" holds one file. */
function listing(args: Record<string, any>) {
  const page = (folders: object[], files: object[]) => ({
    folders: args.includeFolders ? folders : [], files: args.includeFiles ? files : [],
    hasMoreFolders: false, hasMoreFiles: false, totalFolders: args.includeFolders ? folders.length : 0,
    totalFiles: args.includeFiles ? files.length : 0,
  });
  if (args.folderRelativePath === 'My Folder') return page([folder(3, 'My Folder/Inner')], [file(20, 'My Folder/deep.txt', 10)]);
  return page(
    [folder(1, 'Photos'), folder(2, 'My Folder'), folder(4, '.cache')],
    [file(10, 'big.mov', 9_000_000), file(11, 'a.pdf', 2_000_000, null), file(12, 'notes.txt', 1_500)],
  );
}

describe('volume explorer requests', () => {
  let app: RecordingApp;
  let page: Page;

  beforeAll(async () => {
    app = await startRecordingApp({ locale: 'en-GB' });
    page = app.page;
    await page.goto(`${ORIGIN}/#/`);
    await page.locator('[data-page="home"]').waitFor();
  });

  afterAll(async () => {
    await app?.close();
  });

  async function open(address: string, fixtures: Record<string, unknown> = {}) {
    app.setFixtures({
      list_volumes: [VOLUME], list_tags: [], list_folder_contents: listing, ensure_favorites_tag: { id: 9, name: 'Preferiti' },
      get_folder_stats: { fileCount: 3, folderCount: 1, totalSizeBytes: 1536 }, delete_folder: null, delete_file: null,
      list_smart_folders: [], search_files: [], count_search_files: 0, ...fixtures,
    });
    await page.goto(`${ORIGIN}/#/about`);
    await page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { onboardingCompleted: true, language: 'en', viewMode: 'list' }, version: 0 })),
    );
    await page.reload();
    await page.locator('[data-page="about"]').waitFor();
    app.clearCalls();
    await page.evaluate((a) => (window.location.hash = a), `#${address}`);
    await page.locator('[data-page="volume-explorer"]').waitFor();
    await app.waitForCall('list_folder_contents');
  }

  // The rows' own text: a row the engine has not laid out yet (content-visibility) has no inner text.
  const names = () => page.locator('[data-slot="item-row"] [data-slot="item-name"]').allTextContents();
  const footer = () => page.locator('[data-slot="explorer-footer"]').innerText();
  const lastListing = () => app.callsOf('list_folder_contents').at(-1)!.args;

  it.each([`/volume/${UUID}`, `/volume/${UUID}?path=`])('%s lists the root', async (address) => {
    await open(address);
    expect(lastListing()).toEqual({
      volumeUuid: UUID, folderRelativePath: '.', includeMissing: false, includeFiles: true, includeFolders: true, limit: 3000, offset: 0,
    });
    await expect.poll(names).toEqual(['.cache', 'My Folder', 'Photos', 'a.pdf', 'big.mov', 'notes.txt']);
    expect(await page.locator('nav[aria-label="Breadcrumb"] button').allInnerTexts()).toEqual(['Studio']);
    expect(await footer()).toBe('3 folders · 3 files');
  });

  it('opens a folder with spaces as one history entry, and Back returns at once', async () => {
    await open(`/volume/${UUID}`);
    await expect.poll(names).toContain('My Folder');
    const before = await page.evaluate(() => history.length);
    await page.locator('[data-slot="item-row"]', { hasText: 'My Folder' }).dblclick();
    await expect.poll(() => new URL(page.url()).hash).toBe(`#/volume/${UUID}?path=My%20Folder`);
    await expect.poll(names).toEqual(['Inner', 'deep.txt']);
    expect(lastListing()).toMatchObject({ folderRelativePath: 'My Folder', offset: 0 });
    expect(await page.evaluate(() => history.length)).toBe(before + 1);
    expect(await page.locator('[data-crumb="segment-0"]').innerText()).toBe('My Folder');

    await page.getByRole('button', { name: 'Back', exact: true }).click();
    await expect.poll(() => new URL(page.url()).hash).toBe(`#/volume/${UUID}`);
    await expect.poll(names).toContain('Photos');
    // Listed once, from the double click: its address, drawn before Back, listed nothing more.
    expect(app.callsOf('list_folder_contents').filter((call) => call.args.folderRelativePath === 'My Folder')).toHaveLength(1);
    // One step back reached the parent: the next Back leaves the explorer.
    await page.getByRole('button', { name: 'Back', exact: true }).click();
    await expect.poll(() => new URL(page.url()).hash).not.toContain('/volume/');

    await open(`/volume/${UUID}?path=My%20Folder/Inner`, { list_folder_contents: { ...listing({ includeFiles: true, includeFolders: true }), folders: [], files: [] } });
    expect(await page.locator('nav[aria-label="Breadcrumb"] button').allInnerTexts()).toEqual(['Studio', 'My Folder', 'Inner']);
    await page.locator('[data-crumb="segment-0"]').click();
    await expect.poll(() => new URL(page.url()).hash).toBe(`#/volume/${UUID}?path=My%20Folder`);
  });

  it('sends the item types and shows 0 files for folders only', async () => {
    await open(`/volume/${UUID}`);
    await page.getByRole('button', { name: 'Show/hide filters' }).click();
    await page.locator('[data-field="item-types"] button', { hasText: 'File' }).click();
    await app.waitForCall('list_folder_contents', 2);
    expect(lastListing()).toMatchObject({ includeFiles: false, includeFolders: true, offset: 0 });
    await expect.poll(footer).toBe('3 folders · 0 files');
    await page.locator('#include-missing').click();
    await app.waitForCall('list_folder_contents', 3);
    expect(lastListing()).toMatchObject({ includeMissing: true, includeFiles: false });
    await page.getByRole('button', { name: 'Show/hide filters' }).click();
  });

  it('narrows files locally by extension, size and date without a new request, and hides hidden items by the preference', async () => {
    await open(`/volume/${UUID}`);
    await expect.poll(names).toHaveLength(6);
    await page.getByRole('button', { name: 'Show/hide filters' }).click();
    await page.locator('#extensions').fill('PDF, mov');
    await expect.poll(names).toEqual(['.cache', 'My Folder', 'Photos', 'a.pdf', 'big.mov']);
    await page.locator('#min-size').fill('5');
    await expect.poll(names).toEqual(['.cache', 'My Folder', 'Photos', 'big.mov']);
    await page.locator('#min-size').fill('');
    await page.locator('#modified-after').fill('2020-01-01');
    await expect.poll(names).toEqual(['.cache', 'My Folder', 'Photos', 'big.mov']);
    expect(app.callsOf('list_folder_contents')).toHaveLength(1);
    await page.locator('[data-slot="filters-panel"] [data-action="reset"]').click();
    await expect.poll(names).toHaveLength(6);
    await page.getByRole('button', { name: 'Show/hide filters' }).click();

    await app.emit('velmor://menu-action', 'toggle_hidden_files');
    await expect.poll(names).toEqual(['My Folder', 'Photos', 'a.pdf', 'big.mov', 'notes.txt']);
    await app.emit('velmor://menu-action', 'toggle_hidden_files');
    await expect.poll(names).toHaveLength(6);
  });

  it('sorts by the column headers with folders first', async () => {
    await open(`/volume/${UUID}`);
    await expect.poll(names).toHaveLength(6);
    await page.locator('[data-column="size"]').click();
    expect(await names()).toEqual(['.cache', 'My Folder', 'Photos', 'big.mov', 'a.pdf', 'notes.txt']);
    await page.locator('[data-column="size"]').click();
    expect(await names()).toEqual(['.cache', 'My Folder', 'Photos', 'notes.txt', 'a.pdf', 'big.mov']);
    await page.locator('[data-column="name"]').click();
    await page.locator('[data-column="name"]').click();
    expect(await names()).toEqual(['Photos', 'My Folder', '.cache', 'notes.txt', 'big.mov', 'a.pdf']);
    await page.locator('[data-column="modified"]').click();
    expect(await names()).toEqual(['.cache', 'My Folder', 'Photos', 'big.mov', 'notes.txt', 'a.pdf']);
  });

  it('shows 3,000 of 3,001 files and appends the last one with "Load more results"', async () => {
    const many = (offset: number, count: number) => Array.from({ length: count }, (_, i) => file(offset + i + 1, `f${String(offset + i + 1).padStart(5, '0')}.txt`, 1));
    await open(`/volume/${UUID}`, {
      list_folder_contents: (args: Record<string, any>) => ({
        folders: [], files: many(args.offset, Math.min(3000, 3001 - args.offset)), hasMoreFolders: false,
        hasMoreFiles: args.offset + 3000 < 3001, totalFolders: 0, totalFiles: 3001,
      }),
    });
    const more = page.locator('[data-slot="load-more"]');
    await more.waitFor();
    expect(await page.locator('[data-slot="item-list"]').getAttribute('data-virtualized')).toBe('true');
    expect(await page.locator('[data-slot="item-row"]').count()).toBeLessThan(80);
    await more.click();
    await app.waitForCall('list_folder_contents', 2);
    expect(lastListing()).toMatchObject({ offset: 3000, limit: 3000 });
    await more.waitFor({ state: 'detached' });
    await page.locator('[data-slot="browse-content"]').evaluate((element) => element.scrollTo({ top: element.scrollHeight }));
    await expect.poll(() => names().then((list) => list.at(-1))).toBe('f03001.txt');
    expect(await footer()).toBe('0 folders · 3001 files');
  });

  it('keeps only the latest answer when the text changes while a listing runs', async () => {
    const slow = deferred<unknown>();
    await open(`/volume/${UUID}`, {
      list_folder_contents: (args: Record<string, any>) => (args.query === undefined ? slow.promise : listing(args)),
    });
    await page.locator('#catalog-search-input').fill('notes');
    await app.waitForCall('list_folder_contents', 2);
    expect(lastListing()).toMatchObject({ query: 'notes', offset: 0 });
    await expect.poll(names).toHaveLength(6);
    slow.resolve({ folders: [], files: [file(99, 'stale.txt', 1)], hasMoreFolders: false, hasMoreFiles: false, totalFolders: 0, totalFiles: 1 });
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    expect(await names()).not.toContain('stale.txt');
    expect(await footer()).toBe('3 folders · 3 files');
  });

  it('says why nothing is shown: an empty folder or nothing matching the text', async () => {
    const empty = { folders: [], files: [], hasMoreFolders: false, hasMoreFiles: false, totalFolders: 0, totalFiles: 0 };
    await open(`/volume/${UUID}`, { list_folder_contents: empty });
    await expect.poll(() => page.locator('[data-slot="explorer-state"]').innerText()).toBe('This folder is empty');
    await page.locator('#catalog-search-input').fill('zzz');
    await app.waitForCall('list_folder_contents', 2);
    await expect.poll(() => page.locator('[data-slot="explorer-state"]').innerText()).toBe('No item matches the filter');
    await page.locator('#catalog-search-input').fill('');
  });

  it('offers folder and file menus on a mounted volume and deletes a folder after showing its statistics', async () => {
    await open(`/volume/${UUID}`);
    await expect.poll(names).toHaveLength(6);
    let menu = await openEntryMenu(page, page.locator('[data-slot="item-row"]', { hasText: 'Photos' }));
    expect(await menuEntries(menu)).toEqual(['open', 'reveal', 'copy', 'tag', 'favorite', 'delete']);
    await chooseEntry(menu, 'delete');
    const dialog = page.locator('[data-slot="delete-folder-dialog"]');
    await expect.poll(() => dialog.locator('[data-slot="delete-folder-stats"]').innerText()).toBe('It contains 3 files and 1.5 KB.');
    expect(app.callsOf('get_folder_stats')[0].args).toEqual({ volumeUuid: UUID, folderRelativePath: 'Photos' });
    await dialog.locator('[data-slot="delete-folder-confirm"]').click();
    await app.waitForCall('delete_folder');
    expect(app.callsOf('delete_folder')[0].args).toEqual({ volumeUuid: UUID, folderRelativePath: 'Photos' });
    await app.waitForCall('list_folder_contents', 2);
    await page.locator('[data-sonner-toast]').filter({ hasText: 'Folder deleted' }).waitFor();

    menu = await openEntryMenu(page, page.locator('[data-slot="item-row"]', { hasText: 'notes.txt' }));
    expect(await menuEntries(menu)).toEqual(['reveal', 'copy', 'tag', 'favorite', 'delete']);
    await page.keyboard.press('Escape');
  });

  it('keeps "Loading..." when the statistics fail, and offers no reveal or delete on an unmounted volume', async () => {
    await open(`/volume/${UUID}`, { get_folder_stats: () => Promise.reject(new Error('busy')) });
    await expect.poll(names).toHaveLength(6);
    const menu = await openEntryMenu(page, page.locator('[data-slot="item-row"]', { hasText: 'Photos' }));
    await chooseEntry(menu, 'delete');
    await app.waitForCall('get_folder_stats');
    expect(await page.locator('[data-slot="delete-folder-stats"]').innerText()).toBe('Loading...');
    await page.getByRole('button', { name: 'Cancel' }).click();

    await open(`/volume/${UUID}`, { list_volumes: [{ ...VOLUME, status: 'unmounted' }] });
    await expect.poll(names).toHaveLength(6);
    expect(await menuEntries(await openEntryMenu(page, page.locator('[data-slot="item-row"]', { hasText: 'Photos' })))).toEqual(['open', 'copy', 'tag', 'favorite']);
    await page.keyboard.press('Escape');
    expect(await menuEntries(await openEntryMenu(page, page.locator('[data-slot="item-row"]', { hasText: 'notes.txt' })))).toEqual(['copy', 'tag', 'favorite']);
    await page.keyboard.press('Escape');
  });

  it('sends the global search to this volume from the panel and from Enter', async () => {
    await open(`/volume/${UUID}?path=Photos`);
    await page.getByRole('button', { name: 'Show/hide filters' }).click();
    await page.locator('#extensions').fill('jpg');
    await page.locator('[data-slot="filters-panel"] [data-action="search"]').click();
    await expect.poll(() => new URL(page.url()).hash).toBe(`#/search?volume=${UUID}&ext=jpg`);
    await app.waitForCall('search_files');

    await open(`/volume/${UUID}`);
    await page.locator('#catalog-search-input').fill('holiday');
    await page.locator('#catalog-search-input').press('Enter');
    await expect.poll(() => new URL(page.url()).hash).toBe(`#/search?q=holiday&volume=${UUID}`);
    await page.getByRole('button', { name: 'Show/hide filters' }).click();
  });

  it('shows the error screen with a way home for a volume the catalog does not hold', async () => {
    await open('/volume/no-such-volume', { list_folder_contents: () => Promise.reject('Volume no-such-volume not found') });
    await expect.poll(() => page.locator('[data-slot="explorer-error"]').innerText()).toBe('Volume no-such-volume not found');
    await page.getByRole('link', { name: 'Back to Home' }).click();
    await page.locator('[data-page="home"]').waitFor();
  });
});
