// How the timeline shows its hits: which are shown, the item browser's entry for each, an item's
// full path on disk and the explorer address of its folder. Pure functions for the timeline page.
import type { BrowserItem } from '@/components/items/browser-item';
import type { TimeField } from './timeline-period';
import type { SearchItem, Volume } from './types';
import { isHiddenPath, joinVolumePath, remapRootPath } from './volume-paths';
import { volumeDisplayName } from './volume-name';

export function hitKey(hit: SearchItem): string {
  return [hit.volumeUuid, hit.itemType, hit.id, hit.relativePath].join('-');
}

export function sameHit(a: Pick<SearchItem, 'id' | 'volumeUuid'>, b: Pick<SearchItem, 'id' | 'volumeUuid'>): boolean {
  return a.id === b.id && a.volumeUuid === b.volumeUuid;
}

/** The item on disk: the stored root moved to the catalog volume's mount point (kept when unknown). */
export function hitFullPath(hit: SearchItem, volume: Pick<Volume, 'mountPoint'> | undefined): string {
  const root = volume ? remapRootPath(hit.volumeRootPath, volume.mountPoint) : hit.volumeRootPath;
  return joinVolumePath(root, hit.relativePath);
}

/** The explorer at the folder that holds a file, or at the folder itself. */
export function hitFolderLink(hit: SearchItem): string {
  const folder = hit.itemType === 'folder' ? hit.relativePath : hit.folderRelativePath;
  const base = `/volume/${hit.volumeUuid}`;
  return folder === '' || folder === '.' ? base : `${base}?path=${encodeURIComponent(folder)}`;
}

export function hitTime(hit: SearchItem, timeField: TimeField): number | null {
  return timeField === 'created' ? hit.createdAt ?? hit.modifiedAt : hit.modifiedAt ?? hit.createdAt;
}

export function visibleHits(hits: readonly SearchItem[], showHidden: boolean): SearchItem[] {
  return showHidden ? [...hits] : hits.filter((hit) => !isHiddenPath(hit.relativePath, hit.name));
}

export function hitToBrowserItem(
  hit: SearchItem, volume: Volume | undefined, timeField: TimeField, folderLabel: string,
): BrowserItem<SearchItem> {
  const where = hit.itemType === 'folder' ? hit.relativePath : hit.folderRelativePath;
  const volumeName = volumeDisplayName({ name: hit.volumeName, label: hit.volumeLabel });
  return {
    key: hitKey(hit),
    kind: hit.itemType,
    name: hit.name,
    fileName: hit.name,
    previewPath: hit.itemType === 'file' && hit.volumeStatus === 'mounted' ? hitFullPath(hit, volume) : undefined,
    sizeBytes: hit.sizeBytes,
    modifiedAt: hitTime(hit, timeField),
    secondaryText: `${volumeName} · ${where === '' ? '.' : where}`,
    typeLabel: hit.itemType === 'folder' ? folderLabel : undefined,
    isHidden: isHiddenPath(hit.relativePath, hit.name),
    volumeColor: volume?.color?.trim() || null,
    data: hit,
  };
}
