// The explorer's listing of one folder: pages of 3,000 folders and files from the core, one
// offset for both lists, the first-load, refresh and load-more states, and only the latest
// load's answer kept (sequence numbers). Page script thread.
import { useCallback, useRef, useState } from 'react';
import { listFolderContents } from '@/lib/backend';
import { failureAsText } from '@/lib/failure-notice';
import { EXPLORER_PAGE_SIZE, listingOptions } from '@/lib/folder-listing';
import type { SearchFilters } from '@/lib/search-filters';
import type { FileEntry, FolderEntry } from '@/lib/types';

export interface ListingState {
  folders: FolderEntry[];
  files: FileEntry[];
  totalFolders: number;
  totalFiles: number;
  hasMoreFolders: boolean;
  hasMoreFiles: boolean;
  nextOffset: number;
  firstLoad: boolean;
  refreshing: boolean;
  loadingMore: boolean;
  error: string | null;
}

const initial: ListingState = {
  folders: [], files: [], totalFolders: 0, totalFiles: 0, hasMoreFolders: false, hasMoreFiles: false, nextOffset: 0,
  firstLoad: true, refreshing: false, loadingMore: false, error: null,
};

export interface ListingInput {
  uuid: string;
  folder: string;
  query: string;
  filters: SearchFilters;
}

export function useFolderListing() {
  const [state, setState] = useState<ListingState>(initial);
  const seq = useRef(0);
  const loadedOnce = useRef(false);
  const current = useRef(state);
  current.current = state;

  const load = useCallback(async (input: ListingInput, offset: number, append: boolean) => {
    const mine = ++seq.current;
    const latest = () => mine === seq.current;
    const hadLoaded = loadedOnce.current;
    setState((s) => ({
      ...s,
      error: null,
      loadingMore: append,
      refreshing: !append && hadLoaded,
      firstLoad: !append && !hadLoaded,
    }));
    try {
      const page = await listFolderContents(input.uuid, input.folder, listingOptions(input.query, input.filters, offset));
      if (!latest()) return;
      loadedOnce.current = true;
      setState((s) => ({
        ...s,
        folders: append ? [...s.folders, ...page.folders] : page.folders,
        files: append ? [...s.files, ...page.files] : page.files,
        hasMoreFolders: page.hasMoreFolders,
        hasMoreFiles: page.hasMoreFiles,
        totalFolders: page.totalFolders,
        totalFiles: page.totalFiles,
        nextOffset: offset + EXPLORER_PAGE_SIZE,
      }));
    } catch (failure) {
      if (!latest()) return;
      const error = failureAsText(failure);
      setState((s) =>
        append && hadLoaded
          ? { ...s, error }
          : { ...s, error, folders: [], files: [], hasMoreFolders: false, hasMoreFiles: false, totalFolders: 0, totalFiles: 0, nextOffset: 0 },
      );
    } finally {
      if (latest()) setState((s) => ({ ...s, firstLoad: false, refreshing: false, loadingMore: false }));
    }
  }, []);

  /** A new folder, text or type choice: forget the loaded state and list from the start. */
  const restart = useCallback((input: ListingInput) => {
    const neverLoaded = !loadedOnce.current;
    loadedOnce.current = false;
    setState((s) => ({
      ...s,
      ...(neverLoaded ? { folders: [], files: [] } : {}),
      refreshing: false, loadingMore: false, nextOffset: 0, hasMoreFolders: false, hasMoreFiles: false, totalFolders: 0, totalFiles: 0,
    }));
    void load(input, 0, false);
  }, [load]);

  const refresh = useCallback((input: ListingInput) => void load(input, 0, false), [load]);

  const loadMore = useCallback((input: ListingInput) => {
    if (current.current.loadingMore) return;
    void load(input, current.current.nextOffset, true);
  }, [load]);

  const removeFolder = useCallback((id: number) => setState((s) => ({ ...s, folders: s.folders.filter((f) => f.id !== id) })), []);
  const removeFile = useCallback((id: number) => setState((s) => ({ ...s, files: s.files.filter((f) => f.id !== id) })), []);

  return { state, restart, refresh, loadMore, removeFolder, removeFile };
}
