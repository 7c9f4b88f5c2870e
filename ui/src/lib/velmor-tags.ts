// The "Add to favorites" action shared by the pages: makes sure the favourites tag exists,
// links it to the file or folder and tells every view that tags changed. Callers show the
// notices; a failed command reaches them unchanged.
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
