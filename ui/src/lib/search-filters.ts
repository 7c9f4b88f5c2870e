// The advanced-search form (SearchFilters) and its conversions: to a search or count
// request, to a "/search" link, to a smart-folder definition and back from a stored
// smart folder. Plain functions shared by the filters panel's hosts.
import {
  isCalendarDate, localDayEnd, localDayStart, mbTextToBytes, bytesToMbText, parseExtensionList, parseFolderList,
  parseWithinAmount, utcCalendarDate, withinToModifiedAfter,
} from './filter-inputs';
import type { CreateSmartFolderRequest, SearchFilesRequest, SmartFolder } from './types';

export type ItemType = 'file' | 'folder';
export type SortKey = 'none' | 'modified' | 'name' | 'size' | 'path' | 'volume';
export type SortDirection = 'desc' | 'asc';

/** The form as typed: every text field holds the text exactly as the user left it. */
export interface SearchFilters {
  query: string;
  volumeUuid: string;
  foldersInput: string;
  extensionsInput: string;
  minSizeMb: string;
  maxSizeMb: string;
  modifiedAfter: string;
  modifiedBefore: string;
  modifiedWithinAmount: string;
  modifiedWithinUnit: string;
  includeMissing: boolean;
  selectedTagIds: number[];
  itemTypes: ItemType[];
  sortBy: SortKey | string;
  sortDirection: SortDirection | string;
}

export const ALL_VOLUMES = 'all';

export const defaultSearchFilters: Readonly<SearchFilters> = Object.freeze({
  query: '',
  volumeUuid: ALL_VOLUMES,
  foldersInput: '',
  extensionsInput: '',
  minSizeMb: '',
  maxSizeMb: '',
  modifiedAfter: '',
  modifiedBefore: '',
  modifiedWithinAmount: '',
  modifiedWithinUnit: 'days',
  includeMissing: false,
  selectedTagIds: Object.freeze([]) as unknown as number[],
  itemTypes: Object.freeze(['file', 'folder']) as unknown as ItemType[],
  sortBy: 'modified',
  sortDirection: 'desc',
});

/** A fresh copy of the default form with some fields changed (hosts start from their own variant). */
export function makeSearchFilters(changes: Partial<SearchFilters> = {}): SearchFilters {
  return {
    ...defaultSearchFilters,
    selectedTagIds: [...defaultSearchFilters.selectedTagIds],
    itemTypes: [...defaultSearchFilters.itemTypes],
    ...changes,
  };
}

const includesFiles = (filters: SearchFilters) => filters.itemTypes.includes('file');
const bothTypes = (filters: SearchFilters) => filters.itemTypes.includes('file') && filters.itemTypes.includes('folder');

/** The within-the-last window when it is in use: an amount above 0 and a unit. */
function withinWindow(filters: SearchFilters): { amount: number; unit: string } | null {
  const amount = parseWithinAmount(filters.modifiedWithinAmount);
  const unit = filters.modifiedWithinUnit.trim();
  return amount !== null && unit !== '' ? { amount, unit } : null;
}

function laterInstant(a: string | null | undefined, b: string | null | undefined): string | undefined {
  if (!a) return b || undefined;
  if (!b) return a;
  return Date.parse(b) > Date.parse(a) ? b : a;
}

function earlierInstant(a: string | null | undefined, b: string | null | undefined): string | undefined {
  if (!a) return b || undefined;
  if (!b) return a;
  return Date.parse(b) < Date.parse(a) ? b : a;
}

export interface SearchPageRequestOptions {
  host: 'search';
  /** The negation of the preference that hides system files in search. */
  includeSystemFiles: boolean;
  includeTaggedFolderDescendants?: boolean;
  /** The clock of the within-the-last window (ms since the epoch). */
  now?: number;
}

export interface TimelineRequestOptions {
  host: 'timeline';
  includeSystemFiles: boolean;
  /** "modified" or "created": the timeline's time field, also its sort key. */
  timeField: string;
  /** The shown period as ISO instants; either may be absent. */
  periodStart?: string | null;
  periodEnd?: string | null;
}

/** Body of search_files / count_search_files (the host adds limit and offset for pages). */
export function filtersToSearchRequest(
  filters: SearchFilters,
  options: SearchPageRequestOptions | TimelineRequestOptions,
): SearchFilesRequest {
  const files = includesFiles(filters);
  const request: SearchFilesRequest = { query: filters.query.trim() };
  if (filters.volumeUuid !== ALL_VOLUMES) request.volumeUuid = filters.volumeUuid;
  request.folderPaths = parseFolderList(filters.foldersInput);
  request.extensions = files ? parseExtensionList(filters.extensionsInput) : [];
  if (files) {
    const min = mbTextToBytes(filters.minSizeMb);
    const max = mbTextToBytes(filters.maxSizeMb);
    if (min !== null) request.minSizeBytes = min;
    if (max !== null) request.maxSizeBytes = max;
  }
  const dayStart = localDayStart(filters.modifiedAfter);
  const dayEnd = localDayEnd(filters.modifiedBefore);
  if (options.host === 'search') {
    const within = withinWindow(filters);
    const after = within ? withinToModifiedAfter(within.amount, within.unit, options.now) : dayStart;
    if (after) request.modifiedAfter = after;
    if (dayEnd) request.modifiedBefore = dayEnd;
  } else {
    const after = laterInstant(options.periodStart, dayStart);
    const before = earlierInstant(options.periodEnd, dayEnd);
    if (after) request.modifiedAfter = after;
    if (before) request.modifiedBefore = before;
  }
  request.tagIds = [...filters.selectedTagIds];
  request.includeMissing = filters.includeMissing;
  if (options.host === 'search') {
    if (filters.sortBy !== 'none') {
      request.sortBy = filters.sortBy;
      request.sortDirection = filters.sortDirection;
    }
  } else {
    request.sortBy = options.timeField;
    request.sortDirection = 'desc';
    request.timeField = options.timeField;
  }
  if (!bothTypes(filters)) request.itemTypes = [...filters.itemTypes];
  if (options.host === 'search' && options.includeTaggedFolderDescendants !== undefined) {
    request.includeTaggedFolderDescendants = options.includeTaggedFolderDescendants;
  }
  request.includeSystemFiles = options.includeSystemFiles;
  return request;
}

/** True when a timeline request's merged start lies after its merged end: nothing can match. */
export function hasEmptyTimeRange(request: Pick<SearchFilesRequest, 'modifiedAfter' | 'modifiedBefore'>): boolean {
  if (!request.modifiedAfter || !request.modifiedBefore) return false;
  return Date.parse(request.modifiedAfter) > Date.parse(request.modifiedBefore);
}

/** Whether a total is asked for: a short query (1-2 characters) needs some other narrowing filter. */
export function isCountAllowed(filters: SearchFilters): boolean {
  const query = filters.query.trim();
  if (query.length === 0 || query.length >= 3) return true;
  return (
    filters.volumeUuid !== ALL_VOLUMES ||
    parseFolderList(filters.foldersInput).length > 0 ||
    parseExtensionList(filters.extensionsInput).length > 0 ||
    filters.selectedTagIds.length > 0 ||
    filters.minSizeMb.trim() !== '' ||
    filters.maxSizeMb.trim() !== '' ||
    filters.modifiedAfter.trim() !== '' ||
    filters.modifiedBefore.trim() !== '' ||
    filters.itemTypes.length === 1
  );
}

/** Query string (without "?") of a "/search" link carrying the form; empty for the default form. */
export function filtersToSearchLink(filters: SearchFilters): string {
  const params = new URLSearchParams();
  const put = (key: string, value: string, when: boolean) => {
    if (when) params.set(key, value);
  };
  const query = filters.query.trim();
  const folders = filters.foldersInput.trim();
  const extensions = filters.extensionsInput.trim();
  const min = filters.minSizeMb.trim();
  const max = filters.maxSizeMb.trim();
  const within = withinWindow(filters);
  put('q', query, query !== '');
  put('volume', filters.volumeUuid, filters.volumeUuid !== ALL_VOLUMES);
  put('folders', folders, folders !== '');
  put('ext', extensions, extensions !== '');
  put('min', min, min !== '');
  put('max', max, max !== '');
  put('after', filters.modifiedAfter, filters.modifiedAfter.trim() !== '');
  put('before', filters.modifiedBefore, filters.modifiedBefore.trim() !== '');
  put('within', within ? `${within.amount}:${within.unit}` : '', within !== null);
  put('missing', '1', filters.includeMissing);
  put('tags', filters.selectedTagIds.join(','), filters.selectedTagIds.length > 0);
  put('types', filters.itemTypes[0] ?? '', filters.itemTypes.length === 1);
  put('sortBy', filters.sortBy, filters.sortBy !== 'modified');
  put('sortDir', filters.sortDirection, filters.sortDirection !== 'desc');
  return params.toString();
}

/** Body of create_smart_folder / update_smart_folder (without the id) for a name, a colour and the form. */
export function filtersToSmartFolderRequest(name: string, color: string, filters: SearchFilters): CreateSmartFolderRequest {
  const within = withinWindow(filters);
  const after = filters.modifiedAfter.trim();
  const before = filters.modifiedBefore.trim();
  const trimmedColor = color.trim();
  const request: CreateSmartFolderRequest = {
    name: name.trim(),
    color: trimmedColor === '' ? null : trimmedColor,
    query: filters.query.trim(),
  };
  if (filters.volumeUuid !== ALL_VOLUMES) request.volumeUuid = filters.volumeUuid;
  request.folderPaths = parseFolderList(filters.foldersInput);
  request.extensions = parseExtensionList(filters.extensionsInput);
  request.minSizeBytes = mbTextToBytes(filters.minSizeMb);
  request.maxSizeBytes = mbTextToBytes(filters.maxSizeMb);
  // A text that is no calendar date (say, from a hand-edited address) gives no bound.
  if (isCalendarDate(after)) request.modifiedAfter = `${after}T00:00:00.000Z`;
  if (isCalendarDate(before)) request.modifiedBefore = `${before}T23:59:59.000Z`;
  request.modifiedWithinAmount = parseWithinAmount(filters.modifiedWithinAmount);
  request.modifiedWithinUnit = within ? within.unit : null;
  request.includeMissing = filters.includeMissing;
  request.tagIds = [...filters.selectedTagIds];
  request.itemTypes = [...filters.itemTypes];
  if (filters.sortBy !== 'none') request.sortBy = filters.sortBy;
  request.sortDirection = filters.sortDirection;
  return request;
}

/** The form of a stored smart folder; sizes open in MB that save back to the same bytes. */
export function smartFolderToFilters(folder: SmartFolder): SearchFilters {
  const types = [...new Set((folder.itemTypes ?? []).filter((type): type is ItemType => type === 'file' || type === 'folder'))];
  const amount = folder.modifiedWithinAmount;
  return {
    query: folder.query ?? '',
    volumeUuid: folder.volumeUuid || ALL_VOLUMES,
    foldersInput: (folder.folderPaths ?? []).join('\n'),
    extensionsInput: (folder.extensions ?? []).join(', '),
    minSizeMb: bytesToMbText(folder.minSizeBytes),
    maxSizeMb: bytesToMbText(folder.maxSizeBytes),
    modifiedAfter: utcCalendarDate(folder.modifiedAfter),
    modifiedBefore: utcCalendarDate(folder.modifiedBefore),
    modifiedWithinAmount: typeof amount === 'number' && amount !== 0 ? String(amount) : '',
    modifiedWithinUnit: folder.modifiedWithinUnit || 'days',
    includeMissing: folder.includeMissing === true,
    selectedTagIds: [...(folder.tagIds ?? [])],
    itemTypes: types.length > 0 ? types : ['file', 'folder'],
    sortBy: folder.sortBy || 'modified',
    sortDirection: folder.sortDirection || 'desc',
  };
}
