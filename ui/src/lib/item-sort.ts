// The column sort of the explorer and the search page: the state the headers change and the
// comparators over names, sizes and times. Pure functions; page script thread.

export type ColumnKey = 'name' | 'size' | 'modified';
export type ColumnDirection = 'asc' | 'desc';

export interface ColumnSort {
  key: ColumnKey;
  direction: ColumnDirection;
}

/**
 * A header click: the current key flips; another (or the first, over unsorted rows) starts
 * ascending by name, descending otherwise.
 */
export function nextColumnSort(current: ColumnSort | null, key: ColumnKey): ColumnSort {
  if (current?.key === key) return { key, direction: current.direction === 'asc' ? 'desc' : 'asc' };
  return { key, direction: key === 'name' ? 'asc' : 'desc' };
}

const collator = new Intl.Collator(undefined, { sensitivity: 'base', numeric: true });

/** Names compared case- and accent-insensitively in the locale's collation. */
export const compareNames = (a: string, b: string): number => collator.compare(a, b);

/** A time as seconds since 1970: numbers are seconds, texts are dates; none (or unreadable) is -∞. */
export function timeSeconds(value: number | string | null | undefined): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : Number.NEGATIVE_INFINITY;
  if (typeof value === 'string' && value.trim() !== '') {
    const ms = Date.parse(value);
    if (Number.isFinite(ms)) return ms / 1000;
  }
  return Number.NEGATIVE_INFINITY;
}

function compareNumbers(a: number, b: number): number {
  if (a === b) return 0;
  return a < b ? -1 : 1;
}

export interface SortableEntry {
  name: string;
  sizeBytes?: number | null;
  modifiedAt?: number | string | null;
}

/** Comparator of one column: equal sizes and times fall back to the name, ascending whatever the direction. */
export function columnComparator<T>(sort: ColumnSort, entry: (item: T) => SortableEntry): (a: T, b: T) => number {
  const factor = sort.direction === 'asc' ? 1 : -1;
  if (sort.key === 'name') return (a, b) => factor * compareNames(entry(a).name, entry(b).name);
  if (sort.key === 'size') {
    return (a, b) => {
      const x = entry(a);
      const y = entry(b);
      return factor * compareNumbers(x.sizeBytes ?? 0, y.sizeBytes ?? 0) || compareNames(x.name, y.name);
    };
  }
  return (a, b) => {
    const x = entry(a);
    const y = entry(b);
    return factor * compareNumbers(timeSeconds(x.modifiedAt), timeSeconds(y.modifiedAt)) || compareNames(x.name, y.name);
  };
}
