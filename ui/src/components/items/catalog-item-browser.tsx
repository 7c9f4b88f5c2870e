// CatalogItemBrowser: the files and folders of a page as a grid of cards or a list of rows.
// Lists of 180 items and more draw only the rows near the visible band of the host's scroll
// container, with spacers keeping the scroll range. Its columns follow its own width. Inputs
// only; it keeps just that band and its width.
import {
  Fragment, memo, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties, type DragEvent,
  type KeyboardEvent, type ReactNode, type RefObject,
} from 'react';
import { flushSync } from 'react-dom';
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
import { gridColumnCount, listLayout, useElementWidth, type ListColumn, type ListLayout } from './list-layout';

export type { BrowserItem } from './browser-item';
export type { ListColumn, ListLayout } from './list-layout';
export type ListVariant = 'default' | 'search' | 'volume';

/** The secondary text of the "default" rows shows from this list width on. */
const DEFAULT_SECONDARY_MIN_PX = 560;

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
  /** The host's column header over the rows (list view), drawn on the columns chosen for the list's width. */
  listHeader?(layout: ListLayout): ReactNode;
  /** The optional list column kept longest as the list narrows ("size" unless given). */
  listFirstColumn?: ListColumn;
}

// One style object per delay, so memoised rows see the same style from render to render.
const entryStyles = new Map<string, CSSProperties>();

function entryStyle(index: number, count: number, grid: boolean): CSSProperties | undefined {
  if (count > ANIMATE_MAX_ITEMS) return undefined;
  const staggered = grid ? index < 24 : index < 28;
  // Rows past the staggered ones lie below the first screenful, where their slide cannot be
  // seen; animating them all would cost the answer's first frame a style pass per row.
  if (!grid && !staggered) return undefined;
  const delay = staggered ? index * (grid ? 20 : 14) : 0;
  const key = `${grid ? 'g' : 'l'}${delay}`;
  let style = entryStyles.get(key);
  if (!style) {
    style = {
      animation: grid ? 'velmor-fade-in 200ms ease-out both' : 'velmor-row-in 150ms ease-out both',
      animationDelay: delay ? `${delay}ms` : undefined,
    };
    entryStyles.set(key, style);
  }
  return style;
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

/**
 * Handlers that keep one identity for the browser's life and call the host's latest ones, so a
 * memoised row is not drawn again because the host made new closures.
 */
function useStableHandlers<T>(handlers: ItemHandlers<T>): ItemHandlers<T> {
  const latest = useRef(handlers);
  useLayoutEffect(() => {
    latest.current = handlers;
  });
  const [onSelect] = useState(() => (item: BrowserItem<T>) => latest.current.onSelect(item));
  const [onOpen] = useState(() => (item: BrowserItem<T>) => latest.current.onOpen?.(item));
  const [onDragStart] = useState(() => (event: DragEvent<HTMLElement>, item: BrowserItem<T>) => latest.current.onDragStart?.(event, item));
  const canOpen = !!handlers.onOpen;
  const canDrag = !!handlers.onDragStart;
  return useMemo(
    () => ({ onSelect, onOpen: canOpen ? onOpen : undefined, onDragStart: canDrag ? onDragStart : undefined }),
    [onSelect, onOpen, onDragStart, canOpen, canDrag],
  );
}

/**
 * The band drawn for the host's container; null while the list is drawn whole. A scroll that
 * keeps the same band draws nothing.
 */
function useListBand(
  active: boolean, count: number, container: RefObject<HTMLElement | null> | undefined, estimate: number, overscan: number,
): ListWindow | null {
  const [view, setView] = useState<{ top: number; height: number } | null>(null);
  const band = useRef({ count, estimate, overscan });
  band.current = { count, estimate, overscan };
  // A passive effect: the host's container ref is attached only after this component's own commit.
  useEffect(() => {
    const element = container?.current;
    if (!active || !element) {
      setView(null);
      return;
    }
    const read = () => {
      const next = { top: element.scrollTop, height: element.clientHeight };
      setView((previous) => (previous && sameBand(previous, next, band.current) ? previous : next));
    };
    // The engine sends scroll events just before it draws a frame: the band is drawn at once,
    // in that same frame, so a fast scroll never first shows the spacers' empty edge.
    const scrolled = () => flushSync(read);
    read();
    element.addEventListener('scroll', scrolled, { passive: true });
    window.addEventListener('resize', read, { passive: true });
    return () => {
      element.removeEventListener('scroll', scrolled);
      window.removeEventListener('resize', read);
    };
  }, [active, container]);
  if (!active) return null;
  // Before the container is read (first render) assume the top of a window-high view, so a
  // long list never draws whole even once.
  const assumed = view ?? { top: 0, height: typeof window === 'undefined' ? 0 : window.innerHeight };
  return listWindow(count, assumed.top, assumed.height, estimate, overscan);
}

function sameBand(
  a: { top: number; height: number }, b: { top: number; height: number },
  { count, estimate, overscan }: { count: number; estimate: number; overscan: number },
): boolean {
  const x = listWindow(count, a.top, a.height, estimate, overscan);
  const y = listWindow(count, b.top, b.height, estimate, overscan);
  return x.first === y.first && x.end === y.end;
}

export function CatalogItemBrowser<T>({
  items, viewMode, listVariant = 'default', virtualizeList = true, listScrollContainerRef,
  listItemEstimatePx = DEFAULT_ROW_ESTIMATE_PX, listOverscan = DEFAULT_OVERSCAN, isSelected, onSelect, onOpen,
  onDragStart, wrapItem, listHeader, listFirstColumn,
}: CatalogItemBrowserProps<T>) {
  const hideGridSize = useAppStore((state) => state.hideGridSize);
  const { t, i18n } = useTranslation();
  const handlers = useStableHandlers<T>({ onSelect, onOpen, onDragStart });
  const virtual = shouldVirtualize(viewMode, virtualizeList, items.length, !!listScrollContainerRef);
  const band = useListBand(virtual, items.length, listScrollContainerRef, listItemEstimatePx, listOverscan);
  // Columns follow the width the list has, which the panels beside it narrow, not the window's.
  const rootRef = useRef<HTMLDivElement>(null);
  const width = useElementWidth(rootRef);
  const layout = listVariant === 'default' ? null : listLayout(listVariant, width, listFirstColumn);
  const wrap = (element: ReactNode, item: BrowserItem<T>, index: number) => (
    <Fragment key={item.key}>{wrapItem ? wrapItem(element, item, index) : element}</Fragment>
  );

  if (viewMode === 'grid') {
    return (
      <div ref={rootRef} data-slot="item-browser">
        <div
          data-slot="item-grid"
          className="grid gap-3 p-4"
          style={{ gridTemplateColumns: `repeat(${gridColumnCount(width)}, minmax(0, 1fr))` }}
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
      </div>
    );
  }

  const folderLabel = t('common.folder');
  const first = band?.first ?? 0;
  const end = band?.end ?? items.length;
  const shown = band ? items.slice(first, end) : items;
  const showSecondary = width === 0 || width >= DEFAULT_SECONDARY_MIN_PX;
  return (
    <div ref={rootRef} data-slot="item-browser">
      {layout && listHeader?.(layout)}
      <div data-slot="item-list" data-virtualized={band ? 'true' : undefined}>
        {band && band.topSpacerPx > 0 && <div aria-hidden="true" data-slot="list-spacer" style={{ height: band.topSpacerPx }} />}
        {shown.map((item, offset) => {
          const index = first + offset;
          return wrap(
            <ListRow
              item={item}
              layout={layout}
              showSecondary={showSecondary}
              selected={isSelected(item)}
              locale={i18n.language}
              folderLabel={folderLabel}
              style={entryStyle(index, items.length, false)}
              heightPx={band ? listItemEstimatePx : undefined}
              skipOffscreen={!band}
              handlers={handlers}
            />,
            item,
            index,
          );
        })}
        {band && band.bottomSpacerPx > 0 && (
          <div aria-hidden="true" data-slot="list-spacer" style={{ height: band.bottomSpacerPx }} />
        )}
      </div>
    </div>
  );
}

interface ListRowProps<T> {
  item: BrowserItem<T>;
  /** The columns of a "search" or "volume" row; null for "default". */
  layout: ListLayout | null;
  /** Whether a "default" row has room for its secondary text. */
  showSecondary: boolean;
  selected: boolean;
  locale: string;
  folderLabel: string;
  style?: CSSProperties;
  /** The fixed height of a banded row (the band's estimate). */
  heightPx?: number;
  /** Let the engine skip drawing the row while it is off screen. */
  skipOffscreen: boolean;
  handlers: ItemHandlers<T>;
}

function sizeText(item: BrowserItem, folderLabel: string): string {
  if (item.kind === 'folder') return item.typeLabel ?? folderLabel;
  return formatBytes(item.sizeBytes ?? 0);
}

// Rows of a list drawn whole that lie off screen are skipped by the engine's layout and paint
// (a row is about 45 px high). A banded list draws few rows beyond the screen and gains nothing.
const ROW_STYLE: CSSProperties = { contentVisibility: 'auto', containIntrinsicSize: 'auto 45px' };

function rowStyle(style: CSSProperties | undefined, heightPx: number | undefined, skipOffscreen: boolean, layout: ListLayout | null) {
  const tracks = layout ? { gridTemplateColumns: layout.template } : undefined;
  if (heightPx !== undefined) return { ...style, ...tracks, height: heightPx };
  if (!skipOffscreen) return tracks ? { ...style, ...tracks } : style;
  return style === undefined && !tracks ? ROW_STYLE : { ...ROW_STYLE, ...style, ...tracks };
}

// Drawn again only when its own inputs change: scrolling a long list draws just the rows that
// come into the band.
const ListRow = memo(function ListRow<T>({
  item, layout, showSecondary, selected, locale, folderLabel, style, heightPx, skipOffscreen, handlers,
}: ListRowProps<T>) {
  const size = sizeText(item as BrowserItem, folderLabel);
  const date = item.kind === 'file' ? formatItemDate(item.modifiedAt, locale) : '';
  const events = itemEvents(item, handlers);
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
        layout ? 'grid' : 'flex',
      )}
      style={rowStyle(style, heightPx, skipOffscreen, layout)}
      {...events}
    >
      {nameCell}
      {!layout && (
        <>
          {item.secondaryText && showSecondary && (
            <span className={joinClassNames(cell, 'max-w-[240px]')}>{item.secondaryText}</span>
          )}
          <span className={joinClassNames(cell, 'shrink-0')} data-slot="item-size">{size}</span>
          <span className={joinClassNames(cell, 'shrink-0 text-right')} data-slot="item-date">{date}</span>
        </>
      )}
      {layout?.columns.includes('path') && <span className={cell} data-slot="item-path">{item.secondaryText ?? ''}</span>}
      {layout?.columns.includes('size') && <span className={joinClassNames(cell, 'text-right')} data-slot="item-size">{size}</span>}
      {layout?.columns.includes('date') && <span className={joinClassNames(cell, 'text-right')} data-slot="item-date">{date}</span>}
    </div>
  );
}) as <T>(props: ListRowProps<T>) => ReactNode;
