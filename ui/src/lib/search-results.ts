// What the search page makes of its loaded hits without asking the core: the local filter over
// name, path and volume, the column whose order the hits show, the screen paging with its footer texts, the
// hits as item-browser entries and the breadcrumb's smart-folder summary. Pure functions.
import type { BrowserItem } from '@/components/items/browser-item';
import { bytesToWholeMb } from './filter-inputs';
import { explorerLink } from './folder-listing';
import type { ColumnSort } from './item-sort';
import type { SearchFilters } from './search-filters';
import type { SearchItem, SmartFolder, Tag, Volume } from './types';
import { isHiddenPath, joinVolumePath, remapRootPath } from './volume-paths';
import { volumeDisplayName } from './volume-name';

export const SEARCH_PAGE_SIZE = 100;

/** Canonical decomposition, combining marks U+0300..U+036F removed, lower case. */
export function foldText(text: string): string {
  return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
}

/**
 * The hits the screen shows: hidden ones dropped unless shown, then the folded text over name,
 * paths and volume. Each blank-separated word must occur, in any order, as the core matches the
 * words of a query: the query just searched must keep every hit it found.
 */
export function filterHits(hits: readonly SearchItem[], text: string, showHidden: boolean): SearchItem[] {
  const words = foldText(text.trim()).split(/\s+/).filter((word) => word !== '');
  return hits.filter((hit) => {
    if (!showHidden && isHiddenPath(hit.relativePath, hit.name)) return false;
    if (words.length === 0) return true;
    const haystack = foldText([hit.name, hit.relativePath, hit.folderRelativePath, hit.volumeName, hit.volumeLabel ?? ''].join(' '));
    return words.every((word) => haystack.includes(word));
  });
}

/**
 * The column the hits are sorted by: the applied form's sort when a header shows it, none when
 * the core's order is unsorted or by a key no header has. The core sorts the whole result (its
 * next pages too), so the rows keep its order and a header's arrow is always theirs.
 */
export function columnSortOf(form: Pick<SearchFilters, 'sortBy' | 'sortDirection'>): ColumnSort | null {
  const key = form.sortBy;
  if (key !== 'name' && key !== 'size' && key !== 'modified') return null;
  return { key, direction: form.sortDirection === 'asc' ? 'asc' : 'desc' };
}

export interface PagingInput {
  /** Hits that pass the local filter. */
  shownCount: number;
  total: number | null;
  counting: boolean;
  moreAvailable: boolean;
  searching: boolean;
  page: number;
}

export interface Paging {
  page: number;
  pageCount: number;
  localPageCount: number;
  first: number;
  canPrevious: boolean;
  canNext: boolean;
  /** "Next" must load more hits from the core before it can move on. */
  nextLoadsMore: boolean;
  resultsText: string;
  pagesText: string;
}

export function pagingOf({ shownCount, total, counting, moreAvailable, searching, page }: PagingInput): Paging {
  const localPageCount = Math.max(1, Math.ceil(shownCount / SEARCH_PAGE_SIZE));
  const pageCount = total !== null ? Math.max(1, Math.ceil(total / SEARCH_PAGE_SIZE)) : localPageCount;
  const current = Math.max(1, Math.min(page, pageCount));
  const nextAllowed = total !== null ? current < pageCount : current < localPageCount || moreAvailable;
  const plus = moreAvailable ? '+' : '';
  return {
    page: current,
    pageCount,
    localPageCount,
    first: (current - 1) * SEARCH_PAGE_SIZE,
    canPrevious: current > 1,
    canNext: nextAllowed && !searching,
    nextLoadsMore: current >= localPageCount,
    resultsText: counting ? '…' : total !== null ? String(total) : `${shownCount}${plus}`,
    pagesText: counting ? '…' : total !== null ? String(pageCount) : `${localPageCount}${plus}`,
  };
}

/** A hit is known by its volume, type and id: files and folders number their ids apart. */
export function sameHit(a: Pick<SearchItem, 'volumeUuid' | 'itemType' | 'id'>, b: Pick<SearchItem, 'volumeUuid' | 'itemType' | 'id'>) {
  return a.volumeUuid === b.volumeUuid && a.itemType === b.itemType && a.id === b.id;
}

/** The hit's path on disk, under its volume's current mount point when the volume is known. */
export function hitFullPath(hit: SearchItem, volume: Pick<Volume, 'mountPoint'> | undefined): string {
  const root = volume ? remapRootPath(hit.volumeRootPath, volume.mountPoint) : hit.volumeRootPath;
  return joinVolumePath(root, hit.relativePath);
}

/** The hit as a row or card of the item browser; the date shown is its modification time unless given. */
export function hitToBrowserItem(
  hit: SearchItem, volume: Volume | undefined, folderLabel: string, shownTime: number | null = hit.modifiedAt,
): BrowserItem<SearchItem> {
  const folder = hit.itemType === 'folder' ? hit.relativePath : hit.folderRelativePath;
  const color = volume?.color?.trim();
  return {
    key: [hit.volumeUuid, hit.itemType, hit.id, hit.relativePath].join('-'),
    kind: hit.itemType === 'folder' ? 'folder' : 'file',
    name: hit.name,
    fileName: hit.name,
    previewPath: hit.itemType !== 'folder' && hit.volumeStatus === 'mounted' ? hitFullPath(hit, volume) : undefined,
    sizeBytes: hit.sizeBytes,
    modifiedAt: shownTime,
    secondaryText: `${volumeDisplayName({ name: hit.volumeName, label: hit.volumeLabel })} · ${folder === '' ? '.' : folder}`,
    typeLabel: hit.itemType === 'folder' ? folderLabel : undefined,
    isHidden: isHiddenPath(hit.relativePath, hit.name),
    volumeColor: color ? color : null,
    data: hit,
  };
}

/** Where "Go to folder" leads: the folder itself, or the folder that holds the file. */
export function hitFolderLink(hit: SearchItem): string {
  return explorerLink(hit.volumeUuid, hit.itemType === 'folder' ? hit.relativePath : hit.folderRelativePath);
}

type Translate = (key: string, values?: Record<string, unknown>) => string;

const UNIT_KEYS: Record<string, string> = {
  hours: 'filters.unitHours', days: 'filters.unitDays', weeks: 'filters.unitWeeks', months: 'filters.unitMonths',
  years: 'filters.unitYears',
};

function withMore(first: string, rest: number): string {
  return rest > 0 ? `${first} +${rest}` : first;
}

/** The first two of a smart folder's stored criteria, joined by " · "; "all files" without any. */
export function smartFolderSummary(
  folder: SmartFolder, volumes: ReadonlyMap<string, Volume>, tags: ReadonlyMap<number, Tag>, t: Translate,
): string {
  const parts: string[] = [];
  const query = (folder.query ?? '').trim();
  if (query !== '') parts.push(`q: "${query}"`);
  if (folder.volumeUuid) parts.push(`vol: ${volumes.get(folder.volumeUuid)?.name ?? folder.volumeUuid}`);
  const folders = folder.folderPaths ?? [];
  if (folders.length > 0) parts.push(`dir: ${withMore(folders[0], folders.length - 1)}`);
  const extensions = folder.extensions ?? [];
  if (extensions.length > 0) parts.push(`ext: ${withMore(extensions.slice(0, 2).join(', '), extensions.length - 2)}`);
  const tagIds = folder.tagIds ?? [];
  if (tagIds.length > 0) {
    const first = tags.get(tagIds[0]);
    parts.push(first ? `tag: ${withMore(first.name, tagIds.length - 1)}` : t('search.smartFolderTags', { count: tagIds.length }));
  }
  if ((folder.minSizeBytes ?? 0) > 0) parts.push(t('search.smartFolderMinSizeMb', { size: bytesToWholeMb(folder.minSizeBytes!) }));
  if ((folder.maxSizeBytes ?? 0) > 0) parts.push(t('search.smartFolderMaxSizeMb', { size: bytesToWholeMb(folder.maxSizeBytes!) }));
  const amount = folder.modifiedWithinAmount ?? 0;
  if (amount > 0 && folder.modifiedWithinUnit) {
    const unitKey = UNIT_KEYS[folder.modifiedWithinUnit];
    parts.push(t('search.smartFolderWithin', { count: amount, unit: unitKey ? t(unitKey) : folder.modifiedWithinUnit }));
  }
  return parts.length > 0 ? parts.slice(0, 2).join(' · ') : t('search.smartFolderAllFiles');
}

const SMART_GROUP_KEYS: Record<string, string> = {
  images: 'sidebar.smartGroupImages', video: 'sidebar.smartGroupVideos', audio: 'sidebar.smartGroupAudio',
  docs: 'sidebar.smartGroupDocuments', archives: 'sidebar.smartGroupArchives',
};

/** The text key of a smart group's crumb; an unknown group reads "Global". */
export function smartGroupLabelKey(id: string): string {
  return Object.hasOwn(SMART_GROUP_KEYS, id) ? SMART_GROUP_KEYS[id] : 'search.global';
}
