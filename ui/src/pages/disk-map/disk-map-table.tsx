// The disk map's table: every bucket (a button that drills down), then the scope folder's
// files, largest first, with one right-click menu for the rows. Page script thread.
import { useTranslation } from 'react-i18next';
import { ItemMenuHost, menuTarget, type MenuGroups } from '@/components/menus/item-menu';
import { formatBytes } from '@/lib/format-bytes';
import { sharePercent, type DiskMapBucket } from '@/lib/disk-map';
import type { FileEntry, Volume } from '@/lib/types';
import { VolumeIcon } from '@/components/icons/tinted-icon';
import { ItemThumbnail } from '@/components/items/item-thumbnail';

const FILE_TINT = '#64748b';
const ROW_GRID = 'grid grid-cols-[minmax(0,1fr)_4.5rem_5rem_3.5rem] items-center gap-3 px-3';

export function DiskMapTable({
  buckets, files, total, allVolumes, volumes, selectedVolume, onDrill, bucketMenu, fileMenu,
}: {
  buckets: readonly DiskMapBucket[];
  files: readonly FileEntry[] | null;
  total: number;
  allVolumes: boolean;
  volumes: readonly Volume[];
  selectedVolume: Volume | null;
  onDrill(bucket: DiskMapBucket): void;
  bucketMenu(bucket: DiskMapBucket): MenuGroups;
  fileMenu(file: FileEntry): MenuGroups;
}) {
  const { t } = useTranslation();
  const sortedFiles = files ? [...files].sort((a, b) => b.sizeBytes - a.sizeBytes) : [];
  const empty = buckets.length === 0 && sortedFiles.length === 0;

  // One menu for the table; its targets are keyed by kind and key.
  const menuOf = (key: string): MenuGroups => {
    if (key.startsWith('b:')) {
      const bucket = buckets.find((candidate) => candidate.key === key.slice(2));
      return bucket ? bucketMenu(bucket) : [];
    }
    const file = sortedFiles.find((candidate) => `f:${candidate.id}` === key);
    return file ? fileMenu(file) : [];
  };

  const bucketIcon = (bucket: DiskMapBucket) => {
    if (!allVolumes) return <ItemThumbnail kind="folder" fileName={bucket.name} allowPreview={false} volumeColor={selectedVolume?.color} size={18} />;
    const volume = volumes.find((candidate) => candidate.uuid === bucket.volumeUuid);
    return <VolumeIcon volume={volume ?? { storageType: 'other', color: bucket.color, status: '' }} size={18} />;
  };

  return (
    <div data-slot="disk-map-table" className="ui-subsection m-4 flex min-h-0 flex-col self-start overflow-hidden rounded-2xl">
      <div className={`${ROW_GRID} native-section-title h-9 shrink-0 border-b`}>
        <span>{t('search.columnName')}</span>
        <span className="text-right">{t('timeline.totalFiles')}</span>
        <span className="text-right">{t('search.columnSize')}</span>
        <span className="text-right">%</span>
      </div>
      <ItemMenuHost menuOf={menuOf} entryAttribute="data-menu">
        <div className="max-h-[620px] overflow-y-auto py-1">
          {empty && <div className="px-3 py-8 text-center text-sm text-muted-foreground">{t('search.none')}</div>}
          {buckets.map((bucket) =>
            menuTarget(`b:${bucket.key}`, (
              <button
                type="button"
                data-row="bucket"
                data-key={bucket.key}
                className={`${ROW_GRID} hover-accent h-9 w-full rounded-lg text-left text-sm`}
                onClick={() => onDrill(bucket)}
              >
                <span className="flex min-w-0 items-center gap-2">
                  <span className="size-2.5 shrink-0 rounded-full" style={{ background: bucket.color }} />
                  {bucketIcon(bucket)}
                  <span className="truncate font-medium">{bucket.name}</span>
                </span>
                <span className="text-right tabular-nums text-muted-foreground">{bucket.fileCount}</span>
                <span className="text-right tabular-nums">{formatBytes(bucket.sizeBytes)}</span>
                <span className="text-right tabular-nums text-muted-foreground">{sharePercent(bucket.sizeBytes, total)}</span>
              </button>
            )),
          )}
          {sortedFiles.map((file) =>
            menuTarget(`f:${file.id}`, (
              <div data-row="file" data-key={file.relativePath} className={`${ROW_GRID} h-9 text-sm`}>
                <span className="flex min-w-0 items-center gap-2">
                  <span className="size-2.5 shrink-0" />
                  <ItemThumbnail kind="file" fileName={file.name} allowPreview={false} volumeColor={FILE_TINT} size={18} />
                  <span className="truncate">{file.name}</span>
                </span>
                <span className="text-right text-muted-foreground">—</span>
                <span className="text-right tabular-nums">{formatBytes(file.sizeBytes)}</span>
                <span className="text-right tabular-nums text-muted-foreground">{sharePercent(file.sizeBytes, total)}</span>
              </div>
            )),
          )}
        </div>
      </ItemMenuHost>
    </div>
  );
}
