// The item shown in the inspector, as the pages set it, and the values derived from it: its
// name, entity, volume, paths and preview kind. Pure functions on the page's script thread.
import type { FileEntry, FolderEntry, SearchItem, Volume } from './types';
import { joinVolumePath, remapRootPath } from './volume-paths';
import { volumeDisplayName } from './volume-name';

interface VolumeItemBase {
  volumeUuid: string;
  /** The volume name, followed by " [label]" when the volume has a label. */
  volumeName: string;
  volumeStatus: string;
  /** The volume root already moved to its current mount point. */
  rootPath: string;
  fullPath: string;
}

/** The item shown in the inspector. */
export type SelectedItem =
  | (VolumeItemBase & { kind: 'file'; file: FileEntry })
  | (VolumeItemBase & { kind: 'folder'; folder: FolderEntry })
  | { kind: 'search'; search: SearchItem; fullPath: string };

export type EntityType = 'file' | 'folder';

export interface SelectionEntity {
  entityType: EntityType;
  entityId: number;
}

export type PreviewKind = 'image' | 'video' | 'audio' | 'pdf';

export function selectionName(item: SelectedItem): string {
  if (item.kind === 'file') return item.file.name;
  if (item.kind === 'folder') return item.folder.name;
  return item.search.name;
}

export function selectionVolumeUuid(item: SelectedItem): string {
  return item.kind === 'search' ? item.search.volumeUuid : item.volumeUuid;
}

export function selectionVolumeStatus(item: SelectedItem): string {
  return item.kind === 'search' ? item.search.volumeStatus : item.volumeStatus;
}

export function isSelectionMounted(item: SelectedItem): boolean {
  return selectionVolumeStatus(item) === 'mounted';
}

/** "Name [label]" for a search hit; the volume name the page already built otherwise. */
export function selectionVolumeLabel(item: SelectedItem): string {
  if (item.kind !== 'search') return item.volumeName;
  return volumeDisplayName({ name: item.search.volumeName, label: item.search.volumeLabel });
}

export function selectionRelativePath(item: SelectedItem): string {
  if (item.kind === 'file') return item.file.relativePath;
  if (item.kind === 'folder') return item.folder.relativePath;
  return item.search.relativePath;
}

/** True for a folder or a folder hit. */
export function isFolderSelection(item: SelectedItem): boolean {
  return item.kind === 'folder' || (item.kind === 'search' && item.search.itemType === 'folder');
}

/** The pair the tag and note commands take. */
export function selectionEntity(item: SelectedItem): SelectionEntity {
  if (item.kind === 'file') return { entityType: 'file', entityId: item.file.id };
  if (item.kind === 'folder') return { entityType: 'folder', entityId: item.folder.id };
  return { entityType: item.search.itemType === 'folder' ? 'folder' : 'file', entityId: item.search.id };
}

/** File size; none for folders. */
export function selectionSize(item: SelectedItem): number | null {
  if (item.kind === 'file') return item.file.sizeBytes;
  if (item.kind === 'search' && item.search.itemType !== 'folder') return item.search.sizeBytes;
  return null;
}

/** Modification time of files and hits; folders of the explorer carry none. */
export function selectionModifiedAt(item: SelectedItem): number | string | null {
  if (item.kind === 'file') return item.file.modifiedAt;
  if (item.kind === 'search') return item.search.modifiedAt;
  return null;
}

function selectionExtension(item: SelectedItem): string {
  if (item.kind === 'file') return item.file.extension ?? '';
  if (item.kind === 'search') return item.search.extension ?? '';
  return '';
}

/** The path shown and used by the actions, moved onto the volume's current mount point when known. */
export function selectionPath(item: SelectedItem, volumes: readonly Volume[]): string {
  const relative = selectionRelativePath(item);
  const uuid = selectionVolumeUuid(item);
  const volume =
    volumes.find((entry) => entry.uuid === uuid) ??
    (item.kind === 'search' ? undefined : volumes.find((entry) => entry.name === item.volumeName));
  if (volume) return joinVolumePath(remapRootPath(volume.rootPath, volume.mountPoint), relative);
  if (item.kind === 'search') return joinVolumePath(item.search.volumeRootPath, item.search.relativePath);
  return joinVolumePath(item.rootPath, relative);
}

const PREVIEW_KINDS: Record<PreviewKind, readonly string[]> = {
  image: ['apng', 'avif', 'bmp', 'gif', 'heic', 'heif', 'ico', 'jpeg', 'jpg', 'png', 'svg', 'tif', 'tiff', 'webp'],
  video: ['avi', 'm4v', 'mkv', 'mov', 'mp4', 'webm'],
  audio: ['aac', 'aiff', 'flac', 'm4a', 'mp3', 'ogg', 'wav'],
  pdf: ['pdf'],
};

/** What the inspector can preview of the item; null for folders and other files. */
export function previewKind(item: SelectedItem): PreviewKind | null {
  if (isFolderSelection(item)) return null;
  const extension = selectionExtension(item).toLowerCase();
  if (extension === '') return null;
  for (const [kind, extensions] of Object.entries(PREVIEW_KINDS) as [PreviewKind, readonly string[]][]) {
    if (extensions.includes(extension)) return kind;
  }
  return null;
}
