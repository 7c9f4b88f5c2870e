// The home page's data: catalog and connected volumes through one serialised loader, and the
// search-index state polled while the page is shown. Page thread only.
import { useCallback, useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { useTranslation } from 'react-i18next';
import {
  getSearchIndexStatus, isDesktopRuntime, listConnectedVolumes, listVolumes, onVolumesChanged,
} from '@/lib/backend';
import { failureNotice, sortedByName } from '@/lib/failure-notice';
import type { ConnectedVolume, Volume } from '@/lib/types';
import { isOpticalMedia } from '@/overlays/add-and-index-volume';
import { SerialLoader } from './home-logic';

export const SEARCH_INDEX_POLL_MS = 5_000;

export type SearchIndexState = 'ready' | 'not-ready' | null;

export function useHomeData() {
  const { t } = useTranslation();
  const [volumes, setVolumes] = useState<Volume[]>([]);
  const [connected, setConnected] = useState<ConnectedVolume[]>([]);
  const [loading, setLoading] = useState(false);
  const [loadedOnce, setLoadedOnce] = useState(false);
  const [searchIndex, setSearchIndex] = useState<SearchIndexState>(null);
  const mounted = useRef(true);
  const indexSequence = useRef(0);

  const loader = useRef<SerialLoader | null>(null);
  if (loader.current === null) {
    loader.current = new SerialLoader(async (background) => {
      if (!background) setLoading(true);
      try {
        const [volumeList, connectedList] = await Promise.all([listVolumes(), listConnectedVolumes()]);
        if (!mounted.current) return;
        setVolumes(sortedByName(volumeList));
        setConnected(connectedList.filter((disk) => !isOpticalMedia(disk)));
      } catch (failure) {
        if (mounted.current) toast.error(failureNotice(failure, t('volume.loadKo')));
      } finally {
        if (mounted.current) {
          setLoadedOnce(true);
          if (!background) setLoading(false);
        }
      }
    });
  }

  const reload = useCallback((background = true) => {
    if (!isDesktopRuntime()) return;
    void loader.current!.request(background);
  }, []);

  const checkSearchIndex = useCallback(async () => {
    if (!isDesktopRuntime()) return;
    const sequence = ++indexSequence.current;
    let state: SearchIndexState;
    try {
      const status = await getSearchIndexStatus();
      state = status.filesReady && status.foldersReady ? 'ready' : 'not-ready';
    } catch {
      state = null;
    }
    // An answer overtaken by a later check is dropped.
    if (mounted.current && sequence === indexSequence.current) setSearchIndex(state);
  }, []);

  useEffect(() => {
    mounted.current = true;
    reload(false);
    void checkSearchIndex();
    const poll = window.setInterval(() => void checkSearchIndex(), SEARCH_INDEX_POLL_MS);
    const stop = onVolumesChanged(() => {
      reload(true);
      void checkSearchIndex();
    });
    return () => {
      mounted.current = false;
      window.clearInterval(poll);
      stop();
    };
  }, [reload, checkSearchIndex]);

  const drop = useCallback((uuid: string) => setVolumes((list) => list.filter((v) => v.uuid !== uuid)), []);
  const replace = useCallback((saved: Volume) =>
    setVolumes((list) => sortedByName(list.map((v) => (v.uuid === saved.uuid ? saved : v)))), []);

  return { volumes, connected, loading, loadedOnce, searchIndex, reload, drop, replace };
}
