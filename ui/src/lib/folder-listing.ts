// The volume explorer's rules that need no screen: the folder an address names, the listing
// request, the narrowing and sort done on the loaded entries, the entries as item-browser
// items, the breadcrumb's segments and the global-search link. Pure functions.
import type { BrowserItem } from '@/components/items/browser-item';
import { localDayEnd, localDayStart, mbTextToBytes, parseExtensionList } from './filter-inputs';
import { columnComparator, compareNames, type ColumnSort } from './item-sort';
import { filtersToSearchLink, ALL_VOLUMES, type SearchFilters } from './search-filters';
import type { FileEntry, FolderEntry, ListFolderContentsOptions, Volume } from './types';
import { isHiddenPath, joinVolumePath, remapRootPath } from './volume-paths';

export const EXPLORER_PAGE_SIZE = 3000;

/** The catalog's relative path of the folder an address's `path` names; "." is the root. */
export function folderOfAddress(path: string | null): string {
  const trimmed = (path ?? '').replace(/^\/+|\/+$/g, '');
  return trimmed === '' ? '.' : trimmed;
}

/** The explorer address of a folder of a volume: no `path` for the root. */
export function explorerLink(volumeUuid: string, folder: string): string {
  const base = `/volume/${encodeURIComponent(volumeUuid)}`;
  return folder === '' || folder === '.' ? base : `${base}?path=${encodeURIComponent(folder)}`;
}

/** The options of list_folder_contents for one page of the folder. */
export function listingOptions(query: string, filters: SearchFilters, offset: number): ListFolderContentsOptions {
  const text = query.trim();
  return {
    query: text === '' ? undefined : text,
    includeMissing: filters.includeMissing,
    includeFiles: filters.itemTypes.includes('file'),
    includeFolders: filters.itemTypes.includes('folder'),
    limit: EXPLORER_PAGE_SIZE,
    offset,
  };
}

/** The form's file criteria, read once for a pass over many entries. */
interface FileNarrowing {
  extensions: Set<string> | null;
  min: number | null;
  max: number | null;
  after: string;
  before: string;
}

function fileNarrowing(filters: SearchFilters): FileNarrowing {
  const extensions = parseExtensionList(filters.extensionsInput);
  return {
    extensions: extensions.length > 0 ? new Set(extensions) : null,
    min: mbTextToBytes(filters.minSizeMb),
    max: mbTextToBytes(filters.maxSizeMb),
    after: localDayStart(filters.modifiedAfter),
    before: localDayEnd(filters.modifiedBefore),
  };
}

function fileModifiedText(file: FileEntry): string | null {
  if (file.modifiedAt === null || file.modifiedAt === undefined) return null;
  const date = new Date(file.modifiedAt * 1000);
  return Number.isNaN(date.getTime()) ? null : date.toISOString();
}

function passesFile(file: FileEntry, rule: FileNarrowing): boolean {
  if (rule.extensions && !rule.extensions.has((file.extension ?? '').toLowerCase())) return false;
  if (rule.min !== null && file.sizeBytes < rule.min) return false;
  if (rule.max !== null && file.sizeBytes > rule.max) return false;
  if (rule.after !== '' || rule.before !== '') {
    const modified = fileModifiedText(file);
    if (modified === null) return false;
    if (rule.after !== '' && modified < rule.after) return false;
    if (rule.before !== '' && modified > rule.before) return false;
  }
  return true;
}

export interface NarrowedListing {
  folders: FolderEntry[];
  files: FileEntry[];
}

/** The loaded entries the page shows: by item type and hidden state, files also by extension, size and dates. */
export function narrowListing(
  folders: readonly FolderEntry[], files: readonly FileEntry[], filters: SearchFilters, showHidden: boolean,
): NarrowedListing {
  const visible = (entry: { relativePath: string; name: string }) => showHidden || !isHiddenPath(entry.relativePath, entry.name);
  const rule = fileNarrowing(filters);
  return {
    folders: filters.itemTypes.includes('folder') ? folders.filter(visible) : [],
    files: filters.itemTypes.includes('file') ? files.filter((file) => visible(file) && passesFile(file, rule)) : [],
  };
}

/** Folders by name (in the column's direction only for the name column), files by the column. */
export function sortListing(listing: NarrowedListing, sort: ColumnSort): NarrowedListing {
  const factor = sort.key === 'name' && sort.direction === 'desc' ? -1 : 1;
  return {
    folders: [...listing.folders].sort((a, b) => factor * compareNames(a.name, b.name)),
    files: [...listing.files].sort(columnComparator<FileEntry>(sort, (file) => file)),
  };
}

export type ExplorerEntry = { kind: 'folder'; folder: FolderEntry } | { kind: 'file'; file: FileEntry };

/** The volume's root as it is reached now. */
export function volumeRoot(volume: Volume): string {
  return remapRootPath(volume.rootPath, volume.mountPoint);
}

/** Folders first, then files, as the item browser draws them. */
export function listingItems(
  listing: NarrowedListing, volume: Volume | null, folderLabel: string,
): BrowserItem<ExplorerEntry>[] {
  const color = volume?.color?.trim() || null;
  const root = volume ? volumeRoot(volume) : null;
  const mounted = volume?.status === 'mounted';
  const items: BrowserItem<ExplorerEntry>[] = [];
  for (const folder of listing.folders) {
    items.push({
      key: `folder-${folder.id}`, kind: 'folder', name: folder.name, typeLabel: folderLabel,
      isHidden: isHiddenPath(folder.relativePath, folder.name), volumeColor: color, data: { kind: 'folder', folder },
    });
  }
  for (const file of listing.files) {
    items.push({
      key: `file-${file.id}`, kind: 'file', name: file.name, fileName: file.name,
      previewPath: mounted && root !== null ? joinVolumePath(root, file.relativePath) : undefined,
      sizeBytes: file.sizeBytes, modifiedAt: file.modifiedAt, isHidden: isHiddenPath(file.relativePath, file.name),
      volumeColor: color, data: { kind: 'file', file },
    });
  }
  return items;
}

export interface Crumb {
  name: string;
  /** The folder up to this segment. */
  path: string;
}

export function breadcrumbSegments(folder: string): Crumb[] {
  if (folder === '.' || folder === '') return [];
  const parts = folder.split('/').filter((part) => part !== '');
  return parts.map((name, index) => ({ name, path: parts.slice(0, index + 1).join('/') }));
}

/** The "/search" query string of the explorer's global search: the top bar's text, limited to a volume. */
export function globalSearchLink(filters: SearchFilters, topBarText: string, volumeUuid: string): string {
  return filtersToSearchLink({
    ...filters,
    query: topBarText,
    volumeUuid: filters.volumeUuid === ALL_VOLUMES ? volumeUuid : filters.volumeUuid,
  });
}
