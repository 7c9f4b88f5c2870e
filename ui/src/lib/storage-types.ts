// Storage types a volume can be given, the picture each one shows and the tint of a
// volume's icon. Plain functions for any view, on the page's script thread.
import type { Volume } from './types';
import { MOUNTED_VOLUME_COLOR, UNMOUNTED_VOLUME_COLOR } from './colors';

/** The 26 grey pictures served at /icons/<name>.png. */
export const ICON_NAMES = [
  'hdd', 'ssd', 'usb', 'sd', 'nas', 'cd', 'cloud', 'laptop', 'desktop', 'folder', 'file', 'image', 'music',
  'video', 'zip', 'tag', 'favorite', 'home', 'search', 'settings', 'timeline', 'disk-map', 'download', 'check',
  'light', 'dark',
] as const;

export type IconName = (typeof ICON_NAMES)[number];

export function iconUrl(name: IconName): string {
  return `/icons/${name}.png`;
}

/** The values a volume's storage type takes from this interface, in menu order, with their pictures. */
export const storageTypeOptions = [
  { value: 'ssd', labelKey: 'volumeStorageType.ssd', icon: 'ssd' },
  { value: 'hdd', labelKey: 'volumeStorageType.hdd', icon: 'hdd' },
  { value: 'usb', labelKey: 'volumeStorageType.usb', icon: 'usb' },
  { value: 'cloud', labelKey: 'volumeStorageType.cloud', icon: 'cloud' },
  { value: 'sd', labelKey: 'volumeStorageType.sd', icon: 'sd' },
  { value: 'network', labelKey: 'volumeStorageType.network', icon: 'cloud' },
  { value: 'nas', labelKey: 'volumeStorageType.nas', icon: 'nas' },
  { value: 'laptop', labelKey: 'volumeStorageType.laptop', icon: 'laptop' },
  { value: 'desktop', labelKey: 'volumeStorageType.desktop', icon: 'desktop' },
  { value: 'cd', labelKey: 'volumeStorageType.cd', icon: 'cd' },
  { value: 'other', labelKey: 'volumeStorageType.other', icon: 'hdd' },
] as const satisfies readonly { value: string; labelKey: string; icon: IconName }[];

/** The menu's value for a type never stored ("other" is sent as no type). */
export const OTHER_STORAGE_TYPE = 'other';

/** The picture of a storage type: case and blanks ignored, none counts as "other", unknown ones are disks. */
export function storageTypeIcon(storageType: string | null | undefined): IconName {
  const key = (storageType ?? '').trim().toLowerCase() || OTHER_STORAGE_TYPE;
  return storageTypeOptions.find((option) => option.value === key)?.icon ?? 'hdd';
}

/** The volume's own colour, else green while mounted and grey while not. */
export function volumeTintColor(volume: Pick<Volume, 'color' | 'status'>): string {
  const own = (volume.color ?? '').trim();
  if (own !== '') return own;
  return volume.status === 'mounted' ? MOUNTED_VOLUME_COLOR : UNMOUNTED_VOLUME_COLOR;
}
