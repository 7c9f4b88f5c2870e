// Volume explorer (/volume/:uuid?path=...): one catalogued volume folder by folder, from the
// catalog alone, connected or not. The listing comes in pages of 3,000; the filters panel
// narrows it on the page and sends its criteria to the global search, limited to a volume.
// Page script thread; state starts over for every uuid.
import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { Link, useNavigate, useParams, useSearchParams } from 'react-router';
import { useTranslation } from 'react-i18next';
import type { AssignTagTarget } from '@/components/dialogs/assign-tag-dialog';
import { TintedIcon } from '@/components/icons/tinted-icon';
import type { BrowserItem } from '@/components/items/catalog-item-browser';
import { DeleteFileConfirmDialog } from '@/components/items/delete-file-confirm-dialog';
import { Button } from '@/components/ui/button';
import { Spinner } from '@/components/ui/logo';
import { favorite, ItemTagDialog, itemEntries } from '@/components/menus/item-actions';
import type { MenuGroups } from '@/components/menus/item-menu';
import {
  deleteFile, deleteFolder, getFolderStats, isDesktopRuntime, listTags, listVolumes, onTagsChanged,
  onVolumesChanged,
} from '@/lib/backend';
import { failureAsText, sortedByName } from '@/lib/failure-notice';
import {
  breadcrumbSegments, explorerLink, folderOfAddress, globalSearchLink, listingItems, narrowListing, sortListing, volumeRoot,
  type ExplorerEntry,
} from '@/lib/folder-listing';
import { nextColumnSort, type ColumnSort } from '@/lib/item-sort';
import {
  markAction, markActionUnlessPending, markRowsPainted, MARK_EXPLORER_LOAD_MORE, MARK_EXPLORER_NAVIGATE, MARK_SEARCH_SUBMIT,
} from '@/lib/perf-marks';
import { makeSearchFilters, type SearchFilters } from '@/lib/search-filters';
import { volumeDisplayName } from '@/lib/volume-name';
import type { FileEntry, FolderEntry, FolderStats, Tag, Volume } from '@/lib/types';
import { joinVolumePath } from '@/lib/volume-paths';
import { useConfirmedDelete } from '@/hooks/use-confirmed-delete';
import { useListFilterText } from '@/hooks/use-list-filter-text';
import { useTopBarSubmit } from '@/hooks/use-top-bar-submit';
import { useAppStore } from '@/stores/app-store';
import { DeleteFolderDialog } from './explorer/delete-folder-dialog';
import { ExplorerBreadcrumb } from './explorer/explorer-breadcrumb';
import { PageNotice } from './page-notice';
import { useFolderListing, type ListingInput } from './explorer/use-folder-listing';
import { BreadcrumbHeader, BrowseFrame } from './search/browse-frame';
import { ColumnHeader } from './search/column-header';
import { ItemResults } from './search/item-results';
import { EmptyState, LoadingState } from './search/result-state';

export default function VolumeExplorerPage() {
  const { t } = useTranslation();
  const { uuid = '' } = useParams();
  let notice: string | null = null;
  if (uuid === '') notice = t('volumeExplorer.notSpecified');
  else if (!isDesktopRuntime()) notice = t('volumeExplorer.desktopRequired');
  if (notice !== null) return <PageNotice page="volume-explorer" heading={t('common.volume')}>{notice}</PageNotice>;
  return <ExplorerView key={uuid} uuid={uuid} />;
}

const defaultForm = (uuid: string) => makeSearchFilters({ volumeUuid: uuid });

function ExplorerView({ uuid }: { uuid: string }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const folder = folderOfAddress(params.get('path'));

  const viewMode = useAppStore((state) => state.viewMode);
  const showHidden = useAppStore((state) => state.showHiddenFiles);
  const selectedItem = useAppStore((state) => state.selectedItem);
  const setSelectedItem = useAppStore((state) => state.setSelectedItem);
  const setTopText = useAppStore((state) => state.setCatalogSearchValue);
  const pushNav = useAppStore((state) => state.pushNav);
  const topText = useListFilterText(folder);
  const deferredText = useDeferredValue(topText);
  // A cleared text lists at once, not after the deferred value catches up.
  const listingText = topText === '' ? '' : deferredText;

  const [volume, setVolume] = useState<Volume | null>(null);
  const [volumes, setVolumes] = useState<Volume[]>([]);
  const [tags, setTags] = useState<Tag[]>([]);
  const [loadingTags, setLoadingTags] = useState(true);
  const [pageError, setPageError] = useState<string | null>(null);
  const [form, setForm] = useState<SearchFilters>(() => defaultForm(uuid));
  const [sort, setSort] = useState<ColumnSort>({ key: 'name', direction: 'asc' });
  const [tagTarget, setTagTarget] = useState<AssignTagTarget | null>(null);
  const [folderStats, setFolderStats] = useState<{ folderId: number; stats: FolderStats } | null>(null);
  const scrollRef = useRef<HTMLDivElement>(null);
  const { state: listing, restart, refresh, loadMore, removeFolder, removeFile } = useFolderListing();

  const input: ListingInput = { uuid, folder, query: listingText, filters: form };
  const inputRef = useRef(input);
  inputRef.current = input;

  // The file's dialog stays until its deletion ends; the folder's closes on confirm.
  const fileDelete = useConfirmedDelete<FileEntry>({
    remove: (file) => deleteFile(uuid, file.id),
    selects: (selection, file) => selection.kind === 'file' && selection.file.id === file.id,
    onDeleted: (file) => removeFile(file.id),
    successText: () => t('volumeExplorer.deleteFileOk'),
    closes: 'done',
  });
  const folderDelete = useConfirmedDelete<FolderEntry>({
    remove: (target) => deleteFolder(uuid, target.relativePath),
    selects: (selection, target) => selection.kind === 'folder' && selection.folder.id === target.id,
    onDeleted: (target) => {
      removeFolder(target.id);
      refresh(inputRef.current);
    },
    successText: () => t('volumeExplorer.deleteFolderOk'),
    closes: 'confirm',
  });

  const loadVolume = useCallback(async () => {
    try {
      const list = sortedByName(await listVolumes());
      setVolumes(list);
      setVolume(list.find((entry) => entry.uuid === uuid) ?? null);
    } catch (failure) {
      setPageError(failureAsText(failure));
    }
  }, [uuid]);
  const loadTags = useCallback(async () => {
    setLoadingTags(true);
    try {
      setTags(sortedByName(await listTags()));
    } catch (failure) {
      setPageError(failureAsText(failure));
    } finally {
      setLoadingTags(false);
    }
  }, []);

  useEffect(() => {
    void loadVolume();
    void loadTags();
    const stopVolumes = onVolumesChanged(() => {
      void loadVolume();
      refresh(inputRef.current);
    });
    const stopTags = onTagsChanged(() => void loadTags());
    return () => {
      stopVolumes();
      stopTags();
    };
  }, [loadVolume, loadTags, refresh]);

  // A new folder, text, "missing" flag or type choice lists from the start; a folder opened
  // here is already being listed when its address arrives (see openFolder).
  const typesKey = form.itemTypes.join(',');
  const startedFor = useRef<string | null>(null);
  useEffect(() => {
    const started = startedFor.current === folder;
    startedFor.current = null;
    if (started) return;
    markActionUnlessPending(MARK_EXPLORER_NAVIGATE);
    restart(inputRef.current);
  }, [folder, listingText, form.includeMissing, typesKey, restart]);

  const openFolder = (path: string) => {
    const next = folderOfAddress(path);
    if (next === folder) return; // the folder shown: nothing to open, no history entry
    const target = explorerLink(uuid, path);
    markAction(MARK_EXPLORER_NAVIGATE);
    // The core lists the folder while the page is drawn for its address; the filter typed over
    // this folder is not the new one's.
    startedFor.current = next;
    restart({ ...inputRef.current, folder: next, query: '' });
    // Recorded here with the location's own spelling, so the top bar records no second entry.
    pushNav({ path: target });
    void navigate(target);
  };

  const globalSearch = useCallback(() => {
    const link = globalSearchLink(form, useAppStore.getState().catalogSearchValue, uuid);
    markAction(MARK_SEARCH_SUBMIT);
    void navigate(link === '' ? '/search' : `/search?${link}`);
  }, [form, uuid, navigate]);

  useTopBarSubmit(globalSearch);

  const reset = () => {
    setTopText('');
    setForm(defaultForm(uuid));
  };

  const folderLabel = t('common.folder');
  const items = useMemo(
    () => listingItems(sortListing(narrowListing(listing.folders, listing.files, form, showHidden), sort), volume, folderLabel),
    [listing.folders, listing.files, form, showHidden, sort, volume, folderLabel],
  );

  useEffect(() => {
    if (!listing.firstLoad && !listing.loadingMore) markRowsPainted();
  }, [items, listing.firstLoad, listing.loadingMore]);

  const mounted = volume?.status === 'mounted';
  const root = volume ? volumeRoot(volume) : '';
  const fullPath = (relative: string) => joinVolumePath(root, relative);
  const volumeName = volume ? volumeDisplayName(volume) : '';

  const select = (item: BrowserItem<ExplorerEntry>) => {
    const base = { volumeUuid: uuid, volumeName, volumeStatus: volume?.status ?? '', rootPath: root };
    const entry = item.data;
    if (entry.kind === 'folder') setSelectedItem({ ...base, kind: 'folder', folder: entry.folder, fullPath: fullPath(entry.folder.relativePath) });
    else setSelectedItem({ ...base, kind: 'file', file: entry.file, fullPath: fullPath(entry.file.relativePath) });
  };
  const isSelected = (item: BrowserItem<ExplorerEntry>) => {
    const entry = item.data;
    if (entry.kind === 'folder') return selectedItem?.kind === 'folder' && selectedItem.folder.id === entry.folder.id;
    return selectedItem?.kind === 'file' && selectedItem.file.id === entry.file.id;
  };
  const open = (item: BrowserItem<ExplorerEntry>) => {
    if (item.data.kind === 'folder') openFolder(item.data.folder.relativePath);
  };

  const menuOf = ({ data: entry }: BrowserItem<ExplorerEntry>): MenuGroups => {
    if (!volume) return [];
    const { kind } = entry;
    const item = entry.kind === 'folder' ? entry.folder : entry.file;
    const path = fullPath(item.relativePath);
    let remove: (() => void) | null = null;
    if (mounted && entry.kind === 'file') remove = () => fileDelete.ask(entry.file);
    else if (mounted && entry.kind === 'folder' && item.relativePath !== '.') remove = () => askFolderDelete(entry.folder);
    return [
      [
        ...(kind === 'folder' ? [itemEntries.open(t, () => openFolder(item.relativePath))] : []),
        ...(mounted ? [itemEntries.reveal(t, path)] : []),
        itemEntries.copy(t, path),
      ],
      [
        itemEntries.tag(t, () => setTagTarget({ entityType: kind, entityId: item.id, label: item.name })),
        itemEntries.favorite(t, () => void favorite(kind, item.id, item.name, t)),
      ],
      remove ? [itemEntries.delete(t, kind, remove)] : [],
    ];
  };

  // The statistics are those of the folder last asked about, shown while its dialog is open.
  const statsFor = useRef<number | null>(null);
  const askFolderDelete = (target: FolderEntry) => {
    folderDelete.ask(target);
    setFolderStats(null);
    statsFor.current = target.id;
    getFolderStats(uuid, target.relativePath).then(
      (stats) => statsFor.current === target.id && setFolderStats({ folderId: target.id, stats }),
      (failure) => console.error('Cannot count folder:', failure),
    );
  };
  const pendingFolder = folderDelete.pending;
  const pendingStats = pendingFolder && folderStats?.folderId === pendingFolder.id ? folderStats.stats : null;

  const error = pageError ?? listing.error;
  if (error !== null && volume === null) {
    return (
      <section data-page="volume-explorer" className="flex h-full flex-col items-center justify-center gap-3 p-8 text-center">
        <h1 className="sr-only">{t('common.volume')}</h1>
        <p data-slot="explorer-error" className="max-w-lg text-sm break-words text-destructive">{error}</p>
        <Link to="/" className="text-sm font-medium text-primary underline-offset-4 hover:underline">{t('volumeExplorer.backHome')}</Link>
      </section>
    );
  }

  const showFolders = form.itemTypes.includes('folder');
  const showFiles = form.itemTypes.includes('file');
  const busy = listing.loadingMore || listing.refreshing;
  let content;
  if (listing.firstLoad) {
    content = <LoadingState slot="explorer-state" state="loading" text={t('volumeExplorer.loading')} />;
  } else if (listing.error !== null && items.length === 0) {
    content = <p data-slot="explorer-error" className="p-6 text-sm break-words text-destructive">{listing.error}</p>;
  } else if (items.length === 0) {
    const icon = <TintedIcon name="folder" color={volume?.color?.trim() || undefined} size={72} className="opacity-80" />;
    const text = topText.trim() !== '' ? t('volumeExplorer.noneFiltered') : t('volumeExplorer.emptyFolder');
    content = <EmptyState slot="explorer-state" state="empty" icon={icon} text={text} />;
  } else {
    content = (
      <>
        <ItemResults
          items={items}
          viewMode={viewMode}
          listVariant="volume"
          header={(layout) => (
            <ColumnHeader
              layout={layout}
              sort={sort}
              onSort={(key) => setSort((current) => nextColumnSort(current, key))}
              columns={[
                { column: 'name', label: t('volumeExplorer.columnName'), sortKey: 'name' },
                { column: 'size', label: t('volumeExplorer.columnSize'), sortKey: 'size' },
                { column: 'date', label: t('volumeExplorer.columnModified'), sortKey: 'modified' },
              ]}
            />
          )}
          scrollRef={scrollRef}
          isSelected={isSelected}
          onSelect={select}
          onOpen={open}
          menuOf={menuOf}
        />
        {listing.error !== null && <p data-slot="explorer-error" className="px-4 py-3 text-sm break-words text-destructive">{listing.error}</p>}
        {(listing.hasMoreFolders || listing.hasMoreFiles) && (
          <div className="flex justify-center p-4">
            <Button
              variant="outline"
              disabled={busy}
              data-slot="load-more"
              onClick={() => {
                markAction(MARK_EXPLORER_LOAD_MORE);
                loadMore(inputRef.current);
              }}
            >
              {listing.loadingMore ? <Spinner size={14} /> : null}
              {listing.loadingMore ? t('common.loading') : t('search.loadMore')}
            </Button>
          </div>
        )}
      </>
    );
  }

  return (
    <BrowseFrame
      page="volume-explorer"
      heading={volume?.name ?? t('common.volume')}
      filters={{
        title: t('volumeExplorer.filters'), subtitle: t('search.advanced'), volumes, tags, loadingFilters: loadingTags,
        filters: form, setFilters: setForm, onSearch: globalSearch, onReset: reset,
        searchLabel: t('search.globalButton'),
      }}
      header={
        <BreadcrumbHeader>
          <ExplorerBreadcrumb uuid={uuid} volume={volume} segments={breadcrumbSegments(folder)} onOpen={openFolder} />
        </BreadcrumbHeader>
      }
      busy={listing.refreshing ? t('volumeExplorer.loading') : null}
      scrollRef={scrollRef}
      footer={
        <footer data-slot="explorer-footer" className="shrink-0 border-t px-4 py-2 text-xs text-muted-foreground tabular-nums">
          {t('volumeExplorer.footerStats', {
            folders: showFolders ? listing.totalFolders : 0,
            files: showFiles ? listing.totalFiles : 0,
          })}
        </footer>
      }
      dialogs={
        <>
          <ItemTagDialog target={tagTarget} onClose={() => setTagTarget(null)} />
          <DeleteFileConfirmDialog
            open={fileDelete.pending !== null}
            onOpenChange={(openNow) => !openNow && fileDelete.cancel()}
            fileName={fileDelete.pending?.name ?? ''}
            onConfirm={fileDelete.confirm}
            deleting={fileDelete.deleting}
          />
          <DeleteFolderDialog
            open={pendingFolder !== null}
            name={pendingFolder?.name ?? ''}
            stats={pendingStats}
            onCancel={folderDelete.cancel}
            onConfirm={() => void folderDelete.confirm()}
          />
        </>
      }
    >
      {content}
    </BrowseFrame>
  );
}
