// Pieces of a catalog volume's row shared by the home list and the add-volume page's disks:
// icon, mounted dot, name with its label chip, file count, size, and the stale badge.
import { useTranslation } from 'react-i18next';
import { VolumeIcon } from '@/components/icons/tinted-icon';
import { formatBytes } from '@/lib/format-bytes';
import type { Volume } from '@/lib/types';
import { formatCount } from '@/sidebar/volume-actions';

export function MountedDot() {
  return (
    <span
      data-slot="mounted-dot"
      aria-hidden="true"
      className="size-1.5 shrink-0 rounded-full bg-emerald-500 shadow-[0_0_6px_rgb(16_185_129/0.8)]"
    />
  );
}

export function VolumeRowName({ volume }: { volume: Volume }) {
  const label = (volume.label ?? '').trim();
  return (
    <div className="flex min-w-0 flex-1 items-center gap-2">
      <VolumeIcon volume={volume} size={28} className="shrink-0" />
      {volume.status === 'mounted' && <MountedDot />}
      <span className="truncate text-sm font-medium">{volume.name}</span>
      {label !== '' && (
        <span data-slot="label-chip" className="max-w-32 shrink-0 truncate rounded-full bg-muted px-2 py-px text-xs text-muted-foreground">
          {label}
        </span>
      )}
    </div>
  );
}

export function VolumeRowCounts({ volume }: { volume: Volume }) {
  const { t } = useTranslation();
  return (
    <>
      <span data-slot="file-count" className="w-32 shrink-0 text-right text-xs text-muted-foreground tabular-nums max-sm:hidden">
        {formatCount(volume.fileCount)} {t('common.file').toLowerCase()}
      </span>
      <span data-slot="total-size" className="w-20 shrink-0 text-right text-xs text-muted-foreground tabular-nums">
        {formatBytes(volume.totalSize)}
      </span>
    </>
  );
}

export function StaleBadge({ className = '' }: { className?: string }) {
  const { t } = useTranslation();
  return (
    <span
      data-slot="stale-badge"
      className={`inline-flex items-center rounded-full bg-amber-400/20 px-2 py-px text-[11px] font-medium whitespace-nowrap text-amber-700 ring-1 ring-amber-500/30 dark:text-amber-300 ${className}`}
    >
      {t('home.staleBadge')}
    </span>
  );
}
