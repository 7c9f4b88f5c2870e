// BrowserItem: one file or folder as the item views draw it, built by the host page.

export interface BrowserItem<T = unknown> {
  /** Unique within the list. */
  key: string;
  kind: 'file' | 'folder';
  name: string;
  /** File name for the picture and the extension badge; `name` when absent. */
  fileName?: string;
  /** Full path for an image thumbnail; hosts give it only for files of mounted volumes. */
  previewPath?: string;
  sizeBytes?: number;
  /** Unix seconds or a date text. */
  modifiedAt?: number | string | null;
  /** Location line (search and default list variants). */
  secondaryText?: string;
  /** Shown instead of a size for folders. */
  typeLabel?: string;
  /** Drawn at half opacity. */
  isHidden?: boolean;
  /** Tint of fallback pictures and background of the extension badge. */
  volumeColor?: string | null;
  /** The host's record, handed back in every callback. */
  data: T;
}
