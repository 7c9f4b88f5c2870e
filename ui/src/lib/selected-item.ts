import type { FileEntry, FolderEntry, SearchItem } from './types';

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
