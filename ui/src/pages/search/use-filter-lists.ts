// The lists behind the search page's filters panel and breadcrumb: volumes, tags and smart
// folders sorted by name, and the favourites tag's id. Loaded on first display and on every
// volume or tag change; a failure shows one notice and keeps the last lists.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { ensureFavoritesTag, listSmartFolders, listTags, listVolumes, onTagsChanged, onVolumesChanged } from '@/lib/backend';
import { failureNotice, sortedByName } from '@/lib/failure-notice';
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

export function useFilterLists(): FilterLists {
  const { t } = useTranslation();
  const [volumes, setVolumes] = useState<Volume[]>([]);
  const [tags, setTags] = useState<Tag[]>([]);
  const [smartFolders, setSmartFolders] = useState<SmartFolder[]>([]);
  const [favoritesId, setFavoritesId] = useState<number | null>(null);
  const [loading, setLoading] = useState(true);

  const load = useCallback(async (alive: () => boolean) => {
    setLoading(true);
    try {
      const volumeList = listVolumes();
      const favorites = await ensureFavoritesTag();
      const [nextVolumes, nextTags, nextFolders] = await Promise.all([volumeList, listTags(), listSmartFolders()]);
      if (!alive()) return;
      setFavoritesId(favorites.id);
      setVolumes(sortedByName(nextVolumes));
      setTags(sortedByName(nextTags));
      setSmartFolders(sortedByName(nextFolders));
    } catch (failure) {
      if (alive()) toast.error(failureNotice(failure, t('search.loadFiltersKo')));
    } finally {
      if (alive()) setLoading(false);
    }
  }, [t]);

  useEffect(() => {
    let alive = true;
    const isAlive = () => alive;
    void load(isAlive);
    const reload = () => void load(isAlive);
    const stopVolumes = onVolumesChanged(reload);
    const stopTags = onTagsChanged(reload);
    return () => {
      alive = false;
      stopVolumes();
      stopTags();
    };
  }, [load]);

  const volumesByUuid = useMemo(() => new Map(volumes.map((volume) => [volume.uuid, volume])), [volumes]);
  const tagsById = useMemo(() => new Map(tags.map((tag) => [tag.id, tag])), [tags]);
  return { volumes, tags, smartFolders, volumesByUuid, tagsById, favoritesId, loading };
}
