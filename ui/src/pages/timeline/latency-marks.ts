// User-timing marks of the timeline for the interface latency benchmark: a mark when a run
// starts and one once its rows are on screen, with a measure between them. Page script thread;
// does nothing without the Performance API.

export const MARK_TIMELINE_REQUEST = 'velmor:timeline:request';
export const MARK_ROWS_PAINTED = 'velmor:rows-painted';
export const MEASURE_TIMELINE = 'velmor:timeline';

let pending = false;

const timing = () => (typeof performance !== 'undefined' && typeof performance.mark === 'function' ? performance : null);

export function markTimelineRequest(): void {
  const perf = timing();
  if (!perf) return;
  perf.mark(MARK_TIMELINE_REQUEST);
  pending = true;
}

/** Called once a run's rows are committed: marks them painted at the next frame. */
export function markRowsPainted(): void {
  const perf = timing();
  if (!perf || !pending) return;
  pending = false;
  const finish = () => {
    perf.mark(MARK_ROWS_PAINTED);
    try {
      perf.measure(MEASURE_TIMELINE, MARK_TIMELINE_REQUEST, MARK_ROWS_PAINTED);
    } catch {
      // the start mark was cleared by the benchmark meanwhile
    }
  };
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(finish, 0));
  else finish();
}
