// GridCard: one file or folder as a tile of the item grid, with its picture or thumbnail, the
// extension badge and the size line. Keeps no state; the host gives handlers and selection.
import type { ComponentProps } from 'react';
import { formatBytes } from '@/lib/format-bytes';
import { joinClassNames } from '@/lib/class-names';
import { contrastTextColor } from '@/lib/colors';
import { fileBaseName, fileExtension } from '@/lib/item-display';
import type { BrowserItem } from './browser-item';
import { ItemThumbnail } from './item-thumbnail';

export interface GridCardProps<T = unknown> extends Omit<ComponentProps<'div'>, 'children'> {
  item: BrowserItem<T>;
  showSize?: boolean;
  iconSize?: number;
  enablePreview?: boolean;
  isSelected?: boolean;
}

/** Fill and text of a badge in a volume's colour; undefined for the neutral badge. */
export function badgeColors(volumeColor: string | null | undefined) {
  const color = (volumeColor ?? '').trim();
  if (color === '') return undefined;
  return { backgroundColor: color, color: contrastTextColor(color) === 'white' ? '#fff' : '#000' };
}

export function GridCard<T>({
  item, showSize = true, iconSize = 44, enablePreview = true, isSelected = false, className, ...rest
}: GridCardProps<T>) {
  const isFile = item.kind === 'file';
  const fileName = item.fileName ?? item.name;
  const extension = isFile ? fileExtension(fileName) : '';
  const title = isFile ? fileBaseName(fileName) : item.name;
  const badge = badgeColors(item.volumeColor);
  const sizeLine = isFile ? formatBytes(item.sizeBytes ?? 0) : (item.sizeBytes ?? 0) > 0 ? formatBytes(item.sizeBytes!) : null;

  return (
    <div
      role="button"
      tabIndex={0}
      data-slot="grid-card"
      data-selected={isSelected || undefined}
      aria-pressed={isSelected}
      title={item.name}
      className={joinClassNames(
        'group flex w-full min-w-0 flex-col items-center rounded-[12px] border border-transparent p-4 text-center outline-none',
        'hover:bg-primary/12 focus-visible:ring-[3px] focus-visible:ring-ring/50',
        isSelected && 'border-primary/55 bg-primary/10 hover:bg-primary/12',
        item.isHidden && 'opacity-50',
        className,
      )}
      {...rest}
    >
      <div className="relative drop-shadow-[0_10px_8px_rgb(0_0_0/0.2)] transition-transform duration-200 group-hover:-translate-y-1">
        <ItemThumbnail
          kind={item.kind}
          fileName={fileName}
          previewPath={isFile ? item.previewPath : undefined}
          allowPreview={enablePreview}
          size={iconSize}
          volumeColor={item.volumeColor}
        />
        {extension !== '' && (
          <span
            data-slot="extension-badge"
            className={joinClassNames(
              'absolute -bottom-1 -left-2 max-w-[calc(100%+8px)] truncate rounded-full px-1.5 py-px text-[10px] leading-tight font-semibold uppercase',
              !badge && 'bg-muted-foreground/55 text-white backdrop-blur-sm backdrop-brightness-75',
            )}
            style={badge}
          >
            {extension}
          </span>
        )}
      </div>
      <div className="mt-3 w-full truncate text-sm font-medium" data-slot="grid-card-title">
        {title}
      </div>
      {showSize && sizeLine !== null && (
        <div className="mt-0.5 text-xs text-muted-foreground tabular-nums" data-slot="grid-card-size">
          {sizeLine}
        </div>
      )}
    </div>
  );
}
