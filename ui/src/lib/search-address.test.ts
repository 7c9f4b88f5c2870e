import { describe, expect, it } from 'vitest';
import { defaultSearchPageFilters, hasSearchCriteria, parseSearchAddress, searchAddressOf } from './search-address';
import { makeSearchFilters, type SearchFilters } from './search-filters';

const read = (search: string) => parseSearchAddress(search).filters;

describe('parseSearchAddress', () => {
  it('reads no keys as the default form', () => {
    expect(read('')).toEqual(defaultSearchPageFilters());
    expect(parseSearchAddress('?')).toEqual({ filters: defaultSearchPageFilters(), smartFolderId: null, smartGroupId: null });
  });

  it.each<[string, Partial<SearchFilters>]>([
    ['q=caf%C3%A9+bar', { query: 'café bar' }],
    ['volume=abc-1', { volumeUuid: 'abc-1' }],
    ['volume=', { volumeUuid: 'all' }],
    ['folders=Projects%2F2026%0AArchive', { foldersInput: 'Projects/2026\nArchive' }],
    ['ext=.JPG,+png', { extensionsInput: '.JPG, png' }],
    ['min=1.5&max=abc', { minSizeMb: '1.5', maxSizeMb: 'abc' }],
    ['after=2026-03-01&before=2026-03-31', { modifiedAfter: '2026-03-01', modifiedBefore: '2026-03-31' }],
    ['within=7.9:WEEKS', { modifiedWithinAmount: '7', modifiedWithinUnit: 'weeks' }],
    ['within=3:+Hours+', { modifiedWithinAmount: '3', modifiedWithinUnit: 'hours' }],
    ['within=2:fortnights', { modifiedWithinAmount: '2', modifiedWithinUnit: 'days' }],
    ['within=5', { modifiedWithinAmount: '5', modifiedWithinUnit: 'days' }],
    ['within=0:days', { modifiedWithinAmount: '', modifiedWithinUnit: 'days' }],
    ['within=x:weeks', { modifiedWithinAmount: '', modifiedWithinUnit: 'days' }],
    ['within=-2:weeks', { modifiedWithinAmount: '', modifiedWithinUnit: 'days' }],
    ['within=Infinity:weeks', { modifiedWithinAmount: '', modifiedWithinUnit: 'days' }],
    ['missing=1', { includeMissing: true }],
    ['missing=true', { includeMissing: false }],
    ['tags=3,abc,-1,0', { selectedTagIds: [3] }],
    ['tags=4,,2,4,1.5', { selectedTagIds: [4, 2] }],
    ['types=FOLDER', { itemTypes: ['folder'] }],
    ['types=+file+', { itemTypes: ['file'] }],
    ['types=disk', { itemTypes: ['file', 'folder'] }],
    ['types=folder,file,folder', { itemTypes: ['folder', 'file'] }],
    ['sortBy=size&sortDir=asc', { sortBy: 'size', sortDirection: 'asc' }],
    ['sortBy=SIZE&sortDir=up', { sortBy: 'none', sortDirection: 'desc' }],
    ['sortBy=volume', { sortBy: 'volume', sortDirection: 'desc' }],
  ])('%s', (search, changes) => {
    expect(read(search)).toEqual({ ...defaultSearchPageFilters(), ...changes });
  });

  it.each<[string, number | null, string | null]>([
    ['sf=12', 12, null],
    ['sf=0&sg=images', null, 'images'],
    ['sf=abc&sg=', null, null],
    ['sf=2.5&sg=whatever', null, 'whatever'],
  ])('labels of %s', (search, smartFolderId, smartGroupId) => {
    const address = parseSearchAddress(search);
    expect([address.smartFolderId, address.smartGroupId]).toEqual([smartFolderId, smartGroupId]);
  });
});

describe('searchAddressOf', () => {
  it.each<[Partial<SearchFilters>, string]>([
    [{}, ''],
    [{ query: '  report  ' }, 'q=report'],
    [{ query: 'a b', volumeUuid: 'v1', itemTypes: ['file'] }, 'q=a+b&volume=v1&types=file'],
    [{ sortBy: 'modified' }, 'sortBy=modified'],
    [{ sortBy: 'name', sortDirection: 'asc' }, 'sortBy=name&sortDir=asc'],
    [{ sortBy: 'none', sortDirection: 'asc' }, ''],
    [{ modifiedWithinAmount: '7', modifiedWithinUnit: 'days', selectedTagIds: [3, 1], includeMissing: true }, 'within=7%3Adays&missing=1&tags=3%2C1'],
  ])('%j gives %s', (changes, expected) => {
    expect(searchAddressOf({ ...defaultSearchPageFilters(), ...changes })).toBe(expected);
  });

  it('reads back what it writes', () => {
    const form = makeSearchFilters({
      query: 'x', volumeUuid: 'v', foldersInput: 'A\nB', extensionsInput: 'pdf', minSizeMb: '1', maxSizeMb: '2',
      modifiedAfter: '2026-01-01', modifiedBefore: '2026-02-01', modifiedWithinAmount: '3', modifiedWithinUnit: 'months',
      includeMissing: true, selectedTagIds: [5], itemTypes: ['folder'], sortBy: 'size', sortDirection: 'asc',
    });
    expect(read(searchAddressOf(form))).toEqual(form);
  });

  it('never writes the smart-folder or smart-group label', () => {
    expect(searchAddressOf(read('q=a&sf=3&sg=images'))).toBe('q=a');
  });
});

describe('hasSearchCriteria', () => {
  it.each<[Partial<SearchFilters>, boolean]>([
    [{}, false],
    [{ volumeUuid: 'v', itemTypes: ['file'], includeMissing: true, sortBy: 'name' }, false],
    [{ query: '  ' }, false],
    [{ query: 'ab' }, true],
    [{ foldersInput: 'x' }, true],
    [{ extensionsInput: 'pdf' }, true],
    [{ minSizeMb: '1' }, true],
    [{ maxSizeMb: '0' }, true],
    [{ modifiedAfter: '2026-01-01' }, true],
    [{ modifiedBefore: '2026-01-01' }, true],
    [{ modifiedWithinAmount: '2' }, true],
    [{ modifiedWithinAmount: '0' }, false],
    [{ modifiedWithinAmount: 'x' }, false],
    [{ selectedTagIds: [1] }, true],
  ])('%j: %s', (changes, expected) => {
    expect(hasSearchCriteria({ ...defaultSearchPageFilters(), ...changes })).toBe(expected);
  });
});
