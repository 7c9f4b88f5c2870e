// The columns of the item browser, chosen by the width the list really has (not the window's):
// which list columns fit beside a readable name, and how many grid cards fit in a row. Pure
// functions, and the hook that measures the list's element. Page script thread.
import { useLayoutEffect, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';

export type ListColumn = 'name' | 'path' | 'size' | 'date';
export type ColumnsVariant = 'search' | 'volume';

export interface ListLayout {
  /** The columns shown, name first. */
  columns: readonly ListColumn[];
  /** The CSS grid tracks of those columns. */
  template: string;
}

/** A name column never gets narrower than this while another column is shown. */
export const NAME_MIN_PX = 120;
/** A row's side margins and its selection border. */
const ROW_CHROME_PX = 16 * 2 + 2;
const GAP_PX = 12;

interface OptionalColumn {
  column: ListColumn;
  px: number;
}

// In the order they are added as the list widens; the last ones are the first to go.
const OPTIONAL: Record<ColumnsVariant, readonly OptionalColumn[]> = {
  search: [{ column: 'size', px: 90 }, { column: 'date', px: 110 }, { column: 'path', px: 220 }],
  volume: [{ column: 'size', px: 90 }, { column: 'date', px: 110 }],
};
/** The name's width the first, second and third added column leave at the least. */
const NAME_AT_LEAST = [NAME_MIN_PX, 150, 240];

// Where a column sits in a row, whatever the order it was added in.
const POSITION: Record<ListColumn, number> = { name: 0, path: 1, size: 2, date: 3 };

const layouts = new Map<string, ListLayout>();

/**
 * The columns for a list `width` px wide; a width of 0 (not laid out yet) shows them all.
 * `first` is the column the host keeps longest (the timeline keeps its dates before sizes).
 */
export function listLayout(variant: ColumnsVariant, width: number, first: ListColumn = 'size'): ListLayout {
  const available = width > 0 ? width - ROW_CHROME_PX : Number.POSITIVE_INFINITY;
  const chosen: OptionalColumn[] = [];
  let used = 0;
  const options = OPTIONAL[variant];
  const lead = options.findIndex((option) => option.column === first);
  const ordered = lead <= 0 ? options : [options[lead], ...options.filter((_, i) => i !== lead)];
  for (const option of ordered) {
    const name = available - used - option.px - GAP_PX * (chosen.length + 1);
    if (name < NAME_AT_LEAST[chosen.length]) break;
    chosen.push(option);
    used += option.px;
  }
  chosen.sort((a, b) => POSITION[a.column] - POSITION[b.column]);
  const key = `${variant}:${chosen.map((option) => option.column).join(',')}`;
  let layout = layouts.get(key);
  if (!layout) {
    // One object per column set, so rows drawn for an unchanged set are not drawn again.
    layout = {
      columns: ['name', ...chosen.map((option) => option.column)],
      template: ['minmax(0,1fr)', ...chosen.map((option) => `${option.px}px`)].join(' '),
    };
    layouts.set(key, layout);
  }
  return layout;
}

/** Grid cards narrower than this cut most names to a few letters. */
export const CARD_MIN_PX = 150;
const GRID_PADDING_PX = 16 * 2;
const MAX_GRID_COLUMNS = 7;

/** The number of grid columns for a grid `width` px wide; 0 (not laid out yet) gives the most. */
export function gridColumnCount(width: number): number {
  if (width <= 0) return MAX_GRID_COLUMNS;
  const fit = Math.floor((width - GRID_PADDING_PX + GAP_PX) / (CARD_MIN_PX + GAP_PX));
  return Math.max(1, Math.min(MAX_GRID_COLUMNS, fit));
}

/** The width the last measured list had: a new list of a page most often has the same. */
let lastWidth = 0;

/**
 * The element's content width, measured before the first paint and on every resize. A new
 * element starts from the last width measured, and the resize observer's first report (after
 * the frame's layout, before its paint) corrects it within that frame: reading the width at
 * once would lay out the whole page, new rows and all, an extra time.
 */
export function useElementWidth(ref: RefObject<HTMLElement | null>): number {
  const [width, setWidth] = useState(lastWidth);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const read = () => {
      lastWidth = Math.floor(element.clientWidth);
      setWidth(lastWidth);
    };
    if (typeof ResizeObserver !== 'function') {
      read();
      return;
    }
    // The first report is drawn at once, so a new list's first frame shows the right columns;
    // later resizes redraw as usual, after the frame that shows the new width.
    let first = true;
    const observer = new ResizeObserver(() => {
      if (!first) return read();
      first = false;
      flushSync(read);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return width;
}
