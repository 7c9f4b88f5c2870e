import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  defaultSearchFilters, filtersToSearchLink, filtersToSearchRequest, filtersToSmartFolderRequest, hasEmptyTimeRange,
  isCountAllowed, makeSearchFilters, smartFolderToFilters, type SearchFilters,
} from './search-filters';
import type { SmartFolder } from './types';

const savedZone = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'Etc/GMT-2';
});
afterAll(() => {
  process.env.TZ = savedZone;
});

const NOW = Date.parse('2026-03-15T12:00:00.000Z');
const SEARCH = { host: 'search', includeSystemFiles: false, now: NOW } as const;

const full = (changes: Partial<SearchFilters> = {}): SearchFilters =>
  makeSearchFilters({
    query: '  report ', volumeUuid: 'vol-1', foldersInput: '/Projects/2026/\nArchive', extensionsInput: '.PDF, md',
    minSizeMb: '1.5', maxSizeMb: '10', modifiedAfter: '2026-03-01', modifiedBefore: '2026-03-10',
    selectedTagIds: [4, 2], includeMissing: true, ...changes,
  });

describe('filtersToSearchRequest on the search page', () => {
  it('sends the defaults with empty lists and no bounds', () => {
    expect(filtersToSearchRequest(makeSearchFilters(), SEARCH)).toEqual({
      query: '', folderPaths: [], extensions: [], tagIds: [], includeMissing: false, sortBy: 'modified',
      sortDirection: 'desc', includeSystemFiles: false,
    });
  });

  it('converts every field of a full form', () => {
    expect(
      filtersToSearchRequest(full({ sortBy: 'size', sortDirection: 'asc' }), { ...SEARCH, includeTaggedFolderDescendants: true }),
    ).toEqual({
      query: 'report', volumeUuid: 'vol-1', folderPaths: ['Projects/2026', 'Archive'], extensions: ['pdf', 'md'],
      minSizeBytes: 1_572_864, maxSizeBytes: 10_485_760, modifiedAfter: '2026-02-28T22:00:00.000Z',
      modifiedBefore: '2026-03-10T21:59:59.000Z', tagIds: [4, 2], includeMissing: true, sortBy: 'size',
      sortDirection: 'asc', includeTaggedFolderDescendants: true, includeSystemFiles: false,
    });
  });

  it.each<[string, Partial<SearchFilters>, Record<string, unknown>, string[]]>([
    ['folders only: no extensions, no sizes, one type', { itemTypes: ['folder'] },
      { extensions: [], itemTypes: ['folder'] }, ['minSizeBytes', 'maxSizeBytes']],
    ['files only', { itemTypes: ['file'] }, { itemTypes: ['file'], extensions: ['pdf', 'md'] }, []],
    ['within 2 weeks replaces the From date', { modifiedWithinAmount: '2', modifiedWithinUnit: 'weeks' },
      { modifiedAfter: '2026-03-01T12:00:00.000Z' }, []],
    ['a within amount of 0 keeps the From date', { modifiedWithinAmount: '0' },
      { modifiedAfter: '2026-02-28T22:00:00.000Z' }, []],
    ['no sort sends neither key', { sortBy: 'none', sortDirection: 'asc' }, {}, ['sortBy', 'sortDirection']],
    ['bad sizes and dates give no bounds', { minSizeMb: '-1', maxSizeMb: 'x', modifiedAfter: 'nope', modifiedBefore: '' },
      {}, ['minSizeBytes', 'maxSizeBytes', 'modifiedAfter', 'modifiedBefore']],
    ['all volumes sends no uuid', { volumeUuid: 'all' }, {}, ['volumeUuid']],
  ])('%s', (_name, changes, expected, absent) => {
    const request = filtersToSearchRequest(full(changes), SEARCH);
    expect(request).toMatchObject(expected);
    for (const key of absent) expect(request).not.toHaveProperty(key);
    expect(request).not.toHaveProperty('includeTaggedFolderDescendants');
    expect(request).not.toHaveProperty('timeField');
  });
});

describe('filtersToSearchRequest on the timeline', () => {
  const timeline = (periodStart?: string, periodEnd?: string) =>
    ({ host: 'timeline', includeSystemFiles: true, timeField: 'created', periodStart, periodEnd }) as const;

  it.each([
    // period start, period end, expected after, expected before
    ['2026-01-01T00:00:00.000Z', '2026-12-31T23:59:59.000Z', '2026-02-28T22:00:00.000Z', '2026-03-10T21:59:59.000Z'],
    ['2026-03-05T00:00:00.000Z', '2026-03-07T00:00:00.000Z', '2026-03-05T00:00:00.000Z', '2026-03-07T00:00:00.000Z'],
    [undefined, undefined, '2026-02-28T22:00:00.000Z', '2026-03-10T21:59:59.000Z'],
  ])('merges the period %s..%s with the form', (start, end, after, before) => {
    const request = filtersToSearchRequest(full({ modifiedWithinAmount: '2', modifiedWithinUnit: 'weeks' }), timeline(start, end));
    expect(request).toMatchObject({
      modifiedAfter: after, modifiedBefore: before, sortBy: 'created', sortDirection: 'desc', timeField: 'created',
      includeSystemFiles: true,
    });
  });

  it('takes the period alone without form dates, and knows an empty range', () => {
    const request = filtersToSearchRequest(
      makeSearchFilters({ itemTypes: ['file'], sortBy: 'none' }),
      timeline('2026-03-01T00:00:00.000Z', '2026-03-31T23:59:59.000Z'),
    );
    expect(request).toMatchObject({ modifiedAfter: '2026-03-01T00:00:00.000Z', modifiedBefore: '2026-03-31T23:59:59.000Z', itemTypes: ['file'] });
    expect(hasEmptyTimeRange(request)).toBe(false);
    const empty = filtersToSearchRequest(full({ modifiedAfter: '2026-04-02', modifiedBefore: '' }), timeline(undefined, '2026-03-31T23:59:59.000Z'));
    expect(hasEmptyTimeRange(empty)).toBe(true);
    expect(hasEmptyTimeRange({})).toBe(false);
  });
});

describe('isCountAllowed', () => {
  it.each<[string, Partial<SearchFilters>, boolean]>([
    ['no query', {}, true],
    ['three characters', { query: 'abc' }, true],
    ['two characters alone', { query: 'ab' }, false],
    ['two characters padded', { query: '  ab  ' }, false],
    ['two characters with a within amount', { query: 'ab', modifiedWithinAmount: '7' }, false],
    ['two characters with missing items', { query: 'ab', includeMissing: true }, false],
    ['two characters with one item type', { query: 'ab', itemTypes: ['file'] }, true],
    ['two characters with a volume', { query: 'ab', volumeUuid: 'v' }, true],
    ['two characters with a folder', { query: 'ab', foldersInput: 'A' }, true],
    ['two characters with a blank folder text', { query: 'ab', foldersInput: ' / ' }, false],
    ['two characters with an extension', { query: 'ab', extensionsInput: 'pdf' }, true],
    ['two characters with a tag', { query: 'ab', selectedTagIds: [1] }, true],
    ['two characters with a min text', { query: 'ab', minSizeMb: '0' }, true],
    ['two characters with a max of blanks', { query: 'ab', maxSizeMb: '  ' }, false],
    ['two characters with a To date', { query: 'ab', modifiedBefore: '2026-01-01' }, true],
  ])('%s -> %s', (_name, changes, allowed) => {
    expect(isCountAllowed(makeSearchFilters(changes))).toBe(allowed);
  });
});

describe('filtersToSearchLink', () => {
  it.each<[Partial<SearchFilters>, string]>([
    [{}, ''],
    [{ sortBy: 'none' }, 'sortBy=none'],
    [{ query: '  annual report ' }, 'q=annual+report'],
    [{ modifiedAfter: '2026-03-01', modifiedWithinAmount: '2', modifiedWithinUnit: 'weeks' }, 'after=2026-03-01&within=2%3Aweeks'],
    [{ modifiedWithinAmount: '07' }, 'within=7%3Adays'],
    [{ modifiedWithinAmount: '0' }, ''],
    [{ itemTypes: ['folder'], sortDirection: 'asc' }, 'types=folder&sortDir=asc'],
    [
      { query: 'x', volumeUuid: 'v1', foldersInput: ' A\nB ', extensionsInput: ' .PDF ', minSizeMb: ' 1.5 ', maxSizeMb: '9',
        modifiedBefore: '2026-03-10', includeMissing: true, selectedTagIds: [3, 1], sortBy: 'name' },
      'q=x&volume=v1&folders=A%0AB&ext=.PDF&min=1.5&max=9&before=2026-03-10&missing=1&tags=3%2C1&sortBy=name',
    ],
  ])('%j -> %j', (changes, link) => {
    expect(filtersToSearchLink(makeSearchFilters(changes))).toBe(link);
  });
});

const STORED: SmartFolder = {
  id: 7, name: 'Big PDFs', color: '#dc2626', query: 'report', volumeUuid: 'vol-1', tagIds: [2, 4],
  extensions: ['md', 'pdf'], minSizeBytes: 1_572_864, maxSizeBytes: 1_000_000, modifiedAfter: '2026-03-01T00:00:00.000Z',
  modifiedBefore: '2026-03-10T23:59:59.000Z', modifiedWithinAmount: 3, modifiedWithinUnit: 'months', includeMissing: true,
  itemTypes: ['file'], sortBy: 'size', sortDirection: 'asc', folderPaths: ['Archive', 'Projects/2026'],
  includeTaggedFolderDescendants: false, createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z',
};

describe('smart folders', () => {
  it('sends every field of the form', () => {
    expect(filtersToSmartFolderRequest('  Big PDFs ', ' #dc2626 ', full({ itemTypes: ['folder'], modifiedWithinAmount: '3', modifiedWithinUnit: 'months', sortBy: 'size', sortDirection: 'asc' }))).toEqual({
      name: 'Big PDFs', color: '#dc2626', query: 'report', volumeUuid: 'vol-1', folderPaths: ['Projects/2026', 'Archive'],
      extensions: ['pdf', 'md'], minSizeBytes: 1_572_864, maxSizeBytes: 10_485_760,
      modifiedAfter: '2026-03-01T00:00:00.000Z', modifiedBefore: '2026-03-10T23:59:59.000Z', modifiedWithinAmount: 3,
      modifiedWithinUnit: 'months', includeMissing: true, tagIds: [4, 2], itemTypes: ['folder'], sortBy: 'size',
      sortDirection: 'asc',
    });
  });

  it('sends nulls for a bare form and leaves out all volumes and no sort', () => {
    expect(filtersToSmartFolderRequest('n', '  ', makeSearchFilters({ sortBy: 'none', modifiedWithinAmount: 'x' }))).toEqual({
      name: 'n', color: null, query: '', folderPaths: [], extensions: [], minSizeBytes: null, maxSizeBytes: null,
      modifiedWithinAmount: null, modifiedWithinUnit: null, includeMissing: false, tagIds: [], itemTypes: ['file', 'folder'],
      sortDirection: 'desc',
    });
  });

  it.each([
    ['2026-03-01', '2026-03-01T00:00:00.000Z'],
    [' 2026-03-01 ', '2026-03-01T00:00:00.000Z'],
    ['2026-02-30', undefined],
    ['yesterday', undefined],
  ])('stores the From date %j as %j', (date, stored) => {
    expect(filtersToSmartFolderRequest('n', '', makeSearchFilters({ modifiedAfter: date })).modifiedAfter).toBe(stored);
  });

  it('opens a stored folder as its form', () => {
    expect(smartFolderToFilters(STORED)).toEqual({
      query: 'report', volumeUuid: 'vol-1', foldersInput: 'Archive\nProjects/2026', extensionsInput: 'md, pdf',
      minSizeMb: '1.5', maxSizeMb: '0.953674', modifiedAfter: '2026-03-01', modifiedBefore: '2026-03-10',
      modifiedWithinAmount: '3', modifiedWithinUnit: 'months', includeMissing: true, selectedTagIds: [2, 4],
      itemTypes: ['file'], sortBy: 'size', sortDirection: 'asc',
    });
  });

  it('opens a folder with nothing stored as the default form', () => {
    const bare: SmartFolder = {
      ...STORED, query: '', volumeUuid: null, tagIds: [], extensions: [], minSizeBytes: null, maxSizeBytes: 0,
      modifiedAfter: null, modifiedBefore: 'garbage', modifiedWithinAmount: 0, modifiedWithinUnit: null,
      includeMissing: false, itemTypes: ['other'], sortBy: '', sortDirection: '', folderPaths: [],
    };
    expect(smartFolderToFilters(bare)).toEqual({ ...defaultSearchFilters });
  });

  it('saves an opened folder back with the same sizes and criteria', () => {
    const reopened = filtersToSmartFolderRequest(STORED.name, STORED.color ?? '', smartFolderToFilters(STORED));
    expect(reopened).toMatchObject({
      minSizeBytes: 1_572_864, maxSizeBytes: 1_000_000, modifiedAfter: '2026-03-01T00:00:00.000Z',
      modifiedBefore: '2026-03-10T23:59:59.000Z', extensions: ['md', 'pdf'], folderPaths: ['Archive', 'Projects/2026'],
      tagIds: [2, 4], itemTypes: ['file'], modifiedWithinAmount: 3, modifiedWithinUnit: 'months', sortBy: 'size',
      sortDirection: 'asc', volumeUuid: 'vol-1', query: 'report',
    });
  });

  it('keeps the default constant untouched by copies', () => {
    const copy = makeSearchFilters();
    copy.itemTypes.push('file');
    copy.selectedTagIds.push(1);
    expect(defaultSearchFilters.itemTypes).toEqual(['file', 'folder']);
    expect(defaultSearchFilters.selectedTagIds).toEqual([]);
  });
});
