// The disk map's table: every bucket (a button that drills down), then the scope folder's
// files, largest first, each row with its right-click menu. Page script thread.
import { Fragment, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { ArrowSquareOut, Copy, FolderOpen, Tag, Trash } from '@phosphor-icons/react';
import {
  ContextMenu, ContextMenuContent, ContextMenuItem, ContextMenuSeparator, ContextMenuTrigger,
} from '@/components/ui/menu';
import { formatBytes } from '@/lib/format-bytes';
import { sharePercent, type DiskMapBucket } from '@/lib/disk-map';
import type { FileEntry, Volume } from '@/lib/types';
import { TintedIcon, VolumeIcon } from '@/components/icons/tinted-icon';
import { ItemThumbnail } from '@/components/items/item-thumbnail';

const FILE_TINT = '#64748b';
const ROW_GRID = 'grid grid-cols-[minmax(0,1fr)_4.5rem_5rem_3.5rem] items-center gap-3 px-3';

export interface MenuEntry {
  key: string;
  label: string;
  icon?: ReactNode;
  destructive?: boolean;
  run(): void;
}

/** Menu groups; empty groups are dropped and separators stand only between the rest. */
export type MenuGroups = MenuEntry[][];

function RowMenu({ groups, children }: { groups: MenuGroups; children: ReactNode }) {
  const shown = groups.filter((group) => group.length > 0);
  if (shown.length === 0) return <>{children}</>;
  return (
    <ContextMenu>
      <ContextMenuTrigger asChild>{children}</ContextMenuTrigger>
      <ContextMenuContent className="min-w-48">
        {shown.map((group, index) => (
          <Fragment key={group[0].key}>
            {index > 0 && <ContextMenuSeparator />}
            {group.map((entry) => (
              <ContextMenuItem
                key={entry.key}
                data-menu={entry.key}
                variant={entry.destructive ? 'destructive' : 'default'}
                onSelect={() => entry.run()}
              >
                {entry.icon}
                {entry.label}
              </ContextMenuItem>
            ))}
          </Fragment>
        ))}
      </ContextMenuContent>
    </ContextMenu>
  );
}

export const menuIcons = {
  open: <FolderOpen weight="duotone" />,
  reveal: <ArrowSquareOut weight="duotone" />,
  copy: <Copy weight="duotone" />,
  tag: <Tag weight="duotone" />,
  favorite: <TintedIcon name="favorite" overlayPreset="yellow" size={16} />,
  delete: <Trash weight="duotone" />,
};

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
      <div className="max-h-[620px] overflow-y-auto py-1">
        {empty && <div className="px-3 py-8 text-center text-sm text-muted-foreground">{t('search.none')}</div>}
        {buckets.map((bucket) => (
          <RowMenu key={`b:${bucket.key}`} groups={bucketMenu(bucket)}>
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
          </RowMenu>
        ))}
        {sortedFiles.map((file) => (
          <RowMenu key={`f:${file.id}`} groups={fileMenu(file)}>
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
          </RowMenu>
        ))}
      </div>
    </div>
  );
}
