// The search page's address: the query keys of "/search" read into a filter form (tolerant of
// every malformed value), the form written back with the page's own sort-key rule, and the
// rule for when a form carries real criteria. Pure functions for the search page.
import { WITHIN_UNITS } from './filter-inputs';
import { filtersToSearchLink, makeSearchFilters, type ItemType, type SearchFilters, type SortKey } from './search-filters';

const SORT_KEYS: readonly SortKey[] = ['none', 'modified', 'name', 'size', 'path', 'volume'];

/** The search page's default form: the panel's default without a sort. */
export function defaultSearchPageFilters(): SearchFilters {
  return makeSearchFilters({ sortBy: 'none' });
}

/** What an address holds: the form and the two labels that only name the page. */
export interface SearchAddress {
  filters: SearchFilters;
  /** Smart folder id named in the breadcrumb, or null. */
  smartFolderId: number | null;
  /** Smart group id named in the breadcrumb, or null. */
  smartGroupId: string | null;
}

function readWithin(raw: string | null): { amount: string; unit: string } {
  if (raw === null) return { amount: '', unit: 'days' };
  const at = raw.indexOf(':');
  const amountText = (at < 0 ? raw : raw.slice(0, at)).trim();
  const unitText = at < 0 ? '' : raw.slice(at + 1).trim().toLowerCase();
  const amount = amountText === '' ? Number.NaN : Number(amountText);
  if (!Number.isFinite(amount) || amount <= 0 || Math.trunc(amount) <= 0) return { amount: '', unit: 'days' };
  const unit = (WITHIN_UNITS as readonly string[]).includes(unitText) ? unitText : 'days';
  return { amount: String(Math.trunc(amount)), unit };
}

function readTagIds(raw: string | null): number[] {
  if (raw === null) return [];
  const ids: number[] = [];
  for (const part of raw.split(',')) {
    const text = part.trim();
    const id = text === '' ? Number.NaN : Number(text);
    // Tag ids are whole numbers: anything else would be refused by the core.
    if (Number.isInteger(id) && id > 0 && !ids.includes(id)) ids.push(id);
  }
  return ids;
}

function readItemTypes(raw: string | null): ItemType[] {
  const types: ItemType[] = [];
  for (const part of (raw ?? '').split(',')) {
    const type = part.trim().toLowerCase();
    if ((type === 'file' || type === 'folder') && !types.includes(type)) types.push(type);
  }
  return types.length > 0 ? types : ['file', 'folder'];
}

function readSmartFolderId(raw: string | null): number | null {
  if (raw === null || raw.trim() === '') return null;
  const id = Number(raw);
  return Number.isInteger(id) && id > 0 ? id : null;
}

/** Reads a query string (with or without "?") into the form it describes. */
export function parseSearchAddress(search: string | URLSearchParams): SearchAddress {
  const params = typeof search === 'string' ? new URLSearchParams(search.startsWith('?') ? search.slice(1) : search) : search;
  const text = (key: string) => params.get(key) ?? '';
  const within = readWithin(params.get('within'));
  const volume = text('volume').trim();
  const sortBy = text('sortBy');
  const sortDirection = text('sortDir');
  const smartGroup = params.get('sg');
  return {
    filters: makeSearchFilters({
      query: text('q'),
      volumeUuid: volume === '' ? 'all' : volume,
      foldersInput: text('folders'),
      extensionsInput: text('ext'),
      minSizeMb: text('min'),
      maxSizeMb: text('max'),
      modifiedAfter: text('after'),
      modifiedBefore: text('before'),
      modifiedWithinAmount: within.amount,
      modifiedWithinUnit: within.unit,
      includeMissing: params.get('missing') === '1',
      selectedTagIds: readTagIds(params.get('tags')),
      itemTypes: readItemTypes(params.get('types')),
      sortBy: (SORT_KEYS as readonly string[]).includes(sortBy) ? sortBy : 'none',
      sortDirection: sortDirection === 'asc' || sortDirection === 'desc' ? sortDirection : 'desc',
    }),
    smartFolderId: readSmartFolderId(params.get('sf')),
    smartGroupId: smartGroup === null || smartGroup === '' ? null : smartGroup,
  };
}

/**
 * The query string (without "?") the search page writes for a form: the shared link's keys,
 * except that `sortBy` is written unless "none" and `sortDir` only beside a sort that is not
 * descending. Never `sf` or `sg`.
 */
export function searchAddressOf(filters: SearchFilters): string {
  const rest = filtersToSearchLink({ ...filters, sortBy: 'modified', sortDirection: 'desc' });
  const params = new URLSearchParams(rest);
  if (filters.sortBy !== 'none') {
    params.set('sortBy', filters.sortBy);
    if (filters.sortDirection !== 'desc') params.set('sortDir', filters.sortDirection);
  }
  return params.toString();
}

/** A form has criteria when something narrows by content; volume, types and "missing" alone do not. */
export function hasSearchCriteria(filters: SearchFilters): boolean {
  const amount = Number(filters.modifiedWithinAmount);
  return (
    filters.query.trim() !== '' ||
    filters.foldersInput.trim() !== '' ||
    filters.extensionsInput.trim() !== '' ||
    filters.minSizeMb.trim() !== '' ||
    filters.maxSizeMb.trim() !== '' ||
    filters.modifiedAfter.trim() !== '' ||
    filters.modifiedBefore.trim() !== '' ||
    (filters.modifiedWithinAmount.trim() !== '' && Number.isFinite(amount) && amount > 0 && filters.modifiedWithinUnit.trim() !== '') ||
    filters.selectedTagIds.length > 0
  );
}
