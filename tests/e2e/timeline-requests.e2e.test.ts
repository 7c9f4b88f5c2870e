// Exact request bodies of the timeline against the recording bridge: a week and stepping it,
// page 2's offset with no count past page 1, nothing sent when the form's dates miss the
// period, and a file deleted from its row's menu.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { chooseEntry, menuEntries, openEntryMenu } from './entry-menu';
import { ORIGIN } from './harness';
import { startRecordingApp, type RecordingApp } from './recording-bridge';

const VOLUME = {
  id: 1, uuid: 'u-1', name: 'Media', label: null, filesystem: 'ext4', mountPoint: '/media/Media', rootPath: '/media/Media',
  status: 'mounted', color: null, storageType: 'ssd', note: null, deviceTotalSpace: 1, fileCount: 300, folderCount: 1,
  totalSize: 900, lastScannedAt: null, createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z',
  indexStoreSize: true, indexStoreModified: true, indexStoreCreated: true,
};
const TOTAL = 250;
const hits = (offset: number, limit: number) =>
  Array.from({ length: Math.max(0, Math.min(limit, TOTAL - offset)) }, (_, index) => ({
    id: offset + index + 1, itemType: 'file', volumeUuid: 'u-1', volumeName: 'Media', volumeLabel: null, volumeStatus: 'mounted',
    volumeRootPath: '/media/Media', relativePath: `Docs/file-${offset + index + 1}.txt`, folderRelativePath: 'Docs',
    name: `file-${offset + index + 1}.txt`, extension: 'txt', sizeBytes: 1000, createdAt: 1_774_000_000, modifiedAt: 1_774_000_000,
    isPresent: true,
  }));

// The period's bounds in the zone the browser shares with this process.
const start = (y: number, m: number, d: number) => new Date(y, m - 1, d, 0, 0, 0, 0).toISOString();
const end = (y: number, m: number, d: number) => new Date(y, m - 1, d, 23, 59, 59, 999).toISOString();
const body = (after: string, before: string) => ({
  query: '', folderPaths: [], extensions: [], modifiedAfter: after, modifiedBefore: before, tagIds: [], includeMissing: false,
  sortBy: 'modified', sortDirection: 'desc', timeField: 'modified', itemTypes: ['file'], includeSystemFiles: true,
});

describe('request bodies of the timeline', () => {
  let app: RecordingApp;

  beforeAll(async () => {
    app = await startRecordingApp({
      locale: 'en-GB',
      fixtures: {
        list_volumes: [VOLUME],
        list_tags: [],
        search_files: (args) => hits(args.request.offset ?? 0, args.request.limit ?? 100),
        count_search_files: TOTAL,
        delete_file: null,
      },
    });
    await app.page.goto(`${ORIGIN}/`);
    await app.page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({
        state: { language: 'en', onboardingCompleted: true, filtersPanelOpen: true, viewMode: 'list' }, version: 0,
      })),
    );
    await app.page.reload();
  });

  afterAll(async () => {
    await app?.close();
  });

  const page = () => app.page;
  const open = async () => {
    await page().goto(`${ORIGIN}/#/`);
    await page().locator('[data-page="home"]').waitFor();
    await page().evaluate(() => (window.location.hash = '#/timeline'));
    await page().locator('[data-page="timeline"] [data-slot="item-row"]').first().waitFor();
  };
  const sent = () => app.calls.filter((c) => c.cmd === 'search_files' || c.cmd === 'count_search_files').map((c) => [c.cmd, c.args.request]);
  const choose = async (select: string, option: string) => {
    await page().locator(`[data-select="${select}"]`).click();
    await page().getByRole('option', { name: option, exact: true }).click();
  };
  const settled = () => page().locator('[data-slot="timeline-results"]:not([aria-busy])').waitFor();
  const footer = async () => [
    await page().locator('[data-slot="footer-stats"]').innerText(),
    await page().locator('[data-slot="page-status"]').innerText(),
  ];

  it('asks a week of the anchor, then the next week, each with its count', async () => {
    await open();
    await page().locator('[data-slot="anchor-date"]').fill('2026-03-29');
    await settled();
    app.clearCalls();
    await choose('granularity', 'By week');
    await settled();
    const week = body(start(2026, 3, 23), end(2026, 3, 29));
    expect(sent()).toEqual([['count_search_files', week], ['search_files', { ...week, limit: 121, offset: 0 }]]);
    expect(await page().locator('[data-slot="range-label"]').innerText()).toBe('Mar 23, 2026 - Mar 29, 2026');
    app.clearCalls();
    await page().locator('[data-action="next-period"]').click();
    await settled();
    const next = body(start(2026, 3, 30), end(2026, 4, 5));
    expect(sent()).toEqual([['count_search_files', next], ['search_files', { ...next, limit: 121, offset: 0 }]]);
    expect(await page().locator('[data-slot="anchor-date"]').inputValue()).toBe('2026-04-05');
    expect(await footer()).toEqual(['120 shown / 250 results', 'Page 1 / 3']);
  });

  it('steps a month back from the 31st to the last day of February', async () => {
    await open();
    await choose('granularity', 'By month');
    await page().locator('[data-slot="anchor-date"]').fill('2026-03-31');
    await settled();
    app.clearCalls();
    await page().locator('[data-action="previous-period"]').click();
    await settled();
    expect(await page().locator('[data-slot="anchor-date"]').inputValue()).toBe('2026-02-28');
    const month = body(start(2026, 2, 1), end(2026, 2, 28));
    expect(sent()).toEqual([['count_search_files', month], ['search_files', { ...month, limit: 121, offset: 0 }]]);
  });

  it('asks page 2 at offset 120 without a count, and the footer keeps the total', async () => {
    await open();
    await page().locator('[data-slot="anchor-date"]').fill('2026-03-10');
    await settled();
    app.clearCalls();
    await page().locator('[data-action="page-next"]').click();
    await settled();
    const day = body(start(2026, 3, 10), end(2026, 3, 10));
    expect(sent()).toEqual([['search_files', { ...day, limit: 121, offset: 120 }]]);
    expect(await footer()).toEqual(['120 shown / 250 results', 'Page 2 / 3']);
    await page().locator('[data-action="page-next"]').click();
    await settled();
    expect(await footer()).toEqual(['10 shown / 250 results', 'Page 3 / 3']);
    expect(await page().locator('[data-action="page-next"]').isDisabled()).toBe(true);
    expect(app.callsOf('count_search_files')).toEqual([]);
  });

  it('sends nothing when the To date lies before the period, and shows an empty page', async () => {
    await open();
    await page().locator('[data-slot="anchor-date"]').fill('2026-03-10');
    await settled();
    app.clearCalls();
    await page().locator('#modified-before').fill('2026-03-01');
    await page().locator('[data-slot="timeline-state"][data-state="none"]').waitFor();
    expect(sent()).toEqual([]);
    expect(await footer()).toEqual(['0 shown / 0 results', 'Page 1 / 1']);
    // A From date inside the period narrows the window's start instead.
    await page().locator('#modified-before').fill('');
    await page().locator('#modified-after').fill('2026-03-10');
    await settled();
    const narrowed = { ...body(start(2026, 3, 10), end(2026, 3, 10)) };
    expect(sent().at(-1)).toEqual(['search_files', { ...narrowed, limit: 121, offset: 0 }]);
  });

  it('relabels the date column and sorts by creation when the time field is "Created"', async () => {
    await open();
    app.clearCalls();
    await choose('time-field', 'Created');
    await settled();
    const [, request] = sent().at(-1)!;
    expect(request).toMatchObject({ timeField: 'created', sortBy: 'created', sortDirection: 'desc' });
    expect(await page().locator('[data-slot="column-header"] [data-column="time"]').innerText()).toMatch(/created/i);
  });

  it('deletes a file from its row menu, after the confirmation, and drops its row', async () => {
    await open();
    const row = page().locator('[data-slot="item-row"]', { hasText: 'file-1.txt' }).first();
    const menu = await openEntryMenu(page(), row);
    expect(await menuEntries(menu)).toEqual(['reveal', 'copy', 'tag', 'favorite', 'delete']);
    await chooseEntry(menu, 'delete');
    const dialog = page().locator('[data-slot="delete-confirm"]');
    expect(await dialog.locator('[data-slot="delete-name"]').innerText()).toBe('file-1.txt');
    await dialog.locator('[data-action="confirm-delete"]').click();
    await app.waitForCall('delete_file');
    expect(app.callsOf('delete_file')[0].args).toEqual({ volumeUuid: 'u-1', fileId: 1 });
    await page().locator('[data-sonner-toast]').filter({ hasText: 'File deleted' }).waitFor();
    expect(await page().locator('[data-slot="item-name"]').first().innerText()).toBe('file-2.txt');
  });
});
