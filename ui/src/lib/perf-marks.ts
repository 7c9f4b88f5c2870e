// User-timing marks of the pages that list the catalog, for the latency benchmark: a mark when
// the user acts (Enter, a folder opened, a key typed into the local filter, a timeline run, a disk
// map level) and one when the rows that answer it are on screen, with a measure between them.
// Page script thread; does nothing without the Performance API.

export const MARK_SEARCH_SUBMIT = 'velmor:search:submit';
export const MARK_SEARCH_FILTER = 'velmor:search:filter';
export const MARK_EXPLORER_NAVIGATE = 'velmor:explorer:navigate';
export const MARK_EXPLORER_LOAD_MORE = 'velmor:explorer:load-more';
export const MARK_TIMELINE_REQUEST = 'velmor:timeline:request';
export const MARK_DISK_MAP_REQUEST = 'velmor:disk-map:request';
export const MARK_ROWS_PAINTED = 'velmor:rows-painted';

/** Measure names, one per action: from the action's mark to the rows painted. */
export const MEASURES: Record<string, string> = {
  [MARK_SEARCH_SUBMIT]: 'velmor:search',
  [MARK_SEARCH_FILTER]: 'velmor:search:local-filter',
  [MARK_EXPLORER_NAVIGATE]: 'velmor:explorer',
  [MARK_EXPLORER_LOAD_MORE]: 'velmor:explorer:more',
  [MARK_TIMELINE_REQUEST]: 'velmor:timeline',
  [MARK_DISK_MAP_REQUEST]: 'velmor:disk-map',
};

let pending: string | null = null;

const timing = () => (typeof performance !== 'undefined' && typeof performance.mark === 'function' ? performance : null);

/** Marks the start of an action; the next painted rows close it. */
export function markAction(name: string): void {
  const perf = timing();
  if (!perf) return;
  perf.mark(name);
  pending = name;
}

/** Marks an action only when none is waiting (an address read after the Enter that caused it). */
export function markActionUnlessPending(name: string): void {
  if (pending === null) markAction(name);
}

/** Called once the rows of an answer are committed: marks them painted at the next frame. */
export function markRowsPainted(): void {
  const perf = timing();
  if (!perf || pending === null) return;
  const start = pending;
  pending = null;
  const finish = () => {
    perf.mark(MARK_ROWS_PAINTED);
    const measure = MEASURES[start];
    if (measure) {
      try {
        perf.measure(measure, start, MARK_ROWS_PAINTED);
      } catch {
        // the start mark was cleared by the benchmark meanwhile
      }
    }
  };
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(finish, 0));
  else finish();
}
