import { describe, expect, it } from 'vitest';
import {
  breadcrumbSegments, folderOfAddress, globalSearchLink, listingItems, listingOptions, narrowListing, sortListing,
} from './folder-listing';
import { localDayStart } from './filter-inputs';
import { nextColumnSort } from './item-sort';
import { makeSearchFilters, type SearchFilters } from './search-filters';
import type { FileEntry, FolderEntry, Volume } from './types';

const folder = (id: number, name: string, relativePath = name): FolderEntry => ({ id, name, relativePath, depth: 1, isPresent: true });
const file = (id: number, name: string, sizeBytes: number, modifiedAt: number | null, relativePath = name): FileEntry => ({
  id, name, relativePath, extension: name.includes('.') ? name.slice(name.lastIndexOf('.') + 1) : '', sizeBytes, modifiedAt, isPresent: true,
});
const form = (changes: Partial<SearchFilters> = {}) => makeSearchFilters({ volumeUuid: 'v1', ...changes });

describe('address and request', () => {
  it.each([[null, '.'], ['', '.'], ['/', '.'], ['Photos/2024/', 'Photos/2024'], ['/My Docs', 'My Docs']])('path %j is %j', (path, folder) => {
    expect(folderOfAddress(path)).toBe(folder);
  });

  it.each<[string, Partial<SearchFilters>, object]>([
    ['', {}, { query: undefined, includeMissing: false, includeFiles: true, includeFolders: true, limit: 3000, offset: 0 }],
    ['  inv ', { includeMissing: true }, { query: 'inv', includeMissing: true }],
    ['', { itemTypes: ['folder'] }, { includeFiles: false, includeFolders: true }],
    ['', { itemTypes: ['file'] }, { includeFiles: true, includeFolders: false }],
  ])('query %j with %j', (query, changes, expected) => {
    expect(listingOptions(query, form(changes), 0)).toMatchObject(expected);
  });

  it('builds the breadcrumb segments', () => {
    expect(breadcrumbSegments('.')).toEqual([]);
    expect(breadcrumbSegments('A b/C/d')).toEqual([
      { name: 'A b', path: 'A b' }, { name: 'C', path: 'A b/C' }, { name: 'd', path: 'A b/C/d' },
    ]);
  });

  it.each<[Partial<SearchFilters>, string, string]>([
    [{ volumeUuid: 'all' }, 'inv', 'q=inv&volume=v1'],
    [{ volumeUuid: 'v2', extensionsInput: 'pdf' }, '', 'volume=v2&ext=pdf'],
    [{ sortBy: 'size' }, '', 'volume=v1&sortBy=size'],
  ])('global search link of %j', (changes, text, link) => {
    expect(globalSearchLink(form(changes), text, 'v1')).toBe(link);
  });
});

describe('local narrowing', () => {
  const folders = [folder(1, 'Photos'), folder(2, '.cache')];
  const files = [
    file(10, 'a.PDF', 2 * 1024 * 1024, Date.parse('2026-03-10T12:00:00Z') / 1000),
    file(11, 'b.png', 512 * 1024, Date.parse('2026-01-10T12:00:00Z') / 1000),
    file(12, 'c.pdf', 5 * 1024 * 1024, null),
    file(13, '.env', 10, 0),
  ];
  const ids = (changes: Partial<SearchFilters>, showHidden = true) => {
    const narrowed = narrowListing(folders, files, form(changes), showHidden);
    return [...narrowed.folders.map((f) => f.id), ...narrowed.files.map((f) => f.id)];
  };
  it.each<[string, Partial<SearchFilters>, boolean, number[]]>([
    ['everything', {}, true, [1, 2, 10, 11, 12, 13]],
    ['hidden items dropped', {}, false, [1, 10, 11, 12]],
    ['folders only', { itemTypes: ['folder'] }, true, [1, 2]],
    ['files only', { itemTypes: ['file'] }, true, [10, 11, 12, 13]],
    ['extension, lower-cased', { extensionsInput: '.pdf' }, true, [1, 2, 10, 12]],
    ['size bounds inclusive', { minSizeMb: '0.5', maxSizeMb: '2' }, true, [1, 2, 10, 11]],
    ['a bad size is no bound', { minSizeMb: 'abc' }, true, [1, 2, 10, 11, 12, 13]],
    ['after drops undated files', { modifiedAfter: '2026-02-01' }, true, [1, 2, 10]],
    ['before', { modifiedBefore: '2026-02-01' }, true, [1, 2, 11, 13]],
    ['folder input and tags do not narrow', { foldersInput: 'X', selectedTagIds: [1], modifiedWithinAmount: '1' }, true, [1, 2, 10, 11, 12, 13]],
  ])('%s', (_name, changes, showHidden, expected) => {
    expect(ids(changes, showHidden)).toEqual(expected);
  });

  it('compares the day bounds in the local zone', () => {
    const start = Date.parse(localDayStart('2026-03-10')) / 1000;
    const edge = [file(20, 'edge.txt', 1, start), file(21, 'before.txt', 1, start - 1)];
    expect(narrowListing([], edge, form({ modifiedAfter: '2026-03-10' }), true).files.map((f) => f.id)).toEqual([20]);
  });
});

describe('local sort and items', () => {
  const listing = {
    folders: [folder(1, 'beta'), folder(2, 'Alpha')],
    files: [file(10, 'z.txt', 5, 100), file(11, 'a.txt', 5, null), file(12, 'm.txt', 9, 50)],
  };
  it.each<['name' | 'size' | 'modified', 'asc' | 'desc', number[]]>([
    ['name', 'asc', [2, 1, 11, 12, 10]],
    ['name', 'desc', [1, 2, 10, 12, 11]],
    ['size', 'desc', [2, 1, 12, 11, 10]],
    ['size', 'asc', [2, 1, 11, 10, 12]],
    ['modified', 'desc', [2, 1, 10, 12, 11]],
    ['modified', 'asc', [2, 1, 11, 12, 10]],
  ])('%s %s', (key, direction, expected) => {
    const sorted = sortListing(listing, { key, direction });
    expect([...sorted.folders.map((f) => f.id), ...sorted.files.map((f) => f.id)]).toEqual(expected);
  });

  it.each<[{ key: 'name' | 'size' | 'modified'; direction: 'asc' | 'desc' }, 'name' | 'size' | 'modified', object]>([
    [{ key: 'name', direction: 'asc' }, 'name', { key: 'name', direction: 'desc' }],
    [{ key: 'name', direction: 'asc' }, 'size', { key: 'size', direction: 'desc' }],
    [{ key: 'size', direction: 'desc' }, 'modified', { key: 'modified', direction: 'desc' }],
    [{ key: 'size', direction: 'desc' }, 'name', { key: 'name', direction: 'asc' }],
  ])('header click from %j on %s', (current, key, next) => {
    expect(nextColumnSort(current, key)).toEqual(next);
  });

  it('gives previews only on a mounted volume', () => {
    const mounted = { uuid: 'v1', rootPath: '/Volumes/Disk/sub', mountPoint: '/mnt/disk', status: 'mounted', color: ' #112233 ' } as Volume;
    const items = listingItems({ folders: [folder(1, '.git')], files: [file(10, 'p.jpg', 1, 1, 'Photos/p.jpg')] }, mounted, 'Folder');
    expect(items.map((item) => [item.key, item.kind, item.previewPath, item.isHidden, item.volumeColor])).toEqual([
      ['folder-1', 'folder', undefined, true, '#112233'],
      ['file-10', 'file', '/mnt/disk/sub/Photos/p.jpg', false, '#112233'],
    ]);
    const away = listingItems({ folders: [], files: [file(10, 'p.jpg', 1, 1)] }, { ...mounted, status: 'unmounted', color: null }, 'Folder');
    expect(away[0]).toMatchObject({ previewPath: undefined, volumeColor: null });
    expect(listingItems({ folders: [], files: [file(10, 'p.jpg', 1, 1)] }, null, 'Folder')[0].previewPath).toBeUndefined();
  });
});
