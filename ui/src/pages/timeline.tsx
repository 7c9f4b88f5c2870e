// Timeline page (/timeline): the catalogued items whose modification or creation time falls in
// one local day, week or month, newest first, 120 to a page, narrowed by the shared filters
// panel. Runs the ordinary search with a date window; state lives while the page is shown.
// Page script thread; late answers are dropped by the runner's sequence numbers.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useTranslation } from 'react-i18next';
import { ArrowSquareOut, CaretLeft, CaretRight, ClockCounterClockwise, Copy, Trash } from '@phosphor-icons/react';
import { toast } from 'sonner';
import { AssignTagDialog, type AssignTagTarget } from '@/components/dialogs/assign-tag-dialog';
import { FiltersColumn } from '@/components/filters/filters-column';
import { FiltersPanel } from '@/components/filters/filters-panel';
import { TintedIcon } from '@/components/icons/tinted-icon';
import { CatalogItemBrowser, LIST_COLUMNS, type BrowserItem } from '@/components/items/catalog-item-browser';
import { Button } from '@/components/ui/button';
import { Spinner } from '@/components/ui/logo';
import {
  countSearchFiles, deleteFile, deleteFolder, isDesktopRuntime, listTags, listVolumes, notifyTagsChanged, searchFiles,
} from '@/lib/backend';
import { getBridge } from '@/lib/bridge';
import { joinClassNames } from '@/lib/class-names';
import { failureAsText, failureNotice, sortedByName } from '@/lib/failure-notice';
import { makeSearchFilters, type SearchFilters } from '@/lib/search-filters';
import { hitFolderLink, hitFullPath, hitToBrowserItem, sameHit, visibleHits } from '@/lib/timeline-items';
import { rangeLabel, stepAnchor, todayAnchor, type Granularity, type TimeField } from '@/lib/timeline-period';
import { emptyTimelineState, timelineFooter, TimelineRunner, type TimelineRunState } from '@/lib/timeline-run';
import type { SearchItem, Tag, Volume } from '@/lib/types';
import { addToFavorites } from '@/lib/velmor-tags';
import { useAppStore } from '@/stores/app-store';
import { DeleteConfirm } from './timeline/delete-confirm';
import { ItemMenuHost, menuTarget, type MenuEntry } from './timeline/item-menu';
import { markRowsPainted, markTimelineRequest } from './timeline/latency-marks';
import { TimelineHeader } from './timeline/timeline-header';

/** The form of a new visit and of a reset: files only, everything else empty. */
const initialForm = (): SearchFilters => makeSearchFilters({ itemTypes: ['file'] });

/** The form fields whose change runs page 1 at once; the others wait for the next run. */
const rerunKey = (form: SearchFilters) =>
  [form.volumeUuid, form.itemTypes.join(','), form.modifiedAfter, form.modifiedBefore].join('\u0001');

export default function TimelinePage() {
  const { t } = useTranslation();
  if (!isDesktopRuntime()) {
    return (
      <section data-page="timeline" className="flex h-full items-center justify-center text-sm text-muted-foreground">
        <h1 className="sr-only">{t('timeline.title')}</h1>
        {t('search.desktopRequired')}
      </section>
    );
  }
  return <TimelineView />;
}

function useFilterLists() {
  const { t } = useTranslation();
  const [volumes, setVolumes] = useState<Volume[]>([]);
  const [tags, setTags] = useState<Tag[]>([]);
  const [loading, setLoading] = useState(true);
  useEffect(() => {
    let alive = true;
    Promise.all([listVolumes(), listTags()])
      .then(([nextVolumes, nextTags]) => {
        if (!alive) return;
        setVolumes(sortedByName(nextVolumes));
        setTags(sortedByName(nextTags));
      })
      .catch((failure: unknown) => alive && void toast.error(failureNotice(failure, t('search.loadFiltersKo'))))
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, [t]);
  const volumesByUuid = useMemo(() => new Map(volumes.map((volume) => [volume.uuid, volume])), [volumes]);
  return { volumes, tags, loading, volumesByUuid };
}

function TimelineView() {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const lists = useFilterLists();
  const viewMode = useAppStore((state) => state.viewMode);
  const filtersOpen = useAppStore((state) => state.filtersPanelOpen);
  const showHidden = useAppStore((state) => state.showHiddenFiles);
  const hideSystemFiles = useAppStore((state) => state.hideSystemFilesInSearch);
  const selectedItem = useAppStore((state) => state.selectedItem);
  const setSelectedItem = useAppStore((state) => state.setSelectedItem);

  const [anchor, setAnchor] = useState(() => todayAnchor());
  const [granularity, setGranularity] = useState<Granularity>('day');
  const [timeField, setTimeField] = useState<TimeField>('modified');
  const [form, setForm] = useState<SearchFilters>(initialForm);
  const [run, setRun] = useState<TimelineRunState>(emptyTimelineState);
  const [tagTarget, setTagTarget] = useState<AssignTagTarget | null>(null);
  const [toDelete, setToDelete] = useState<SearchItem | null>(null);
  const [deleting, setDeleting] = useState(false);
  const scrollRef = useRef<HTMLDivElement>(null);

  const runner = useMemo(
    () =>
      new TimelineRunner({
        search: searchFiles,
        count: countSearchFiles,
        onState: setRun,
        onSearchFailed: (failure) => toast.error(failureNotice(failure, t('search.searchKo'))),
        onRunStart: markTimelineRequest,
      }),
    [t],
  );
  useEffect(() => () => runner.invalidate(), [runner]);

  // Runs read the latest period and form, whichever render started them.
  const latest = useRef({ anchor, granularity, timeField, form, hideSystemFiles });
  latest.current = { anchor, granularity, timeField, form, hideSystemFiles };
  const runPage = useCallback(
    (page: number, withForm?: SearchFilters) => {
      const now = latest.current;
      void runner.run(page, { anchor: now.anchor, granularity: now.granularity, timeField: now.timeField },
        withForm ?? now.form, !now.hideSystemFiles);
    },
    [runner],
  );

  const formKey = rerunKey(form);
  useEffect(() => {
    runPage(1);
  }, [runPage, anchor, granularity, timeField, formKey]);

  const reset = () => {
    const fresh = initialForm();
    setForm(fresh);
    // A form whose rerun fields change runs through the effect above; otherwise run here.
    if (rerunKey(fresh) === rerunKey(latest.current.form)) runPage(1, fresh);
  };

  const step = (steps: number) => {
    const moved = stepAnchor(anchor, granularity, steps);
    if (moved) setAnchor(moved);
  };

  const folderLabel = t('common.folder');
  const items = useMemo(
    () => visibleHits(run.results, showHidden).map((hit) => hitToBrowserItem(hit, lists.volumesByUuid.get(hit.volumeUuid), timeField, folderLabel)),
    [run.results, showHidden, lists.volumesByUuid, timeField, folderLabel],
  );
  const itemsByKey = useMemo(() => new Map(items.map((item) => [item.key, item])), [items]);

  useEffect(() => {
    if (!run.loading) markRowsPainted();
  }, [items, run.loading]);
  useEffect(() => {
    scrollRef.current?.scrollTo({ top: 0 });
  }, [run.page, run.results]);

  const fullPathOf = (hit: SearchItem) => hitFullPath(hit, lists.volumesByUuid.get(hit.volumeUuid));
  const select = (item: BrowserItem<SearchItem>) =>
    setSelectedItem({ kind: 'search', search: item.data, fullPath: fullPathOf(item.data) });
  const isSelected = (item: BrowserItem<SearchItem>) =>
    selectedItem?.kind === 'search' && sameHit(selectedItem.search, item.data);
  const open = (item: BrowserItem<SearchItem>) => void navigate(hitFolderLink(item.data));

  const favorite = async (hit: SearchItem) => {
    try {
      await addToFavorites(hit.itemType, hit.id);
      toast.success(t('search.favoritesOk', { name: hit.name }));
    } catch (failure) {
      toast.error(failureNotice(failure, t('search.favoritesKo')));
    }
  };

  const menuOf = (key: string): MenuEntry[][] => {
    const hit = itemsByKey.get(key)?.data;
    if (!hit) return [];
    const catalogued = lists.volumesByUuid.has(hit.volumeUuid);
    const deletable = catalogued && hit.volumeStatus === 'mounted';
    const path = fullPathOf(hit);
    const folder = hit.itemType === 'folder';
    return [
      [
        ...(deletable
          ? [{
            key: 'reveal', label: t('volumeExplorer.revealFinder'), icon: <ArrowSquareOut />,
            run: () => void getBridge()?.opener?.revealItemInDir(path).catch((failure: unknown) => console.error('Cannot reveal item:', failure)),
          }]
          : []),
        {
          key: 'copy', label: t('search.copyPath'), icon: <Copy />,
          run: () => void navigator.clipboard?.writeText(path).catch((failure: unknown) => console.error('Cannot copy path:', failure)),
        },
      ],
      [
        { key: 'tag', label: t('search.addTag'), icon: <TintedIcon name="tag" size={16} />, run: () => setTagTarget({ entityType: hit.itemType, entityId: hit.id, label: hit.name }) },
        { key: 'favorite', label: t('search.addFavorites'), icon: <TintedIcon name="favorite" overlayPreset="yellow" size={16} />, run: () => void favorite(hit) },
      ],
      deletable
        ? [{
          key: 'delete', label: t(folder ? 'volumeExplorer.deleteFolder' : 'volumeExplorer.deleteFile'), icon: <Trash />,
          destructive: true, run: () => setToDelete(hit),
        }]
        : [],
    ];
  };

  const confirmDelete = async () => {
    const hit = toDelete;
    if (!hit) return;
    setToDelete(null);
    setDeleting(true);
    try {
      if (hit.itemType === 'folder') await deleteFolder(hit.volumeUuid, hit.relativePath);
      else await deleteFile(hit.volumeUuid, hit.id);
      runner.removeResults((entry) => !sameHit(entry, hit));
      const current = useAppStore.getState().selectedItem;
      if (current?.kind === 'search' && sameHit(current.search, hit)) setSelectedItem(null);
      toast.success(t(hit.itemType === 'folder' ? 'volumeExplorer.deleteFolderOk' : 'volumeExplorer.deleteFileOk'));
    } catch (failure) {
      toast.error(failureAsText(failure));
    } finally {
      setDeleting(false);
    }
  };

  const footer = timelineFooter(run, items.length);
  let body;
  if (run.loading) {
    body = (
      <div data-slot="timeline-state" data-state="loading" className="flex h-full items-center justify-center gap-2 text-sm text-muted-foreground">
        <Spinner size={18} />
        {t('common.loading')}
      </div>
    );
  } else if (items.length === 0) {
    body = (
      <div data-slot="timeline-state" data-state="none" className="flex h-full flex-col items-center justify-center gap-3 p-8 text-center">
        <ClockCounterClockwise className="size-14 text-muted-foreground/40" weight="duotone" />
        <p className="text-sm text-muted-foreground">{t('search.none')}</p>
      </div>
    );
  } else {
    body = (
      <>
        {viewMode === 'list' && (
          <div
            role="row"
            data-slot="column-header"
            className={joinClassNames(
              LIST_COLUMNS.search,
              'native-section-title sticky top-0 z-[1] items-center gap-3 border-b border-l-2 border-l-transparent bg-card/95 px-4 py-2 backdrop-blur-sm',
            )}
          >
            <span role="columnheader">{t('search.columnName')}</span>
            <span role="columnheader" className="hidden lg:block">{t('search.columnPath')}</span>
            <span role="columnheader" className="text-right">{t('search.columnSize')}</span>
            <span role="columnheader" data-column="time" className="hidden text-right md:block">
              {timeField === 'created' ? t('timeline.created') : t('search.columnModified')}
            </span>
          </div>
        )}
        <ItemMenuHost menuOf={menuOf}>
          <CatalogItemBrowser
            items={items}
            viewMode={viewMode}
            listVariant="search"
            listScrollContainerRef={scrollRef}
            isSelected={isSelected}
            onSelect={select}
            onOpen={open}
            wrapItem={(element, item) => menuTarget(item.key, element)}
          />
        </ItemMenuHost>
      </>
    );
  }

  return (
    <section data-page="timeline" className="flex h-full min-h-0 p-4">
      <FiltersColumn open={filtersOpen} className={filtersOpen ? 'mr-4 transition-[width,opacity,margin]' : 'mr-0 transition-[width,opacity,margin]'}>
        <div className="native-panel h-full overflow-hidden">
          <FiltersPanel
            title={t('timeline.title')}
            subtitle={t('search.advanced')}
            volumes={lists.volumes}
            tags={lists.tags}
            loadingFilters={lists.loading}
            filters={form}
            setFilters={setForm}
            searching={run.loading}
            onSearch={() => runPage(1)}
            onReset={reset}
            searchLabel={t('common.search')}
          />
        </div>
      </FiltersColumn>
      <div className="native-panel flex min-h-0 min-w-0 flex-1 flex-col overflow-hidden">
        <TimelineHeader
          volumes={lists.volumes}
          volumeUuid={form.volumeUuid}
          onVolume={(volumeUuid) => setForm((current) => ({ ...current, volumeUuid }))}
          timeField={timeField}
          onTimeField={setTimeField}
          granularity={granularity}
          onGranularity={setGranularity}
          anchor={anchor}
          onAnchor={setAnchor}
          onStep={step}
          onToday={() => setAnchor(todayAnchor())}
          isToday={anchor === todayAnchor()}
          rangeText={rangeLabel(anchor, granularity, i18n.language)}
        />
        <div
          ref={scrollRef}
          data-slot="timeline-results"
          data-page-number={run.page}
          aria-busy={run.loading || undefined}
          className="min-h-0 flex-1 overflow-auto"
        >
          {body}
        </div>
        <footer data-slot="timeline-footer" className="flex shrink-0 items-center gap-3 border-t px-4 py-2 text-xs text-muted-foreground">
          <span data-slot="footer-stats" className="tabular-nums">
            {t('search.footerStats', { shown: items.length, total: footer.results })}
          </span>
          <div className="ml-auto flex items-center gap-2">
            <Button variant="outline" size="sm" data-action="page-previous" disabled={run.page <= 1} onClick={() => runPage(run.page - 1)}>
              <CaretLeft />
              {t('search.pagePrevious')}
            </Button>
            <span data-slot="page-status" className="tabular-nums">{t('search.pageStatus', { page: run.page, total: footer.pages })}</span>
            <Button variant="outline" size="sm" data-action="page-next" disabled={!run.moreAvailable} onClick={() => runPage(run.page + 1)}>
              {t('search.pageNext')}
              <CaretRight />
            </Button>
          </div>
        </footer>
      </div>
      <AssignTagDialog
        open={tagTarget !== null}
        onOpenChange={(openNow) => !openNow && setTagTarget(null)}
        target={tagTarget}
        onAssigned={notifyTagsChanged}
      />
      <DeleteConfirm
        kind={toDelete?.itemType ?? null}
        name={toDelete?.name ?? ''}
        deleting={deleting}
        onCancel={() => setToDelete(null)}
        onConfirm={() => void confirmDelete()}
      />
    </section>
  );
}
