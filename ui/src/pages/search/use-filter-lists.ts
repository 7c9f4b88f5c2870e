// The lists behind the search page's filters panel and breadcrumb: volumes, tags and smart
// folders sorted by name, and the favourites tag's id. Loaded on first display and on every
// volume or tag change; a failure shows one notice and keeps the last lists.
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { useCatalogLoad, type ChangeEvent } from '@/hooks/use-catalog-load';
import { ensureFavoritesTag, listSmartFolders, listTags, listVolumes, onTagsChanged, onVolumesChanged } from '@/lib/backend';
import { sortedByName } from '@/lib/failure-notice';
import type { SmartFolder, Tag, Volume } from '@/lib/types';

export interface FilterLists {
  volumes: Volume[];
  tags: Tag[];
  smartFolders: SmartFolder[];
  volumesByUuid: ReadonlyMap<string, Volume>;
  tagsById: ReadonlyMap<number, Tag>;
  favoritesId: number | null;
  loading: boolean;
}

async function loadLists() {
  const volumeList = listVolumes();
  const favorites = await ensureFavoritesTag();
  const [volumes, tags, smartFolders] = await Promise.all([volumeList, listTags(), listSmartFolders()]);
  return {
    volumes: sortedByName(volumes), tags: sortedByName(tags), smartFolders: sortedByName(smartFolders), favoritesId: favorites.id,
  };
}

const onListsChanged: ChangeEvent = (listener) => {
  const stopVolumes = onVolumesChanged(listener);
  const stopTags = onTagsChanged(listener);
  return () => {
    stopVolumes();
    stopTags();
  };
};

const NONE = { volumes: [], tags: [], smartFolders: [], favoritesId: null };

export function useFilterLists(): FilterLists {
  const { t } = useTranslation();
  const { value, loading } = useCatalogLoad(loadLists, { failureText: t('search.loadFiltersKo'), changes: onListsChanged });
  const { volumes, tags, smartFolders, favoritesId } = value ?? NONE;
  const volumesByUuid = useMemo(() => new Map(volumes.map((volume) => [volume.uuid, volume])), [volumes]);
  const tagsById = useMemo(() => new Map(tags.map((tag) => [tag.id, tag])), [tags]);
  return { volumes, tags, smartFolders, volumesByUuid, tagsById, favoritesId, loading };
}
