// Actions on one file or folder that the item menus share (explorer, search, timeline, disk
// map): reveal it in the file manager, copy its path, add it to the favourites with its
// notices, the menus' entries with their texts and icons, and the tag dialog.
import { ArrowSquareOut, Copy, FolderOpen, Trash } from '@phosphor-icons/react';
import { toast } from 'sonner';
import { AssignTagDialog, type AssignTagTarget } from '@/components/dialogs/assign-tag-dialog';
import { TintedIcon } from '@/components/icons/tinted-icon';
import { notifyTagsChanged } from '@/lib/backend';
import { getBridge } from '@/lib/bridge';
import { failureNotice } from '@/lib/failure-notice';
import { addToFavorites } from '@/lib/velmor-tags';
import type { MenuEntry } from './item-menu';

type Translate = (key: string, values?: Record<string, unknown>) => string;

export function revealPath(path: string): void {
  const opener = getBridge()?.opener;
  if (!opener) return;
  opener.revealItemInDir(path).catch((failure: unknown) => console.error('Cannot reveal item:', failure));
}

export function copyPath(path: string): void {
  void navigator.clipboard?.writeText(path).catch((failure: unknown) => console.error('Cannot copy path:', failure));
}

export async function favorite(entityType: 'file' | 'folder', entityId: number, name: string, t: Translate): Promise<void> {
  try {
    await addToFavorites(entityType, entityId);
    toast.success(t('search.favoritesOk', { name }));
  } catch (failure) {
    toast.error(failureNotice(failure, t('search.favoritesKo')));
  }
}

export const menuIcons = {
  open: <FolderOpen weight="duotone" />,
  reveal: <ArrowSquareOut />,
  copy: <Copy />,
  tag: <TintedIcon name="tag" size={16} />,
  favorite: <TintedIcon name="favorite" overlayPreset="yellow" size={16} />,
  delete: <Trash />,
};

/** The entries the item menus share, each with its key, text and icon. */
export const itemEntries = {
  open: (t: Translate, run: () => void): MenuEntry => ({ key: 'open', label: t('volume.openExplorer'), icon: menuIcons.open, run }),
  reveal: (t: Translate, path: string): MenuEntry => ({
    key: 'reveal', label: t('volumeExplorer.revealFinder'), icon: menuIcons.reveal, run: () => revealPath(path),
  }),
  copy: (t: Translate, path: string): MenuEntry => ({ key: 'copy', label: t('search.copyPath'), icon: menuIcons.copy, run: () => copyPath(path) }),
  tag: (t: Translate, run: () => void): MenuEntry => ({ key: 'tag', label: t('search.addTag'), icon: menuIcons.tag, run }),
  favorite: (t: Translate, run: () => void): MenuEntry => ({ key: 'favorite', label: t('search.addFavorites'), icon: menuIcons.favorite, run }),
  delete: (t: Translate, kind: 'file' | 'folder', run: () => void): MenuEntry => ({
    key: 'delete', label: t(kind === 'folder' ? 'volumeExplorer.deleteFolder' : 'volumeExplorer.deleteFile'), icon: menuIcons.delete,
    destructive: true, run,
  }),
};

/** The dialog of the menus' "Add tag": open while it has a target; an assigned tag tells every view. */
export function ItemTagDialog({ target, onClose }: { target: AssignTagTarget | null; onClose(): void }) {
  return (
    <AssignTagDialog open={target !== null} onOpenChange={(open) => !open && onClose()} target={target} onAssigned={notifyTagsChanged} />
  );
}
