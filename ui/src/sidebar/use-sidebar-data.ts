// The sidebar's three lists (volumes, tags, smart folders) in display order, with their
// loads, stored orders and reloads on the change events. Volume loads are serialised and
// coalesced; a tag or smart-folder answer older than the newest request is dropped.
// Page script thread only.
import { useCallback, useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { t } from '@/i18n';
import {
  ensureFavoritesTag, isDesktopRuntime, listSmartFolders, listTags, listVolumes, onSmartFoldersChanged, onTagsChanged,
  onVolumesChanged,
} from '@/lib/backend';
import { failureNotice } from '@/lib/failure-notice';
import type { SmartFolder, Tag, Volume } from '@/lib/types';
import {
  compareNames, readOrder, SidebarOrder, SMART_FOLDER_ORDER_KEY, TAG_ORDER_KEY, VOLUME_ORDER_KEY, writeOrder,
} from './sidebar-storage';

const byName = <T extends { name: string }>(items: readonly T[]) => [...items].sort((a, b) => compareNames(a.name, b.name));

/** Merges the stored order with what was loaded, writes it back and answers the display order. */
function applyOrder<T extends { name: string }>(
  order: { current: string[] }, key: string, items: readonly T[], idOf: (item: T) => string,
): T[] {
  const sorted = byName(items);
  const merged = SidebarOrder.merge(order.current, sorted.map(idOf));
  order.current = merged;
  writeOrder(key, merged);
  return SidebarOrder.sort(sorted, merged, idOf, (item) => item.name);
}

/** Moves `activeId` to the index `overId` has in the full list (hidden entries included). */
export function moveInOrder(ids: readonly string[], activeId: string, overId: string): string[] | null {
  if (activeId === overId) return null;
  const from = ids.indexOf(activeId);
  const to = ids.indexOf(overId);
  if (from < 0 || to < 0) return null;
  const next = [...ids];
  next.splice(from, 1);
  next.splice(to, 0, activeId);
  return next;
}

const volumeId = (volume: Volume) => volume.uuid;
const numericId = (item: { id: number }) => String(item.id);

export function useSidebarData() {
  const [volumes, setVolumes] = useState<Volume[]>([]);
  const [volumesLoading, setVolumesLoading] = useState(false);
  const [tags, setTags] = useState<Tag[]>([]);
  const [tagsLoading, setTagsLoading] = useState(false);
  const [favoritesId, setFavoritesId] = useState<number | null>(null);
  const [smartFolders, setSmartFolders] = useState<SmartFolder[]>([]);
  const [smartFoldersLoading, setSmartFoldersLoading] = useState(false);

  const volumeOrder = useRef<string[]>([]);
  const tagOrder = useRef<string[]>([]);
  const smartFolderOrder = useRef<string[]>([]);
  const favoritesRef = useRef<number | null>(null);
  const mounted = useRef(true);
  const volumeLoad = useRef({ running: false, again: false, first: true });
  const tagSeq = useRef(0);
  const smartFolderSeq = useRef(0);

  const loadVolumes = useCallback(async () => {
    const state = volumeLoad.current;
    if (state.running) {
      state.again = true;
      return;
    }
    state.running = true;
    let foreground = state.first;
    state.first = false;
    try {
      do {
        state.again = false;
        if (foreground) setVolumesLoading(true);
        try {
          const loaded = await listVolumes();
          if (!mounted.current) return;
          setVolumes(applyOrder(volumeOrder, VOLUME_ORDER_KEY, loaded, volumeId));
        } catch (failure) {
          if (mounted.current) toast.error(failureNotice(failure, t('volume.loadKo')));
        } finally {
          if (foreground && mounted.current) setVolumesLoading(false);
        }
        foreground = false;
      } while (state.again && mounted.current);
    } finally {
      state.running = false;
    }
  }, []);

  const loadTags = useCallback(async () => {
    const seq = ++tagSeq.current;
    setTagsLoading(true);
    try {
      const favorites = await ensureFavoritesTag();
      const loaded = await listTags();
      if (!mounted.current || seq !== tagSeq.current) return;
      favoritesRef.current = favorites.id;
      setFavoritesId(favorites.id);
      const others = loaded.filter((tag) => tag.id !== favorites.id);
      const ordered = applyOrder(tagOrder, TAG_ORDER_KEY, others, numericId);
      const own = loaded.find((tag) => tag.id === favorites.id);
      setTags(own ? [own, ...ordered] : ordered);
    } catch (failure) {
      if (mounted.current && seq === tagSeq.current) toast.error(failureNotice(failure, t('sidebar.loadTagsKo')));
    } finally {
      if (mounted.current && seq === tagSeq.current) setTagsLoading(false);
    }
  }, []);

  const loadSmartFolders = useCallback(async () => {
    const seq = ++smartFolderSeq.current;
    setSmartFoldersLoading(true);
    try {
      const loaded = await listSmartFolders();
      if (!mounted.current || seq !== smartFolderSeq.current) return;
      setSmartFolders(applyOrder(smartFolderOrder, SMART_FOLDER_ORDER_KEY, loaded, numericId));
    } catch (failure) {
      if (mounted.current && seq === smartFolderSeq.current) toast.error(failureNotice(failure, t('smartFolders.loadKo')));
    } finally {
      if (mounted.current && seq === smartFolderSeq.current) setSmartFoldersLoading(false);
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    volumeOrder.current = readOrder(VOLUME_ORDER_KEY);
    tagOrder.current = readOrder(TAG_ORDER_KEY);
    smartFolderOrder.current = readOrder(SMART_FOLDER_ORDER_KEY);
    if (!isDesktopRuntime()) return;
    void loadVolumes();
    void loadTags();
    void loadSmartFolders();
    const stops = [
      onVolumesChanged(() => {
        void loadVolumes();
        void loadTags();
      }),
      onTagsChanged(() => void loadTags()),
      onSmartFoldersChanged(() => void loadSmartFolders()),
    ];
    return () => {
      mounted.current = false;
      for (const stop of stops) stop();
    };
  }, [loadVolumes, loadTags, loadSmartFolders]);

  /** Stores a dragged order; answers whether anything moved. */
  const reorder = useCallback(
    (list: 'volumes' | 'tags' | 'smartFolders', activeId: string, overId: string): boolean => {
      if (list === 'volumes') {
        const next = moveInOrder(volumes.map(volumeId), activeId, overId);
        if (!next) return false;
        volumeOrder.current = next;
        writeOrder(VOLUME_ORDER_KEY, next);
        setVolumes((current) => SidebarOrder.sort(current, next, volumeId, (item) => item.name));
        return true;
      }
      if (list === 'tags') {
        const favorites = favoritesRef.current === null ? null : String(favoritesRef.current);
        if (activeId === favorites || overId === favorites) return false;
        const others = tags.filter((tag) => String(tag.id) !== favorites);
        const next = moveInOrder(others.map(numericId), activeId, overId);
        if (!next) return false;
        tagOrder.current = next;
        writeOrder(TAG_ORDER_KEY, next);
        const own = tags.find((tag) => String(tag.id) === favorites);
        const ordered = SidebarOrder.sort(others, next, numericId, (item) => item.name);
        setTags(own ? [own, ...ordered] : ordered);
        return true;
      }
      const next = moveInOrder(smartFolders.map(numericId), activeId, overId);
      if (!next) return false;
      smartFolderOrder.current = next;
      writeOrder(SMART_FOLDER_ORDER_KEY, next);
      setSmartFolders((current) => SidebarOrder.sort(current, next, numericId, (item) => item.name));
      return true;
    },
    [volumes, tags, smartFolders],
  );

  /** Keeps the favourites id once learned elsewhere (opening Favorites). */
  const rememberFavorites = useCallback((id: number) => {
    favoritesRef.current = id;
    setFavoritesId(id);
  }, []);

  return {
    volumes, setVolumes, volumesLoading, loadVolumes,
    tags, setTags, tagsLoading, favoritesId, rememberFavorites,
    smartFolders, setSmartFolders, smartFoldersLoading,
    reorder,
  };
}
