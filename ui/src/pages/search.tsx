// Search page (/search): the global search over every catalogued volume. The address holds the
// whole search; the page reads it, asks the core for pages of 100 hits (and the total beside),
// and shows them in the item browser, narrowed live by the top bar's text. Page script thread;
// late answers are dropped by the runner's sequence numbers.
import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { useTranslation } from 'react-i18next';
import { MagnifyingGlass } from '@phosphor-icons/react';
import { toast } from 'sonner';
import type { AssignTagTarget } from '@/components/dialogs/assign-tag-dialog';
import type { BrowserItem } from '@/components/items/catalog-item-browser';
import { DeleteFileConfirmDialog } from '@/components/items/delete-file-confirm-dialog';
import { favorite, ItemTagDialog, itemEntries, menuIcons } from '@/components/menus/item-actions';
import type { MenuGroups } from '@/components/menus/item-menu';
import { countSearchFiles, deleteFile, searchFiles } from '@/lib/backend';
import { nextColumnSort, type ColumnKey } from '@/lib/item-sort';
import { markAction, markActionUnlessPending, markRowsPainted, MARK_SEARCH_FILTER, MARK_SEARCH_SUBMIT } from '@/lib/perf-marks';
import { defaultSearchPageFilters, hasSearchCriteria, parseSearchAddress, searchAddressOf } from '@/lib/search-address';
import { filtersToSearchRequest, isCountAllowed, type SearchFilters } from '@/lib/search-filters';
import {
  columnSortOf, filterHits, hitFolderLink, hitToBrowserItem, pagingOf, sameHit, SEARCH_PAGE_SIZE,
} from '@/lib/search-results';
import { emptySearchRunState, SearchRunner, type SearchRunState } from '@/lib/search-run';
import type { SearchItem } from '@/lib/types';
import { useConfirmedDelete } from '@/hooks/use-confirmed-delete';
import { useTopBarSubmit } from '@/hooks/use-top-bar-submit';
import { useAppStore } from '@/stores/app-store';
import { DesktopOnly } from './page-notice';
import { BreadcrumbHeader, BrowseFrame } from './search/browse-frame';
import { ColumnHeader } from './search/column-header';
import { ItemResults } from './search/item-results';
import { PagerFooter } from './search/pager-footer';
import { EmptyState, LoadingState } from './search/result-state';
import { SearchBreadcrumb } from './search/search-breadcrumb';
import { useFilterLists } from './search/use-filter-lists';
import { selectsHit, useHitBrowsing } from './search/use-hit-browsing';

export default function SearchPage() {
  const { t } = useTranslation();
  return (
    <DesktopOnly page="search" heading={t('search.title')} notice={t('search.desktopRequired')}>
      <SearchView />
    </DesktopOnly>
  );
}

const queryOf = (search: string) => (search.startsWith('?') ? search.slice(1) : search);

function SearchView() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const location = useLocation();
  const address = queryOf(location.search);
  const lists = useFilterLists();

  const viewMode = useAppStore((state) => state.viewMode);
  const showHidden = useAppStore((state) => state.showHiddenFiles);
  const hideSystemFiles = useAppStore((state) => state.hideSystemFilesInSearch);
  const topText = useAppStore((state) => state.catalogSearchValue);
  const setTopText = useAppStore((state) => state.setCatalogSearchValue);
  const deferredText = useDeferredValue(topText);

  const parsed = useMemo(() => parseSearchAddress(address), [address]);
  const [edited, setEdited] = useState<SearchFilters>(() => parsed.filters);
  const [applied, setApplied] = useState<SearchFilters>(() => parsed.filters);
  const [run, setRun] = useState<SearchRunState>(emptySearchRunState);
  const [pages, setPages] = useState<Record<string, number>>({});
  const [tagTarget, setTagTarget] = useState<AssignTagTarget | null>(null);
  const scrollRef = useRef<HTMLDivElement>(null);

  const runner = useMemo(
    () =>
      new SearchRunner({
        search: searchFiles,
        count: countSearchFiles,
        timeoutText: t('search.timeout'),
        failureFallback: t('search.searchKo'),
        onState: setRun,
        onError: (text) => toast.error(text),
      }),
    [t],
  );
  useEffect(() => () => void runner.invalidate(), [runner]);

  const fileDelete = useConfirmedDelete<SearchItem>({
    remove: (hit) => deleteFile(hit.volumeUuid, hit.id),
    selects: selectsHit,
    onDeleted: (hit) => runner.removeHit((entry) => !sameHit(entry, hit)),
    successText: () => t('volumeExplorer.deleteFileOk'),
    closes: 'done',
  });

  const viewKey = `${address}\u0001${deferredText}\u0001${showHidden ? 1 : 0}`;
  const viewKeyRef = useRef(viewKey);
  viewKeyRef.current = viewKey;
  const setPage = useCallback((key: string, page: number) => setPages((map) => ({ ...map, [key]: page })), []);

  const startSearch = useCallback(
    (form: SearchFilters, append = false, offset = 0) => {
      if (!append) setPage(viewKeyRef.current, 1);
      const request = hasSearchCriteria(form)
        ? filtersToSearchRequest(form, { host: 'search', includeSystemFiles: !hideSystemFiles, includeTaggedFolderDescendants: false })
        : null;
      return runner.run({ request, countAllowed: isCountAllowed(form), append, offset });
    },
    [runner, hideSystemFiles, setPage],
  );
  const startRef = useRef(startSearch);
  startRef.current = startSearch;

  // The address is read on first display and whenever its query string changes, and only then.
  // A search submitted here already runs when its address arrives (see submit).
  const addressQuery = useRef<string | null>(null);
  const startedFor = useRef<string | null>(null);
  // The address last navigated to: the router draws a new one later, so two quick Enters
  // compared with the drawn address would both add a history entry.
  const navigatedTo = useRef(address);
  useEffect(() => {
    navigatedTo.current = address;
    const form = parseSearchAddress(address).filters;
    addressQuery.current = form.query;
    setEdited(form);
    setApplied(form);
    setTopText(form.query);
    const started = startedFor.current === address;
    startedFor.current = null;
    if (started) return;
    markActionUnlessPending(MARK_SEARCH_SUBMIT);
    void startRef.current(form);
  }, [address, setTopText]);

  // Typing narrows the loaded hits (the benchmark's local-filter latency starts here).
  const lastText = useRef(topText);
  useEffect(() => {
    if (lastText.current === topText) return;
    lastText.current = topText;
    if (topText !== addressQuery.current) markAction(MARK_SEARCH_FILTER);
  }, [topText]);

  const submit = useCallback(() => {
    const submitted = { ...edited, query: useAppStore.getState().catalogSearchValue.trim() };
    const next = searchAddressOf(submitted);
    markAction(MARK_SEARCH_SUBMIT);
    if (next === navigatedTo.current) {
      setApplied(submitted);
      void startRef.current(submitted);
      return;
    }
    navigatedTo.current = next;
    // The core starts on the new address's search at once and its hits show as they come, not
    // after the page has been drawn for the new address: that drawing runs while the core works.
    const form = parseSearchAddress(next).filters;
    startedFor.current = next;
    setApplied(form);
    void startRef.current(form);
    void navigate(next === '' ? '/search' : `/search?${next}`);
  }, [edited, navigate]);

  useTopBarSubmit(submit);

  const reset = () => {
    setTopText('');
    setEdited(defaultSearchPageFilters());
    setApplied(defaultSearchPageFilters());
    runner.clear();
    navigatedTo.current = '';
    void navigate('/search', { replace: true });
  };

  // A header's click sorts the whole result in the core: its pages come in that order.
  const sort = columnSortOf(applied);
  const sortByColumn = (key: ColumnKey) => {
    const next = nextColumnSort(sort, key);
    const form = { ...applied, sortBy: next.key, sortDirection: next.direction };
    setApplied(form);
    setEdited((current) => ({ ...current, sortBy: next.key, sortDirection: next.direction }));
    void startSearch(form);
  };

  const shown = useMemo(() => filterHits(run.hits, deferredText, showHidden), [run.hits, deferredText, showHidden]);
  const paging = pagingOf({
    shownCount: shown.length, total: run.total, counting: run.counting, moreAvailable: run.moreAvailable,
    searching: run.searching, page: pages[viewKey] ?? 1,
  });
  const screen = useMemo(() => shown.slice(paging.first, paging.first + SEARCH_PAGE_SIZE), [shown, paging.first]);
  const folderLabel = t('common.folder');
  const items = useMemo(
    () => screen.map((hit) => hitToBrowserItem(hit, lists.volumesByUuid.get(hit.volumeUuid), folderLabel)),
    [screen, lists.volumesByUuid, folderLabel],
  );

  // Rows of a search with criteria only: the start hint is no answer.
  const answered = !run.searching && hasSearchCriteria(applied);
  useEffect(() => {
    if (answered) markRowsPainted();
  }, [items, answered]);

  const next = async () => {
    const key = viewKey;
    if (paging.page < paging.localPageCount) {
      setPage(key, paging.page + 1);
      return;
    }
    if (!run.moreAvailable || run.searching) return;
    const received = await startSearch(applied, true, run.hits.length);
    if (received > 0) setPage(key, paging.page + 1);
  };
  const previous = () => setPage(viewKey, Math.max(1, paging.page - 1));
  useEffect(() => {
    scrollRef.current?.scrollTo({ top: 0 });
  }, [paging.page]);

  const { fullPathOf, select, isSelected, open } = useHitBrowsing(lists.volumesByUuid);

  const menuOf = ({ data: hit }: BrowserItem<SearchItem>): MenuGroups => {
    const mounted = hit.volumeStatus === 'mounted';
    const entityType = hit.itemType === 'folder' ? 'folder' : 'file';
    const path = fullPathOf(hit);
    return [
      [
        { key: 'go', label: t('search.goToFolder'), icon: menuIcons.open, run: () => void navigate(hitFolderLink(hit)) },
        ...(mounted ? [itemEntries.reveal(t, path)] : []),
      ],
      [
        itemEntries.tag(t, () => setTagTarget({ entityType, entityId: hit.id, label: hit.name })),
        itemEntries.favorite(t, () => void favorite(entityType, hit.id, hit.name, t)),
      ],
      [itemEntries.copy(t, path)],
      entityType === 'file' && mounted ? [itemEntries.delete(t, 'file', () => fileDelete.ask(hit))] : [],
    ];
  };

  const criteria = hasSearchCriteria(applied);
  const localText = deferredText.trim() !== '';
  let body;
  if (!criteria) {
    body = <NoHits state="start" text={t('search.startHint')} />;
  } else if (shown.length === 0 && run.searching) {
    body = <LoadingState slot="search-state" state="running" text={t('search.running')} />;
  } else if (shown.length === 0) {
    body = localText && run.hits.length > 0
      ? <NoHits state="none-filtered" text={t('search.noneFiltered')} />
      : <NoHits state="none" text={t('search.none')} />;
  } else {
    body = (
      <ItemResults
        items={items}
        viewMode={viewMode}
        listVariant="search"
        header={(layout) => (
          <ColumnHeader
            layout={layout}
            sort={sort}
            onSort={sortByColumn}
            columns={[
              { column: 'name', label: t('search.columnName'), sortKey: 'name' },
              { column: 'path', label: t('search.columnPath') },
              { column: 'size', label: t('search.columnSize'), sortKey: 'size' },
              { column: 'date', label: t('search.columnModified'), sortKey: 'modified' },
            ]}
          />
        )}
        scrollRef={scrollRef}
        isSelected={isSelected}
        onSelect={select}
        onOpen={open}
        menuOf={menuOf}
      />
    );
  }
  const showFooter = criteria && shown.length > 0;

  return (
    <BrowseFrame
      page="search"
      heading={t('search.title')}
      // The panel hides its query field; the top bar's text is the form's query when it is
      // submitted, so typing does not redraw the panel.
      filters={{
        title: t('search.lab'), subtitle: t('search.advanced'), volumes: lists.volumes, tags: lists.tags,
        loadingFilters: lists.loading, filters: edited, setFilters: setEdited, searching: run.searching,
        onSearch: submit, onReset: reset, searchLabel: t('search.globalButton'),
      }}
      header={
        <BreadcrumbHeader>
          <SearchBreadcrumb applied={applied} smartFolderId={parsed.smartFolderId} smartGroupId={parsed.smartGroupId} lists={lists} />
        </BreadcrumbHeader>
      }
      busy={run.searching && shown.length > 0 ? t('search.running') : null}
      scrollRef={scrollRef}
      footer={
        showFooter && (
          <PagerFooter
            slot="search-footer"
            statsText={t('search.footerStats', { shown: screen.length, total: paging.resultsText })}
            statusText={t('search.pageStatus', { page: paging.page, total: paging.pagesText })}
            canPrevious={paging.canPrevious}
            canNext={paging.canNext}
            onPrevious={previous}
            onNext={() => void next()}
          />
        )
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
        </>
      }
    >
      {body}
    </BrowseFrame>
  );
}

function NoHits({ state, text }: { state: string; text: string }) {
  const icon = <MagnifyingGlass className="size-14 text-muted-foreground/40" weight="duotone" />;
  return <EmptyState slot="search-state" state={state} icon={icon} text={text} />;
}
