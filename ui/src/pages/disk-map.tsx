// Disk map page (/disk-map): where the catalogued space lies, as a rose chart and a table,
// from all volumes down through a volume's folders. Reads only the catalog; its state lives
// while the page is shown. Page script thread; late answers are dropped by sequence number.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useTranslation } from 'react-i18next';
import { CircleNotch } from '@phosphor-icons/react';
import { toast } from 'sonner';
import {
  deleteFile, deleteFolder, getDiskMapSummary, getFolderId, listFolderContents, listVolumes,
} from '@/lib/backend';
import { formatBytes } from '@/lib/format-bytes';
import {
  chartSlices, folderBuckets, pathSegments, volumeBuckets, type DiskMapBucket,
} from '@/lib/disk-map';
import { markAction, markActionUnlessPending, markRowsPainted, MARK_DISK_MAP_REQUEST } from '@/lib/perf-marks';
import type { DiskMapSummary, FileEntry, Volume } from '@/lib/types';
import { DesktopOnly } from './page-notice';
import { DiskMapBreadcrumb } from './disk-map/disk-map-breadcrumb';
import { DiskMapTable } from './disk-map/disk-map-table';
import { RoseChart } from './disk-map/rose-chart';
import { AssignTagDialog, type AssignTagTarget } from '@/components/dialogs/assign-tag-dialog';
import { DeleteItemDialog } from '@/components/dialogs/delete-item-dialog';
import { favorite, itemEntries } from '@/components/menus/item-actions';
import type { MenuGroups } from '@/components/menus/item-menu';
import { failureNotice, sortedByName } from '@/lib/failure-notice';
import { useConfirmedDelete } from '@/hooks/use-confirmed-delete';
import { joinVolumePath, remapRootPath } from '@/lib/volume-paths';
import { volumeDisplayName } from '@/lib/volume-name';

export const FOLDERS_LIMIT = 220;
export const FILES_LIMIT = 1200;
const ALL = 'all';

type ToDelete =
  | { kind: 'file'; file: FileEntry; volumeUuid: string; name: string }
  | { kind: 'folder'; path: string; volumeUuid: string; name: string };

export default function DiskMapPage() {
  const { t } = useTranslation();
  return (
    <DesktopOnly page="disk-map" heading={t('diskMap.title')} notice={t('search.desktopRequired')}>
      <DiskMapView />
    </DesktopOnly>
  );
}

function DiskMapView() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [volumes, setVolumes] = useState<Volume[]>([]);
  const [selected, setSelected] = useState<string>(ALL);
  const [scope, setScope] = useState('.');
  const [summary, setSummary] = useState<DiskMapSummary | null>(null);
  const [files, setFiles] = useState<FileEntry[] | null>(null);
  const [loading, setLoading] = useState(true);
  const [reloads, setReloads] = useState(0);
  const [tagTarget, setTagTarget] = useState<AssignTagTarget | null>(null);
  const loadSeq = useRef(0);

  const inVolume = selected !== ALL;
  const selectedVolume = inVolume ? volumes.find((volume) => volume.uuid === selected) ?? null : null;
  const total = summary?.totalSize ?? 0;
  const mounted = selectedVolume?.status === 'mounted';

  useEffect(() => {
    let active = true;
    listVolumes().then(
      (list) => active && setVolumes(sortedByName(list)),
      (failure) => active && toast.error(failureNotice(failure, t('volume.loadKo'))),
    );
    return () => {
      active = false;
    };
  }, [t]);

  useEffect(() => {
    if (selected === ALL && scope !== '.') {
      setScope('.');
      return;
    }
    const seq = ++loadSeq.current;
    const current = () => seq === loadSeq.current;
    markActionUnlessPending(MARK_DISK_MAP_REQUEST);
    setLoading(true);
    void (async () => {
      try {
        const answer = await getDiskMapSummary({
          volumeUuid: selected === ALL ? undefined : selected,
          scopePath: scope || '.',
          includeMissing: false,
          foldersLimit: FOLDERS_LIMIT,
          extensionsLimit: 0,
          filesLimit: 0,
        });
        let entries: FileEntry[] | null = null;
        if (selected !== ALL) {
          try {
            const page = await listFolderContents(selected, scope, {
              includeMissing: false, includeFolders: false, includeFiles: true, limit: FILES_LIMIT, offset: 0,
            });
            entries = page.files;
          } catch {
            entries = null;
          }
        }
        if (!current()) return;
        setSummary(answer);
        setFiles(entries);
      } catch (failure) {
        if (!current()) return;
        toast.error(failureNotice(failure, t('search.searchKo')));
        setSummary(null);
        setFiles(null);
      } finally {
        if (current()) setLoading(false);
      }
    })();
  }, [selected, scope, reloads, t]);

  const reload = () => setReloads((count) => count + 1);

  const itemDelete = useConfirmedDelete<ToDelete>({
    remove: (target) =>
      target.kind === 'file' ? deleteFile(target.volumeUuid, target.file.id) : deleteFolder(target.volumeUuid, target.path || '.'),
    onDeleted: (target) => {
      if (target.kind === 'file') setFiles((entries) => entries?.filter((entry) => entry.id !== target.file.id) ?? entries);
      reload();
    },
    successText: (target) => t(target.kind === 'file' ? 'volumeExplorer.deleteFileOk' : 'volumeExplorer.deleteFolderOk'),
    closes: 'confirm',
  });

  useEffect(() => {
    if (!loading) markRowsPainted();
  }, [summary, loading]);

  const buckets = useMemo(
    () => (inVolume ? folderBuckets(summary) : volumeBuckets(summary, volumes)),
    [inVolume, summary, volumes],
  );
  const slices = useMemo(() => chartSlices(buckets), [buckets]);

  const drill = useCallback((bucket: DiskMapBucket) => {
    if (!inVolume) {
      if (!bucket.volumeUuid) return;
      markAction(MARK_DISK_MAP_REQUEST);
      setSelected(bucket.volumeUuid);
      setScope('.');
    } else if (bucket.path) {
      markAction(MARK_DISK_MAP_REQUEST);
      setScope(bucket.path);
    }
  }, [inVolume]);

  const fullPath = (relative: string): string | null =>
    selectedVolume ? joinVolumePath(remapRootPath(selectedVolume.rootPath, selectedVolume.mountPoint), relative) : null;

  const folderId = async (path: string): Promise<number | null> => {
    try {
      return await getFolderId(selected, path);
    } catch (failure) {
      console.error('Cannot look up folder:', failure);
      return null;
    }
  };

  const bucketMenu = (bucket: DiskMapBucket): MenuGroups => {
    if (!inVolume) return [[itemEntries.open(t, () => drill(bucket))]];
    const path = bucket.path;
    const full = path ? fullPath(path) : null;
    if (!path || full === null) return [];
    return [
      [
        itemEntries.open(t, () => navigate(`/volume/${selected}?path=${encodeURIComponent(path)}`)),
        itemEntries.reveal(t, full),
        itemEntries.copy(t, full),
      ],
      [
        itemEntries.tag(t, () => void folderId(path).then((id) => id !== null && setTagTarget({ entityType: 'folder', entityId: id, label: bucket.name }))),
        itemEntries.favorite(t, () => void folderId(path).then((id) => (id === null ? undefined : favorite('folder', id, bucket.name, t)))),
      ],
      // Deleting reaches the disk: offered only while the volume is mounted.
      mounted ? [itemEntries.delete(t, 'folder', () => itemDelete.ask({ kind: 'folder', path, volumeUuid: selected, name: bucket.name }))] : [],
    ];
  };

  const fileMenu = (file: FileEntry): MenuGroups => {
    const full = fullPath(file.relativePath);
    return [
      [
        ...(mounted && full ? [itemEntries.reveal(t, full)] : []),
        ...(full ? [itemEntries.copy(t, full)] : []),
      ],
      selectedVolume
        ? [
          itemEntries.tag(t, () => setTagTarget({ entityType: 'file', entityId: file.id, label: file.name })),
          itemEntries.favorite(t, () => void favorite('file', file.id, file.name, t)),
        ]
        : [],
      mounted ? [itemEntries.delete(t, 'file', () => itemDelete.ask({ kind: 'file', file, volumeUuid: selected, name: file.name }))] : [],
    ];
  };

  const volumeName = selectedVolume ? volumeDisplayName(selectedVolume) : t('common.volume');

  return (
    <section data-page="disk-map" className="flex h-full min-h-0 flex-col pt-1">
      <h1 className="sr-only">{t('diskMap.title')}</h1>
      {loading && !summary ? (
        <div data-slot="disk-map-loading" className="flex flex-1 items-center justify-center gap-2 text-sm text-muted-foreground">
          <CircleNotch className="size-5 animate-spin" />
          {t('common.loading')}
        </div>
      ) : (
        <div className="native-panel relative flex min-h-0 flex-1 flex-col">
          <header className="flex min-h-12 shrink-0 flex-wrap items-center justify-between gap-3 border-b px-4 py-2">
            <DiskMapBreadcrumb
              inVolume={inVolume}
              volume={selectedVolume}
              volumeName={volumeName}
              segments={pathSegments(scope)}
              onAll={() => {
                setSelected(ALL);
                setScope('.');
              }}
              onScope={setScope}
            />
            <div data-slot="disk-map-totals" className="flex shrink-0 items-center gap-4 text-sm text-muted-foreground">
              <span>
                {t('diskMap.total')}: <span data-total className="font-semibold text-foreground tabular-nums">{formatBytes(total)}</span>
              </span>
              <span>
                {t('timeline.totalFiles')}: <span data-files className="font-semibold text-foreground tabular-nums">{summary?.totalFiles ?? 0}</span>
              </span>
            </div>
          </header>
          {loading && (
            <div
              data-slot="disk-map-badge"
              className="native-glass pointer-events-none absolute top-16 left-1/2 z-10 flex -translate-x-1/2 items-center gap-2 rounded-full px-3 py-1 text-xs"
            >
              <CircleNotch className="size-3.5 animate-spin" />
              {t('common.loading')}
            </div>
          )}
          <div className="grid min-h-0 flex-1 grid-cols-1 overflow-y-auto lg:grid-cols-[minmax(0,1.2fr)_minmax(320px,0.8fr)]">
            <div className="min-h-[520px] p-4">
              <RoseChart slices={slices} total={total} onSelect={drill} />
            </div>
            <DiskMapTable
              buckets={buckets}
              files={inVolume ? files : null}
              total={total}
              allVolumes={!inVolume}
              volumes={volumes}
              selectedVolume={selectedVolume}
              onDrill={drill}
              bucketMenu={bucketMenu}
              fileMenu={fileMenu}
            />
          </div>
        </div>
      )}

      <AssignTagDialog open={tagTarget !== null} target={tagTarget} onOpenChange={(open) => !open && setTagTarget(null)} />
      <DeleteItemDialog
        kind={itemDelete.pending?.kind ?? null}
        name={itemDelete.pending?.name ?? ''}
        onCancel={itemDelete.cancel}
        onConfirm={() => void itemDelete.confirm()}
      />
    </section>
  );
}
