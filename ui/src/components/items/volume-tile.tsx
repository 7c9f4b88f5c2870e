// VolumeTile: a catalogued volume as a tile of the home page, with its icon, label badge,
// mounted dot, name and size. Keeps no state; children are laid over the tile.
import type { ComponentProps } from 'react';
import { VolumeIcon } from '@/components/icons/tinted-icon';
import { joinClassNames } from '@/lib/class-names';
import { formatBytes } from '@/lib/format-bytes';
import type { Volume } from '@/lib/types';
import { badgeColors } from './grid-card';

export interface VolumeTileProps extends ComponentProps<'button'> {
  volume: Volume;
  showSize?: boolean;
  iconSize?: number;
  showLabelBadge?: boolean;
}

export function VolumeTile({
  volume, showSize = true, iconSize = 56, showLabelBadge = true, className, children, ...rest
}: VolumeTileProps) {
  const label = (volume.label ?? '').trim();
  const badge = badgeColors(volume.color);
  const mounted = volume.status === 'mounted';
  return (
    <button
      type="button"
      data-slot="volume-tile"
      data-volume={volume.uuid}
      title={volume.name}
      className={joinClassNames(
        'group relative flex w-32 flex-col items-center rounded-[12px] p-4 text-center outline-none',
        'hover:bg-primary/12 focus-visible:ring-[3px] focus-visible:ring-ring/50',
        className,
      )}
      {...rest}
    >
      <div className="relative drop-shadow-[0_10px_8px_rgb(0_0_0/0.2)] transition-transform duration-200 group-hover:-translate-y-2 group-hover:scale-105">
        <VolumeIcon volume={volume} size={iconSize} />
        {showLabelBadge && label !== '' && (
          <span
            data-slot="label-badge"
            className={joinClassNames(
              'absolute -right-5 bottom-0 max-w-24 truncate rounded-full px-2 py-px text-xs font-medium',
              !badge && 'bg-background/60 text-foreground backdrop-blur-sm backdrop-brightness-90',
            )}
            style={badge}
          >
            {label}
          </span>
        )}
      </div>
      <div className="mt-3 flex max-w-full items-center justify-center gap-1.5">
        {mounted && (
          <span
            data-slot="mounted-dot"
            aria-hidden="true"
            className="size-1.5 shrink-0 rounded-full bg-emerald-500 shadow-[0_0_6px_rgb(16_185_129/0.8)]"
          />
        )}
        <span className="max-w-[112px] truncate text-sm font-medium">{volume.name}</span>
      </div>
      {showSize && <div className="mt-0.5 text-xs text-muted-foreground tabular-nums">{formatBytes(volume.totalSize)}</div>}
      {children}
    </button>
  );
}
