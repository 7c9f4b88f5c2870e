import { describe, expect, it } from 'vitest';
import {
  columnSortOf, filterHits, foldText, hitFolderLink, hitFullPath, hitToBrowserItem, pagingOf, sameHit, smartFolderSummary, smartGroupLabelKey,
} from './search-results';
import type { SearchItem, SmartFolder, Tag, Volume } from './types';

function hit(changes: Partial<SearchItem>): SearchItem {
  return {
    id: 1, itemType: 'file', volumeUuid: 'v1', volumeName: 'Studio', volumeLabel: null, volumeStatus: 'mounted',
    volumeRootPath: '/media/old/Studio', relativePath: 'a.txt', folderRelativePath: '', name: 'a.txt', extension: 'txt',
    sizeBytes: 10, createdAt: null, modifiedAt: 100, isPresent: true, ...changes,
  };
}

const volume = { uuid: 'v1', mountPoint: '/mnt/Studio', color: ' #0f766e ', status: 'mounted' } as Volume;

describe('local filter', () => {
  const hits = [
    hit({ id: 1, name: 'Café.txt', relativePath: 'Docs/Café.txt', folderRelativePath: 'Docs' }),
    hit({ id: 2, name: 'photo.jpg', relativePath: 'Ünïcode/photo.jpg', folderRelativePath: 'Ünïcode' }),
    hit({ id: 3, name: 'x.bin', volumeName: 'Archive', volumeLabel: 'Backup Ñ' }),
    hit({ id: 4, name: '.env', relativePath: '.env' }),
    hit({ id: 5, name: 'inner.txt', relativePath: '.git/inner.txt', folderRelativePath: '.git' }),
  ];
  it.each<[string, boolean, number[]]>([
    ['', true, [1, 2, 3, 4, 5]],
    ['', false, [1, 2, 3]],
    ['  cafe ', true, [1]],
    ['CAFÉ', true, [1]],
    ['unicode', true, [2]],
    ['docs', true, [1]],
    ['archive', true, [3]],
    ['backup n', true, [3]],
    ['ñ backup', true, [3]],
    ['photo unicode', true, [2]],
    ['photo docs', true, []],
    ['studio', false, [1, 2]],
    ['git', true, [5]],
    ['git', false, []],
    ['zzz', true, []],
  ])('%j (hidden shown: %s)', (text, showHidden, ids) => {
    expect(filterHits(hits, text, showHidden).map((h) => h.id)).toEqual(ids);
  });

  it('folds decomposed and composed forms alike', () => {
    expect(foldText('e\u0301')).toBe(foldText('é'));
    expect(foldText('É')).toBe('e');
  });
});

describe('column sort of a form', () => {
  it.each<[string, string, ReturnType<typeof columnSortOf>]>([
    ['none', 'desc', null],
    ['path', 'asc', null],
    ['volume', 'desc', null],
    ['name', 'asc', { key: 'name', direction: 'asc' }],
    ['size', 'desc', { key: 'size', direction: 'desc' }],
    ['modified', 'sideways', { key: 'modified', direction: 'desc' }],
  ])('sortBy %s %s', (sortBy, sortDirection, expected) => {
    expect(columnSortOf({ sortBy, sortDirection })).toEqual(expected);
  });
});

describe('paging', () => {
  const base = { counting: false, moreAvailable: false, searching: false, page: 1 };
  it.each<[string, Parameters<typeof pagingOf>[0], Partial<ReturnType<typeof pagingOf>>]>([
    ['no hits', { ...base, shownCount: 0, total: 0 }, { pageCount: 1, canNext: false, resultsText: '0', pagesText: '1' }],
    ['counting', { ...base, shownCount: 100, total: null, counting: true, moreAvailable: true }, { resultsText: '…', pagesText: '…', canNext: true }],
    ['exactly 100 without a total', { ...base, shownCount: 100, total: null, moreAvailable: true }, { resultsText: '100+', pagesText: '1+', canNext: true, nextLoadsMore: true }],
    ['42 without a total', { ...base, shownCount: 42, total: null }, { resultsText: '42', pagesText: '1', canNext: false }],
    ['250 in all, first page', { ...base, shownCount: 100, total: 250, moreAvailable: true }, { pageCount: 3, resultsText: '250', pagesText: '3', canNext: true, nextLoadsMore: true }],
    ['250 in all, last page', { ...base, shownCount: 250, total: 250, page: 3 }, { page: 3, first: 200, canNext: false, canPrevious: true }],
    ['page beyond the count', { ...base, shownCount: 30, total: null, page: 4 }, { page: 1, first: 0, canPrevious: false }],
    ['searching disables next', { ...base, shownCount: 300, total: 300, searching: true }, { canNext: false }],
    ['loaded pages ahead', { ...base, shownCount: 300, total: 1000, page: 2 }, { nextLoadsMore: false, canNext: true }],
  ])('%s', (_name, input, expected) => {
    expect(pagingOf(input)).toMatchObject(expected);
  });
});

describe('hits as items and links', () => {
  // A file and a folder of one volume may carry the same id: deleting or selecting one is not the other.
  it.each<[Partial<SearchItem>, boolean]>([
    [{}, true],
    [{ itemType: 'folder' }, false],
    [{ volumeUuid: 'v2' }, false],
    [{ id: 2 }, false],
  ])('hit 1 (file, v1) is the same as %j: %s', (changes, same) => {
    expect(sameHit(hit({}), hit(changes))).toBe(same);
  });

  it('builds the row of a file on a mounted volume', () => {
    const item = hitToBrowserItem(hit({ id: 7, relativePath: 'Docs/a.txt', folderRelativePath: 'Docs', volumeLabel: 'L' }), volume, 'Folder');
    expect(item).toMatchObject({
      key: 'v1-file-7-Docs/a.txt', kind: 'file', previewPath: '/mnt/Studio/Docs/a.txt', secondaryText: 'Studio [L] · Docs',
      typeLabel: undefined, isHidden: false, volumeColor: '#0f766e',
    });
  });

  it('builds a folder row, an unmounted file and a file in the root', () => {
    expect(hitToBrowserItem(hit({ itemType: 'folder', relativePath: 'Photos', folderRelativePath: '' }), undefined, 'Folder'))
      .toMatchObject({ kind: 'folder', previewPath: undefined, secondaryText: 'Studio · Photos', typeLabel: 'Folder', volumeColor: null });
    expect(hitToBrowserItem(hit({ volumeStatus: 'unmounted' }), volume, 'Folder')).toMatchObject({ previewPath: undefined, secondaryText: 'Studio · .' });
  });

  it('uses the stored root when the volume is unknown', () => {
    expect(hitFullPath(hit({ relativePath: 'x/y' }), undefined)).toBe('/media/old/Studio/x/y');
    expect(hitFullPath(hit({ relativePath: 'x/y' }), volume)).toBe('/mnt/Studio/x/y');
  });

  it.each<[Partial<SearchItem>, string]>([
    [{ folderRelativePath: '.' }, '/volume/v1'],
    [{ folderRelativePath: '' }, '/volume/v1'],
    [{ folderRelativePath: 'My Docs/2026' }, '/volume/v1?path=My%20Docs%2F2026'],
    [{ itemType: 'folder', relativePath: 'Photos' }, '/volume/v1?path=Photos'],
  ])('go to folder of %j', (changes, link) => {
    expect(hitFolderLink(hit(changes))).toBe(link);
  });
});

describe('breadcrumb labels', () => {
  const t = (key: string, values?: Record<string, unknown>) => (values ? `${key}${JSON.stringify(values)}` : key);
  const tags = new Map<number, Tag>([[3, { id: 3, name: 'Work' } as Tag]]);
  const volumes = new Map<string, Volume>([['v1', { uuid: 'v1', name: 'Studio' } as Volume]]);
  const folder = (changes: Partial<SmartFolder>) => ({ query: '', volumeUuid: null, folderPaths: [], extensions: [], tagIds: [], minSizeBytes: null, maxSizeBytes: null, modifiedWithinAmount: null, modifiedWithinUnit: null, ...changes }) as SmartFolder;
  it.each<[Partial<SmartFolder>, string]>([
    [{}, 'search.smartFolderAllFiles'],
    [{ query: ' raw ', volumeUuid: 'v1', extensions: ['jpg'] }, 'q: "raw" · vol: Studio'],
    [{ volumeUuid: 'gone' }, 'vol: gone'],
    [{ folderPaths: ['A', 'B', 'C'], extensions: ['jpg', 'png', 'gif', 'tif'] }, 'dir: A +2 · ext: jpg, png +2'],
    [{ tagIds: [3, 4] }, 'tag: Work +1'],
    [{ tagIds: [9, 3] }, 'search.smartFolderTags{"count":2}'],
    [{ minSizeBytes: 1_572_864, maxSizeBytes: 0 }, 'search.smartFolderMinSizeMb{"size":2}'],
    [{ maxSizeBytes: 10_485_760, modifiedWithinAmount: 7, modifiedWithinUnit: 'weeks' }, 'search.smartFolderMaxSizeMb{"size":10} · search.smartFolderWithin{"count":7,"unit":"filters.unitWeeks"}'],
    [{ modifiedWithinAmount: 2, modifiedWithinUnit: 'aeons' }, 'search.smartFolderWithin{"count":2,"unit":"aeons"}'],
  ])('smart folder %j', (changes, summary) => {
    expect(smartFolderSummary(folder(changes), volumes, tags, t)).toBe(summary);
  });

  it.each([['images', 'sidebar.smartGroupImages'], ['docs', 'sidebar.smartGroupDocuments'], ['toString', 'search.global'], ['x', 'search.global']])(
    'smart group %s', (id, key) => expect(smartGroupLabelKey(id)).toBe(key),
  );
});
