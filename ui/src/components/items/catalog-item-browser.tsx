// CatalogItemBrowser: the files and folders of a page as a grid of cards or a list of rows.
// Lists of 180 items and more draw only the rows near the visible band of the host's scroll
// container, with spacers keeping the scroll range. Inputs only; it keeps just that band.
import {
  Fragment, useEffect, useState, type CSSProperties, type DragEvent, type KeyboardEvent, type ReactNode,
  type RefObject,
} from 'react';
import { useTranslation } from 'react-i18next';
import { joinClassNames } from '@/lib/class-names';
import { formatBytes } from '@/lib/format-bytes';
import { formatItemDate } from '@/lib/item-display';
import {
  DEFAULT_OVERSCAN, DEFAULT_ROW_ESTIMATE_PX, listWindow, shouldVirtualize, type ListWindow,
} from '@/lib/list-window';
import { useAppStore } from '@/stores/app-store';
import type { BrowserItem } from './browser-item';
import { GridCard } from './grid-card';
import { ItemThumbnail } from './item-thumbnail';

export type { BrowserItem } from './browser-item';
export type ListVariant = 'default' | 'search' | 'volume';

/** Column tracks of the list variants, for hosts that draw matching column headers. */
export const LIST_COLUMNS: Record<Exclude<ListVariant, 'default'>, string> = {
  search: 'grid grid-cols-[minmax(0,1fr)_120px] md:grid-cols-[minmax(0,1fr)_120px_140px] lg:grid-cols-[minmax(0,1fr)_220px_120px_140px]',
  volume: 'grid grid-cols-[minmax(0,1fr)_120px] md:grid-cols-[minmax(0,1fr)_100px_110px]',
};

/** Entry animations run only for short lists. */
const ANIMATE_MAX_ITEMS = 120;

export interface CatalogItemBrowserProps<T> {
  items: BrowserItem<T>[];
  viewMode: 'grid' | 'list';
  listVariant?: ListVariant;
  virtualizeList?: boolean;
  listScrollContainerRef?: RefObject<HTMLElement | null>;
  listItemEstimatePx?: number;
  listOverscan?: number;
  isSelected(item: BrowserItem<T>): boolean;
  onSelect(item: BrowserItem<T>): void;
  onOpen?(item: BrowserItem<T>): void;
  onDragStart?(event: DragEvent<HTMLElement>, item: BrowserItem<T>): void;
  wrapItem?(element: ReactNode, item: BrowserItem<T>, index: number): ReactNode;
}

function entryStyle(index: number, count: number, grid: boolean): CSSProperties | undefined {
  if (count > ANIMATE_MAX_ITEMS) return undefined;
  const staggered = grid ? index < 24 : index < 28;
  const delay = staggered ? index * (grid ? 20 : 14) : 0;
  return {
    animation: grid ? 'velmor-fade-in 200ms ease-out both' : 'velmor-row-in 150ms ease-out both',
    animationDelay: delay ? `${delay}ms` : undefined,
  };
}

interface ItemHandlers<T> {
  onSelect(item: BrowserItem<T>): void;
  onOpen?(item: BrowserItem<T>): void;
  onDragStart?(event: DragEvent<HTMLElement>, item: BrowserItem<T>): void;
}

function itemEvents<T>(item: BrowserItem<T>, handlers: ItemHandlers<T>) {
  const { onSelect, onOpen, onDragStart } = handlers;
  return {
    onClick: () => onSelect(item),
    onDoubleClick: onOpen ? () => onOpen(item) : undefined,
    onKeyDown: (event: KeyboardEvent<HTMLElement>) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        onSelect(item);
      }
    },
    draggable: onDragStart ? true : undefined,
    onDragStart: onDragStart ? (event: DragEvent<HTMLElement>) => onDragStart(event, item) : undefined,
  };
}

/** The band drawn for the host's container; null while the list is drawn whole. */
function useListBand(
  active: boolean, count: number, container: RefObject<HTMLElement | null> | undefined, estimate: number, overscan: number,
): ListWindow | null {
  const [view, setView] = useState<{ top: number; height: number } | null>(null);
  // A passive effect: the host's container ref is attached only after this component's own commit.
  useEffect(() => {
    const element = container?.current;
    if (!active || !element) {
      setView(null);
      return;
    }
    let frame = 0;
    const read = () => {
      frame = 0;
      const next = { top: element.scrollTop, height: element.clientHeight };
      setView((previous) => (previous && previous.top === next.top && previous.height === next.height ? previous : next));
    };
    const schedule = () => {
      if (frame === 0) frame = requestAnimationFrame(read);
    };
    read();
    element.addEventListener('scroll', schedule, { passive: true });
    window.addEventListener('resize', schedule, { passive: true });
    return () => {
      if (frame !== 0) cancelAnimationFrame(frame);
      element.removeEventListener('scroll', schedule);
      window.removeEventListener('resize', schedule);
    };
  }, [active, container]);
  if (!active) return null;
  // Before the container is read (first render) assume the top of a window-high view, so a
  // long list never draws whole even once.
  const assumed = view ?? { top: 0, height: typeof window === 'undefined' ? 0 : window.innerHeight };
  return listWindow(count, assumed.top, assumed.height, estimate, overscan);
}

export function CatalogItemBrowser<T>({
  items, viewMode, listVariant = 'default', virtualizeList = true, listScrollContainerRef,
  listItemEstimatePx = DEFAULT_ROW_ESTIMATE_PX, listOverscan = DEFAULT_OVERSCAN, isSelected, onSelect, onOpen,
  onDragStart, wrapItem,
}: CatalogItemBrowserProps<T>) {
  const hideGridSize = useAppStore((state) => state.hideGridSize);
  const { i18n } = useTranslation();
  const handlers: ItemHandlers<T> = { onSelect, onOpen, onDragStart };
  const virtual = shouldVirtualize(viewMode, virtualizeList, items.length, !!listScrollContainerRef);
  const band = useListBand(virtual, items.length, listScrollContainerRef, listItemEstimatePx, listOverscan);
  const wrap = (element: ReactNode, item: BrowserItem<T>, index: number) => (
    <Fragment key={item.key}>{wrapItem ? wrapItem(element, item, index) : element}</Fragment>
  );

  if (viewMode === 'grid') {
    return (
      <div
        data-slot="item-grid"
        className="grid grid-cols-2 gap-3 p-4 sm:grid-cols-3 md:grid-cols-4 lg:grid-cols-5 xl:grid-cols-6 2xl:grid-cols-7"
      >
        {items.map((item, index) =>
          wrap(
            <div
              data-slot="item-grid-cell"
              className="min-w-0"
              style={{ contentVisibility: 'auto', containIntrinsicSize: '1px 220px', ...entryStyle(index, items.length, true) }}
            >
              <GridCard item={item} showSize={!hideGridSize} isSelected={isSelected(item)} {...itemEvents(item, handlers)} />
            </div>,
            item,
            index,
          ),
        )}
      </div>
    );
  }

  const first = band?.first ?? 0;
  const end = band?.end ?? items.length;
  const shown = band ? items.slice(first, end) : items;
  return (
    <div data-slot="item-list" data-virtualized={band ? 'true' : undefined}>
      {band && band.topSpacerPx > 0 && <div aria-hidden="true" data-slot="list-spacer" style={{ height: band.topSpacerPx }} />}
      {shown.map((item, offset) => {
        const index = first + offset;
        return wrap(
          <ListRow
            item={item}
            variant={listVariant}
            selected={isSelected(item)}
            locale={i18n.language}
            style={entryStyle(index, items.length, false)}
            {...itemEvents(item, handlers)}
          />,
          item,
          index,
        );
      })}
      {band && band.bottomSpacerPx > 0 && (
        <div aria-hidden="true" data-slot="list-spacer" style={{ height: band.bottomSpacerPx }} />
      )}
    </div>
  );
}

interface ListRowProps<T> extends ReturnType<typeof itemEvents<T>> {
  item: BrowserItem<T>;
  variant: ListVariant;
  selected: boolean;
  locale: string;
  style?: CSSProperties;
}

function sizeText(item: BrowserItem, folderLabel: string): string {
  if (item.kind === 'folder') return item.typeLabel ?? folderLabel;
  return formatBytes(item.sizeBytes ?? 0);
}

function ListRow<T>({ item, variant, selected, locale, style, ...events }: ListRowProps<T>) {
  const { t } = useTranslation();
  const size = sizeText(item as BrowserItem, t('common.folder'));
  const date = item.kind === 'file' ? formatItemDate(item.modifiedAt, locale) : '';
  const nameCell = (
    <div className="flex min-w-0 flex-1 items-center gap-3">
      <ItemThumbnail
        kind={item.kind}
        fileName={item.fileName ?? item.name}
        allowPreview={false}
        size={24}
        volumeColor={item.volumeColor}
      />
      <span className="min-w-0 truncate text-sm font-medium" data-slot="item-name">{item.name}</span>
    </div>
  );
  const cell = 'truncate text-sm text-muted-foreground tabular-nums';
  return (
    <div
      role="button"
      tabIndex={0}
      data-slot="item-row"
      data-selected={selected || undefined}
      aria-pressed={selected}
      title={item.name}
      className={joinClassNames(
        'items-center gap-3 border-b border-l-2 border-b-border/60 border-l-transparent px-4 py-2.5 outline-none',
        'hover:bg-primary/6 focus-visible:bg-primary/8',
        selected && 'border-l-primary bg-primary/10 hover:bg-primary/12',
        item.isHidden && 'opacity-50',
        variant === 'default' ? 'flex' : LIST_COLUMNS[variant],
      )}
      style={style}
      {...events}
    >
      {nameCell}
      {variant === 'default' && (
        <>
          {item.secondaryText && (
            <span className={joinClassNames(cell, 'hidden max-w-[240px] md:block')}>{item.secondaryText}</span>
          )}
          <span className={joinClassNames(cell, 'shrink-0')} data-slot="item-size">{size}</span>
          <span className={joinClassNames(cell, 'shrink-0 text-right')} data-slot="item-date">{date}</span>
        </>
      )}
      {variant === 'search' && (
        <>
          <span className={joinClassNames(cell, 'hidden lg:block')}>{item.secondaryText ?? ''}</span>
          <span className={joinClassNames(cell, 'text-right')} data-slot="item-size">{size}</span>
          <span className={joinClassNames(cell, 'hidden text-right md:block')} data-slot="item-date">{date}</span>
        </>
      )}
      {variant === 'volume' && (
        <>
          <span className={joinClassNames(cell, 'text-right')} data-slot="item-size">{size}</span>
          <span className={joinClassNames(cell, 'hidden text-right md:block')} data-slot="item-date">{date}</span>
        </>
      )}
    </div>
  );
}
