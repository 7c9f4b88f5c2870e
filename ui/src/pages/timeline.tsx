// Timeline page (/timeline): the catalogued items whose modification or creation time falls in
// one local day, week or month, newest first, 120 to a page, narrowed by the shared filters
// panel. Runs the ordinary search with a date window; state lives while the page is shown.
// Page script thread; late answers are dropped by the runner's sequence numbers.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { ClockCounterClockwise } from '@phosphor-icons/react';
import { toast } from 'sonner';
import type { AssignTagTarget } from '@/components/dialogs/assign-tag-dialog';
import { DeleteItemDialog } from '@/components/dialogs/delete-item-dialog';
import type { BrowserItem } from '@/components/items/catalog-item-browser';
import { favorite, ItemTagDialog, itemEntries } from '@/components/menus/item-actions';
import type { MenuGroups } from '@/components/menus/item-menu';
import {
  countSearchFiles, deleteFile, deleteFolder, listTags, listVolumes, searchFiles,
} from '@/lib/backend';
import { failureNotice, sortedByName } from '@/lib/failure-notice';
import { markAction, markRowsPainted, MARK_TIMELINE_REQUEST } from '@/lib/perf-marks';
import { makeSearchFilters, type SearchFilters } from '@/lib/search-filters';
import { sameHit } from '@/lib/search-results';
import { hitToBrowserItem, visibleHits } from '@/lib/timeline-items';
import { rangeLabel, stepAnchor, todayAnchor, type Granularity, type TimeField } from '@/lib/timeline-period';
import { emptyTimelineState, timelineFooter, TimelineRunner, type TimelineRunState } from '@/lib/timeline-run';
import type { SearchItem, Tag, Volume } from '@/lib/types';
import { useCatalogLoad } from '@/hooks/use-catalog-load';
import { useConfirmedDelete } from '@/hooks/use-confirmed-delete';
import { useAppStore } from '@/stores/app-store';
import { DesktopOnly } from './page-notice';
import { BrowseFrame } from './search/browse-frame';
import { ColumnHeader } from './search/column-header';
import { ItemResults } from './search/item-results';
import { PagerFooter } from './search/pager-footer';
import { EmptyState, LoadingState } from './search/result-state';
import { TimelineHeader } from './timeline/timeline-header';
import { selectsHit, useHitBrowsing } from './search/use-hit-browsing';

/** The form of a new visit and of a reset: files only, everything else empty. */
const initialForm = (): SearchFilters => makeSearchFilters({ itemTypes: ['file'] });

/** The form fields whose change runs page 1 at once; the others wait for the next run. */
const rerunKey = (form: SearchFilters) =>
  [form.volumeUuid, form.itemTypes.join(','), form.modifiedAfter, form.modifiedBefore].join('\u0001');

export default function TimelinePage() {
  const { t } = useTranslation();
  return (
    <DesktopOnly page="timeline" heading={t('timeline.title')} notice={t('search.desktopRequired')}>
      <TimelineView />
    </DesktopOnly>
  );
}

/** The volumes and tags of the filters panel, by name; loaded once per visit. */
async function loadFilterLists(): Promise<{ volumes: Volume[]; tags: Tag[] }> {
  const [volumes, tags] = await Promise.all([listVolumes(), listTags()]);
  return { volumes: sortedByName(volumes), tags: sortedByName(tags) };
}

const NO_VOLUMES: Volume[] = [];
const NO_TAGS: Tag[] = [];

function useFilterLists() {
  const { t } = useTranslation();
  const { value, loading } = useCatalogLoad(loadFilterLists, { failureText: t('search.loadFiltersKo') });
  const volumes = value?.volumes ?? NO_VOLUMES;
  const tags = value?.tags ?? NO_TAGS;
  const volumesByUuid = useMemo(() => new Map(volumes.map((volume) => [volume.uuid, volume])), [volumes]);
  return { volumes, tags, loading, volumesByUuid };
}

function TimelineView() {
  const { t, i18n } = useTranslation();
  const lists = useFilterLists();
  const viewMode = useAppStore((state) => state.viewMode);
  const showHidden = useAppStore((state) => state.showHiddenFiles);
  const hideSystemFiles = useAppStore((state) => state.hideSystemFilesInSearch);

  const [anchor, setAnchor] = useState(() => todayAnchor());
  const [granularity, setGranularity] = useState<Granularity>('day');
  const [timeField, setTimeField] = useState<TimeField>('modified');
  const [form, setForm] = useState<SearchFilters>(initialForm);
  const [run, setRun] = useState<TimelineRunState>(emptyTimelineState);
  const [tagTarget, setTagTarget] = useState<AssignTagTarget | null>(null);
  const scrollRef = useRef<HTMLDivElement>(null);

  const runner = useMemo(
    () =>
      new TimelineRunner({
        search: searchFiles,
        count: countSearchFiles,
        onState: setRun,
        onSearchFailed: (failure) => toast.error(failureNotice(failure, t('search.searchKo'))),
        onRunStart: () => markAction(MARK_TIMELINE_REQUEST),
      }),
    [t],
  );
  useEffect(() => () => runner.invalidate(), [runner]);

  const itemDelete = useConfirmedDelete<SearchItem>({
    remove: (hit) => (hit.itemType === 'folder' ? deleteFolder(hit.volumeUuid, hit.relativePath) : deleteFile(hit.volumeUuid, hit.id)),
    selects: selectsHit,
    onDeleted: (hit) => runner.removeResults((entry) => !sameHit(entry, hit)),
    successText: (hit) => t(hit.itemType === 'folder' ? 'volumeExplorer.deleteFolderOk' : 'volumeExplorer.deleteFileOk'),
    closes: 'confirm',
  });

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

  useEffect(() => {
    if (!run.loading) markRowsPainted();
  }, [items, run.loading]);
  useEffect(() => {
    scrollRef.current?.scrollTo({ top: 0 });
  }, [run.page, run.results]);

  const { fullPathOf, select, isSelected, open } = useHitBrowsing(lists.volumesByUuid);

  const menuOf = ({ data: hit }: BrowserItem<SearchItem>): MenuGroups => {
    const catalogued = lists.volumesByUuid.has(hit.volumeUuid);
    const deletable = catalogued && hit.volumeStatus === 'mounted';
    const path = fullPathOf(hit);
    return [
      [...(deletable ? [itemEntries.reveal(t, path)] : []), itemEntries.copy(t, path)],
      [
        itemEntries.tag(t, () => setTagTarget({ entityType: hit.itemType, entityId: hit.id, label: hit.name })),
        itemEntries.favorite(t, () => void favorite(hit.itemType, hit.id, hit.name, t)),
      ],
      deletable ? [itemEntries.delete(t, hit.itemType, () => itemDelete.ask(hit))] : [],
    ];
  };

  const footer = timelineFooter(run, items.length);
  let body;
  if (run.loading) {
    body = <LoadingState slot="timeline-state" state="loading" text={t('common.loading')} />;
  } else if (items.length === 0) {
    const icon = <ClockCounterClockwise className="size-14 text-muted-foreground/40" weight="duotone" />;
    body = <EmptyState slot="timeline-state" state="none" icon={icon} text={t('search.none')} />;
  } else {
    body = (
      <ItemResults
        items={items}
        viewMode={viewMode}
        listVariant="search"
        listFirstColumn="date"
        // Rows come newest first by the period's time field; no header sorts them otherwise.
        header={(layout) => (
          <ColumnHeader
            layout={layout}
            sort={null}
            columns={[
              { column: 'name', label: t('search.columnName') },
              { column: 'path', label: t('search.columnPath') },
              { column: 'size', label: t('search.columnSize') },
              { column: 'date', id: 'time', label: timeField === 'created' ? t('timeline.created') : t('search.columnModified') },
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

  return (
    <BrowseFrame
      page="timeline"
      padded
      filters={{
        title: t('timeline.title'), subtitle: t('search.advanced'), volumes: lists.volumes, tags: lists.tags,
        loadingFilters: lists.loading, filters: form, setFilters: setForm, searching: run.loading,
        onSearch: () => runPage(1), onReset: reset, searchLabel: t('common.search'), showQueryField: true,
      }}
      header={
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
      }
      busy={null}
      scrollRef={scrollRef}
      results={{ 'data-slot': 'timeline-results', 'data-page-number': run.page, 'aria-busy': run.loading || undefined }}
      footer={
        <PagerFooter
          slot="timeline-footer"
          statsText={t('search.footerStats', { shown: items.length, total: footer.results })}
          statusText={t('search.pageStatus', { page: run.page, total: footer.pages })}
          canPrevious={run.page > 1}
          canNext={run.moreAvailable}
          onPrevious={() => runPage(run.page - 1)}
          onNext={() => runPage(run.page + 1)}
        />
      }
      dialogs={
        <>
          <ItemTagDialog target={tagTarget} onClose={() => setTagTarget(null)} />
          <DeleteItemDialog
            kind={itemDelete.pending?.itemType ?? null}
            name={itemDelete.pending?.name ?? ''}
            onCancel={itemDelete.cancel}
            onConfirm={() => void itemDelete.confirm()}
          />
        </>
      }
    >
      {body}
    </BrowseFrame>
  );
}
