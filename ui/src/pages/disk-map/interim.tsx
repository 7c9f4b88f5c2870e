// Small stand-ins for shared pieces that are still being built elsewhere (item icons, path
// functions, favourites); the tinted icons are the shared ones. The pages
// import them from here only; each goes once the shared one exists. Page script thread only.
import { TintedIcon, VolumeIcon } from '@/components/icons/tinted-icon';
import { assignTagToEntity, ensureFavoritesTag, notifyTagsChanged } from '@/lib/backend';
import type { Tag as CatalogTag } from '@/lib/types';

export { TintedIcon, VolumeIcon };

const IMAGE_EXTENSIONS = new Set(['jpg', 'jpeg', 'png', 'gif', 'webp', 'svg', 'bmp', 'tif', 'tiff', 'avif', 'heic', 'heif']);
const ARCHIVE_EXTENSIONS = new Set(['zip', 'rar', '7z', 'tar', 'gz', 'bz2', 'xz']);

export function ItemThumbnail({ kind, fileName = '', volumeColor, size = 16 }: {
  kind: 'file' | 'folder'; fileName?: string; volumeColor?: string | null; size?: number;
}) {
  const dot = fileName.lastIndexOf('.');
  const extension = dot >= 0 ? fileName.slice(dot + 1).toLowerCase() : '';
  const name = kind === 'folder' ? 'folder' : IMAGE_EXTENSIONS.has(extension) ? 'image' : ARCHIVE_EXTENSIONS.has(extension) ? 'zip' : 'file';
  return <TintedIcon name={name} color={volumeColor} size={size} />;
}

export function joinVolumePath(root: string, relative: string): string {
  if (relative === '' || relative === '.') return root;
  const separator = root.includes('\\') ? '\\' : '/';
  return `${root.replace(/[/\\]+$/, '')}${separator}${relative.replace(/^[/\\]+/, '')}`;
}

export function remapRootPath(storedRoot: string, mountPoint: string | null | undefined): string {
  if (!mountPoint) return storedRoot;
  const root = storedRoot.replace(/\\/g, '/');
  const mount = mountPoint.replace(/\\/g, '/');
  if (root.toLowerCase() === mount.toLowerCase() || root.toLowerCase().startsWith(`${mount.toLowerCase().replace(/\/$/, '')}/`)) {
    return storedRoot;
  }
  const join = (rest: string[]) => (rest.length ? joinVolumePath(mountPoint, rest.join('/')) : mountPoint);
  const segments = root.split('/').filter(Boolean);
  if (segments.length >= 2 && segments[0].toLowerCase() === 'volumes') return join(segments.slice(2));
  const last = mount.split('/').filter(Boolean).pop()?.toLowerCase();
  const at = last === undefined ? -1 : segments.findIndex((segment) => segment.toLowerCase() === last);
  return at >= 0 ? join(segments.slice(at + 1)) : storedRoot;
}

export async function addToFavorites(entityType: 'file' | 'folder', entityId: number): Promise<CatalogTag> {
  const tag = await ensureFavoritesTag();
  await assignTagToEntity({ tagId: tag.id, entityType, entityId });
  notifyTagsChanged();
  return tag;
}
