// The "Add to favorites" action shared by the pages: makes sure the favourites tag exists,
// links it to the file or folder and tells every view that tags changed. Callers show the
// notices; a failed command reaches them unchanged.
import { t } from '@/i18n';
import { assignTagToEntity, ensureFavoritesTag, notifyTagsChanged } from './backend';
import type { Tag } from './types';

export async function addToFavorites(entityType: 'file' | 'folder', entityId: number): Promise<Tag> {
  const tag = await ensureFavoritesTag();
  await assignTagToEntity({ tagId: tag.id, entityType, entityId });
  notifyTagsChanged();
  return tag;
}

/** The action under the name the pages know it by. */
export const add_to_favorites = addToFavorites;

/** The built-in favourites tag, by its trimmed name in either language. */
export function isFavoritesTag(tag: Pick<Tag, 'name'>): boolean {
  const name = tag.name.trim().toLowerCase();
  return name === 'preferiti' || name === 'favorites';
}

/** The name the core stores the built-in favourites tag under, whatever the interface's language. */
export const FAVORITES_TAG_NAME = 'Preferiti';

type Translate = (key: string, values?: Record<string, unknown>) => string;

/** A tag's name as the views show it: the built-in favourites tag in the interface's language. */
export function tagDisplayName(tag: Pick<Tag, 'name'>, translate: Translate = t): string {
  return tag.name === FAVORITES_TAG_NAME ? translate('sidebar.favorites') : tag.name;
}
