// The search page against the recording bridge: the exact bodies of search_files and
// count_search_files for addresses with every key (tolerant forms too), when no total is
// asked, the local filter against Enter, paging, the breadcrumb labels and the hit menu.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { ORIGIN } from './harness';
import { chooseEntry, menuEntries, openEntryMenu } from './entry-menu';
import { deferred, startRecordingApp, type RecordingApp } from './recording-bridge';

const UUID = '0b6f1c9e-aaaa-5bbb-8ccc-123456789abc';
const VOLUME = {
  id: 1, uuid: UUID, name: 'Studio', label: 'Work', filesystem: 'ext4', mountPoint: '/mnt/studio', rootPath: '/mnt/studio',
  status: 'mounted', color: '#0f766e', storageType: 'ssd', note: null, deviceTotalSpace: 1e12, fileCount: 300, folderCount: 3,
  totalSize: 1e9, lastScannedAt: null, createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z',
  indexStoreSize: true, indexStoreModified: true, indexStoreCreated: true,
};
const TAGS = [
  { id: 3, name: 'Work', color: '#3b82f6', itemCount: 1, createdAt: '', updatedAt: '' },
  { id: 9, name: 'Preferiti', color: '#f59e0b', itemCount: 1, createdAt: '', updatedAt: '' },
];
const SMART_FOLDER = {
  id: 12, name: 'Raw photos', color: '#22c55e', query: 'raw', volumeUuid: UUID, tagIds: [], extensions: ['cr2', 'nef', 'arw'],
  minSizeBytes: null, maxSizeBytes: null, modifiedAfter: null, modifiedBefore: null, modifiedWithinAmount: null,
  modifiedWithinUnit: null, includeMissing: false, itemTypes: ['file'], sortBy: 'modified', sortDirection: 'desc',
  folderPaths: [], includeTaggedFolderDescendants: false, createdAt: '', updatedAt: '',
};

function hit(n: number, changes: Record<string, unknown> = {}, stem = 'report') {
  return {
    id: n, itemType: 'file', volumeUuid: UUID, volumeName: 'Studio', volumeLabel: 'Work', volumeStatus: 'mounted',
    volumeRootPath: '/mnt/studio', relativePath: `Docs/${stem}-${n}.pdf`, folderRelativePath: 'Docs', name: `${stem}-${n}.pdf`,
    extension: 'pdf', sizeBytes: 1000 + n, createdAt: null, modifiedAt: 1_700_000_000 + n, isPresent: true, ...changes,
  };
}
/**
 * The answer of a catalog that holds `total` hits, in pages. Names carry the query's words in
 * reverse order ("report 3" finds "3-report-1.pdf"), as the core matches words in any order.
 */
const pagesOf = (total: number) => (args: Record<string, any>) => {
  const { offset = 0, limit = 100, query = '' } = args.request;
  const words = String(query).split(/\s+/).filter(Boolean).reverse();
  const stem = words.length > 0 ? words.join('-') : 'report';
  return Array.from({ length: Math.max(0, Math.min(limit, total - offset)) }, (_, i) => hit(offset + i + 1, {}, stem));
};

const localStart = (day: string) => new Date(`${day}T00:00:00`).toISOString();
const localEnd = (day: string) => new Date(`${day}T23:59:59`).toISOString();

describe('search page requests', () => {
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

  const fixtures = (total = 3) => ({
    list_volumes: [VOLUME], list_tags: TAGS, list_smart_folders: [SMART_FOLDER], ensure_favorites_tag: TAGS[1],
    search_files: pagesOf(total), count_search_files: total, delete_file: null,
  });

  /** Opens an address afresh (the page keeps no state across visits) and waits for its first search or hint. */
  async function open(query: string, options: { total?: number; locale?: 'en' | 'it' } = {}) {
    app.setFixtures(fixtures(options.total));
    await page.goto(`${ORIGIN}/#/about`);
    await page.evaluate((language) => {
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { onboardingCompleted: true, language, viewMode: 'list' }, version: 0 }));
    }, options.locale ?? 'en');
    await page.reload();
    await page.locator('[data-page="about"]').waitFor();
    app.clearCalls();
    await page.evaluate((q) => (window.location.hash = `#/search${q}`), query);
    await page.locator('[data-page="search"]').waitFor();
    await app.waitForCall('list_smart_folders');
  }

  const rows = () => page.locator('[data-slot="item-row"] [data-slot="item-name"]').allTextContents();
  const footer = async () => [
    await page.locator('[data-slot="footer-stats"]').innerText({ timeout: 5000 }),
    await page.locator('[data-slot="page-status"]').innerText({ timeout: 5000 }),
  ];
  const requestOf = (cmd: string, index = 0) => app.callsOf(cmd)[index]?.args.request as Record<string, unknown>;

  it('turns an address with every key into the search and count bodies', async () => {
    await open(
      '?q=+report+&volume=' + UUID + '&folders=%2FProjects%2F2026%2F%0AArchive&ext=.PDF;;docx&min=0.5&max=2' +
        '&after=2026-03-01&before=2026-03-31&missing=1&tags=3,abc,-1,0&types=FILE&sortBy=size&sortDir=asc&sf=12',
    );
    await app.waitForCall('search_files');
    await app.waitForCall('count_search_files');
    const body = {
      query: 'report', volumeUuid: UUID, folderPaths: ['Projects/2026', 'Archive'], extensions: ['pdf', 'docx'],
      minSizeBytes: 524288, maxSizeBytes: 2097152, modifiedAfter: localStart('2026-03-01'), modifiedBefore: localEnd('2026-03-31'),
      tagIds: [3], includeMissing: true, sortBy: 'size', sortDirection: 'asc', itemTypes: ['file'],
      includeTaggedFolderDescendants: false, includeSystemFiles: true,
    };
    expect(requestOf('search_files')).toEqual({ ...body, limit: 100, offset: 0 });
    expect(requestOf('count_search_files')).toEqual(body);
    expect(app.callsOf('search_files')).toHaveLength(1);
    expect(await page.locator('#catalog-search-input').inputValue()).toBe(' report ');
    expect(await page.locator('[data-crumb="smart-folder"]').innerText()).toBe('Raw photos\nq: "raw" · vol: Studio');
  });

  const TOLERANT: [string, Record<string, unknown>][] = [
    ['?q=x&types=FOLDER', { itemTypes: ['folder'] }],
    ['?q=x&types=disk', { itemTypes: undefined }],
    ['?q=x&types=folder,+file+', { itemTypes: undefined }],
    ['?q=x&tags=0,-2,abc', { tagIds: [] }],
    ['?q=x&missing=true', { includeMissing: false }],
    ['?q=x&sortBy=bogus&sortDir=asc', { sortBy: undefined, sortDirection: undefined }],
    ['?q=x&sortBy=name&sortDir=up', { sortBy: 'name', sortDirection: 'desc' }],
    ['?q=x&within=0:days&after=2026-02-30', { modifiedAfter: undefined }],
    ['?q=x&types=folder&ext=pdf&min=1', { extensions: [], minSizeBytes: undefined }],
    ['?ext=jpg&volume=', { query: '', volumeUuid: undefined, extensions: ['jpg'] }],
  ];

  it.each(TOLERANT)('reads %s tolerantly', async (query, expected) => {
    await open(query);
    await app.waitForCall('search_files');
    const body = requestOf('search_files');
    for (const [key, value] of Object.entries(expected)) expect(body[key], key).toEqual(value);
  });

  it('reads within=7.9:WEEKS as seven weeks back from now', async () => {
    const before = Date.now();
    await open('?within=7.9:WEEKS');
    await app.waitForCall('search_files');
    const after = Date.parse(requestOf('search_files').modifiedAfter as string);
    const week = 7 * 86_400_000;
    expect(after).toBeGreaterThanOrEqual(before - 7 * week - 1000);
    expect(after).toBeLessThanOrEqual(Date.now() - 7 * week + 1000);
  });

  it('asks no total for a two-letter query alone, and reads 100+ at exactly 100 hits', async () => {
    await open('?q=ab', { total: 100 });
    await expect.poll(rows).toHaveLength(100);
    expect(app.callsOf('count_search_files')).toHaveLength(0);
    expect(await footer()).toEqual(['100 shown / 100+ results', 'Page 1 / 1+']);

    await open('?q=ab', { total: 42 });
    await expect.poll(rows).toHaveLength(42);
    expect(await footer()).toEqual(['42 shown / 42 results', 'Page 1 / 1']);

    await open('?q=ab&types=file', { total: 42 });
    await app.waitForCall('count_search_files');
  });

  it.each([
    ['en', '', 'Set filters and press Enter to start global search.'],
    ['it', '', 'Inserisci filtri e premi Invio per avviare la ricerca globale.'],
    ['en', `?volume=${UUID}&types=file&missing=1`, 'Set filters and press Enter to start global search.'],
  ] as const)('in %s, %s shows the start hint and sends no search', async (locale, query, text) => {
    await open(query, { locale });
    expect(await page.locator('[data-slot="search-state"][data-state="start"]').innerText()).toBe(text);
    expect(app.callsOf('search_files')).toHaveLength(0);
    expect(app.callsOf('count_search_files')).toHaveLength(0);
  });

  it.each([['en', 'No results'], ['it', 'Nessun risultato']] as const)('in %s an empty answer reads %s', async (locale, text) => {
    await open('?q=nothing', { total: 0, locale });
    await page.locator('[data-slot="search-state"][data-state="none"]').waitFor();
    expect(await page.locator('[data-slot="search-state"]').innerText()).toBe(text);
  });

  it('narrows the loaded hits as the user types, and searches only on Enter', async () => {
    await open('?q=report', { total: 30 });
    await expect.poll(rows).toHaveLength(30);
    const input = page.locator('#catalog-search-input');
    await input.fill('report-2');
    await expect.poll(rows).toEqual(['report-2.pdf', ...Array.from({ length: 10 }, (_, i) => `report-2${i}.pdf`)]);
    await input.fill('REPÓRT-3');
    await expect.poll(rows).toEqual(['report-3.pdf', 'report-30.pdf']);
    await input.fill('zzz');
    expect(await page.locator('[data-slot="search-state"][data-state="none-filtered"]').innerText()).toBe('No item matches the local filter');
    expect(app.callsOf('search_files')).toHaveLength(1);

    await input.fill('report 3');
    await input.press('Enter');
    await app.waitForCall('search_files', 2);
    expect(requestOf('search_files', 1)).toMatchObject({ query: 'report 3', offset: 0 });
    expect(new URL(page.url()).hash).toBe('#/search?q=report+3');
    // The words of the query just searched keep every hit, in any order.
    await expect.poll(rows).toHaveLength(30);
    expect((await rows())[0]).toBe('3-report-1.pdf');
    // Searched once, on Enter: its address, drawn before Back, searched nothing more.
    await page.getByRole('button', { name: 'Back', exact: true }).click();
    await app.waitForCall('search_files', 3);
    expect(app.callsOf('search_files').filter((call) => (call.args.request as { query: string }).query === 'report 3')).toHaveLength(1);
  });

  it('reruns an identical address without a new history entry, and reset replaces it', async () => {
    await open('?q=report', { total: 5 });
    await expect.poll(rows).toHaveLength(5);
    const depth = await page.evaluate(() => history.length);
    await page.locator('#catalog-search-input').press('Enter');
    await app.waitForCall('search_files', 2);
    await app.waitForCall('count_search_files', 2);
    expect(await page.evaluate(() => history.length)).toBe(depth);
    expect(new URL(page.url()).hash).toBe('#/search?q=report');

    await page.getByRole('button', { name: 'Show/hide filters' }).click();
    await page.locator('[data-slot="filters-panel"] [data-action="reset"]').click();
    await expect.poll(() => new URL(page.url()).hash).toBe('#/search');
    expect(await page.evaluate(() => history.length)).toBe(depth);
    expect(await page.locator('#catalog-search-input').inputValue()).toBe('');
    await page.locator('[data-slot="search-state"][data-state="start"]').waitFor();
    expect(app.callsOf('search_files')).toHaveLength(2);
    await page.getByRole('button', { name: 'Show/hide filters' }).click();
  });

  it('submits the filters panel into the address, dropping the smart-folder label', async () => {
    await open('?q=raw&sf=12', { total: 5 });
    await page.locator('[data-crumb="smart-folder"]').waitFor();
    await page.getByRole('button', { name: 'Show/hide filters' }).click();
    await page.locator('#extensions').fill('CR2, nef');
    await page.locator('#min-size').fill('1.5');
    await page.locator('[data-slot="filters-panel"] [data-action="search"]').click();
    await expect.poll(() => new URL(page.url()).hash).toBe('#/search?q=raw&ext=CR2%2C+nef&min=1.5');
    await app.waitForCall('search_files', 2);
    expect(requestOf('search_files', 1)).toMatchObject({ query: 'raw', extensions: ['cr2', 'nef'], minSizeBytes: 1572864 });
    expect(await page.locator('[data-crumb="global"]').innerText()).toBe('Global');
    await page.getByRole('button', { name: 'Show/hide filters' }).click();
  });

  it('pages through 250 hits, loading each hundred on demand, with "…" while counting', async () => {
    const count = deferred<number>();
    await open('?q=report', { total: 250 });
    app.answer({ count_search_files: () => count.promise });
    await page.evaluate(() => (window.location.hash = '#/search?q=reports'));
    await app.waitForCall('search_files', 2);
    await expect.poll(rows).toHaveLength(100);
    expect(await footer()).toEqual(['100 shown / … results', 'Page 1 / …']);
    count.resolve(250);
    await expect.poll(footer).toEqual(['100 shown / 250 results', 'Page 1 / 3']);
    expect(await page.locator('[data-slot="page-previous"]').isDisabled()).toBe(true);

    await page.locator('[data-slot="page-next"]').click();
    await expect.poll(footer).toEqual(['100 shown / 250 results', 'Page 2 / 3']);
    expect(requestOf('search_files', 2)).toMatchObject({ offset: 100, limit: 100 });
    expect((await rows())[0]).toBe('reports-101.pdf');
    await page.locator('[data-slot="page-next"]').click();
    await expect.poll(footer).toEqual(['50 shown / 250 results', 'Page 3 / 3']);
    expect(requestOf('search_files', 3)).toMatchObject({ offset: 200 });
    expect(await page.locator('[data-slot="page-next"]').isDisabled()).toBe(true);

    await page.locator('[data-slot="page-previous"]').click();
    await expect.poll(footer).toEqual(['100 shown / 250 results', 'Page 2 / 3']);
    expect(app.callsOf('search_files')).toHaveLength(4);
    expect(app.callsOf('count_search_files')).toHaveLength(2);
  });

  it('sorts the whole result in the core from a header, and shows an arrow only over sorted rows', async () => {
    const sortOf = (n: number) => {
      const { sortBy, sortDirection } = requestOf('search_files', n) as { sortBy?: string; sortDirection?: string };
      return [sortBy, sortDirection];
    };
    const arrow = () => page.locator('[data-slot="column-header"] [aria-sort]').evaluateAll((cells) =>
      cells.map((cell) => `${cell.getAttribute('data-column')} ${cell.getAttribute('aria-sort')}`));
    await open('?q=report', { total: 3 });
    await expect.poll(rows).toEqual(['report-1.pdf', 'report-2.pdf', 'report-3.pdf']);
    expect(await arrow()).toEqual([]);
    expect(sortOf(0)).toEqual([undefined, undefined]);
    await page.locator('[data-column="size"]').click();
    await app.waitForCall('search_files', 2);
    expect(sortOf(1)).toEqual(['size', 'desc']);
    expect(requestOf('search_files', 1)).toMatchObject({ query: 'report', offset: 0 });
    await expect.poll(arrow).toEqual(['size descending']);

    await open('?q=report&sortBy=name', { total: 3 });
    await expect.poll(arrow).toEqual(['name descending']);
    expect(sortOf(0)).toEqual(['name', 'desc']);
    for (const [n, column, sort] of [[1, 'size', 'size desc'], [2, 'size', 'size asc'], [3, 'name', 'name asc']] as const) {
      await page.locator(`[data-column="${column}"]`).click();
      await app.waitForCall('search_files', n + 1);
      expect(sortOf(n).join(' ')).toBe(sort);
    }
    expect(app.callsOf('search_files')).toHaveLength(4);
  });

  it.each([
    ['?ext=jpg&sg=images', 'Images'],
    ['?ext=zip&sg=nonsense', 'Global'],
    ['?tags=77', 'Tag #77'],
  ])('labels %s as %s', async (query, label) => {
    await open(query);
    await expect.poll(() => page.locator('nav[aria-label="Breadcrumb"]').innerText()).toBe(`Search\n/\n${label}`);
  });

  it('shows the favourites tag with its star and other tags in their colour', async () => {
    await open('?tags=9,3');
    const crumbs = page.locator('[data-crumb="tag"]');
    await expect.poll(() => crumbs.allInnerTexts()).toEqual(['Favorites', 'Work']);
    expect(await crumbs.nth(0).locator('[data-icon]').getAttribute('data-icon')).toBe('favorite');
    expect(await crumbs.nth(1).locator('[data-icon]').getAttribute('data-icon')).toBe('tag');
    expect(await page.locator('#catalog-search-input').getAttribute('placeholder')).toBe('Filter current tag...');
  });

  it('offers the hit menu in order and deletes a file from it', async () => {
    app.answer({});
    await open('?q=report', { total: 3 });
    await expect.poll(rows).toHaveLength(3);
    await page.locator('[data-slot="item-row"]').nth(1).click();
    const menu = await openEntryMenu(page, page.locator('[data-slot="item-row"]').nth(1));
    expect(await menuEntries(menu)).toEqual(['go', 'reveal', 'tag', 'favorite', 'copy', 'delete']);
    await chooseEntry(menu, 'delete');
    const dialog = page.locator('[data-slot="delete-file-dialog"]');
    expect(await dialog.locator('[data-slot="delete-file-name"]').innerText()).toBe('report-2.pdf');
    await dialog.locator('[data-slot="delete-file-confirm"]').click();
    await app.waitForCall('delete_file');
    expect(app.callsOf('delete_file')[0].args).toEqual({ volumeUuid: UUID, fileId: 2 });
    await expect.poll(rows).toEqual(['report-1.pdf', 'report-3.pdf']);
    await page.locator('[data-sonner-toast]').filter({ hasText: 'File deleted' }).waitFor();
    expect(await page.evaluate(() => document.querySelector('[data-slot="item-row"][data-selected]'))).toBeNull();
  });

  it('goes to the folder of a hit, and to the root for a hit in "."', async () => {
    app.answer({});
    await open('?q=report', { total: 2 });
    app.answer({ search_files: [hit(1, { folderRelativePath: '.', relativePath: 'top.pdf', name: 'top.pdf' }), hit(2, { folderRelativePath: 'My Docs' })] });
    await page.evaluate(() => (window.location.hash = '#/search?ext=pdf'));
    await expect.poll(rows).toEqual(['top.pdf', 'report-2.pdf']);
    await page.locator('[data-slot="item-row"]').nth(1).dblclick();
    await expect.poll(() => new URL(page.url()).hash).toBe(`#/volume/${UUID}?path=My%20Docs`);
    await page.goBack();
    await expect.poll(rows).toEqual(['top.pdf', 'report-2.pdf']);
    await page.locator('[data-slot="item-row"]').nth(0).dblclick();
    await expect.poll(() => new URL(page.url()).hash).toBe(`#/volume/${UUID}`);
  });
});
