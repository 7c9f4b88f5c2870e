// Runs one page of the timeline: the period merged with the form's dates into a search request
// (nothing sent when that window is empty), the page of 121 hits, and the total counted beside
// it on page 1 when the form allows. Late answers are dropped by sequence number. Page script
// thread; the host supplies the commands and receives every state change.
import { periodBounds, type Granularity, type TimeField } from './timeline-period';
import { filtersToSearchRequest, hasEmptyTimeRange, isCountAllowed, type SearchFilters } from './search-filters';
import type { SearchFilesRequest, SearchItem } from './types';

export const TIMELINE_PAGE_SIZE = 120;

export interface TimelineRunState {
  results: SearchItem[];
  page: number;
  moreAvailable: boolean;
  /** The counted total, or null until counted. */
  total: number | null;
  counting: boolean;
  loading: boolean;
}

export const emptyTimelineState: TimelineRunState = {
  results: [], page: 1, moreAvailable: false, total: null, counting: false, loading: false,
};

export interface TimelinePeriod {
  anchor: string;
  granularity: Granularity;
  timeField: TimeField;
}

export interface TimelineRunnerOptions {
  search(request: SearchFilesRequest): Promise<SearchItem[]>;
  count(request: SearchFilesRequest): Promise<number>;
  onState(state: TimelineRunState): void;
  /** A failed search (still the latest run), with the failure as received. */
  onSearchFailed(failure: unknown): void;
  /** Called when a run starts and when its rows arrive (the latency marks). */
  onRunStart?(): void;
}

/** The request of a period and form, or null when no item can match (invalid anchor, empty window). */
export function timelineRequest(period: TimelinePeriod, form: SearchFilters, includeSystemFiles: boolean): SearchFilesRequest | null {
  const bounds = periodBounds(period.anchor, period.granularity);
  if (!bounds) return null;
  const request = filtersToSearchRequest(form, {
    host: 'timeline',
    includeSystemFiles,
    timeField: period.timeField,
    periodStart: bounds.start.toISOString(),
    periodEnd: bounds.end.toISOString(),
  });
  return hasEmptyTimeRange(request) ? null : request;
}

export class TimelineRunner {
  private seq = 0;
  private state: TimelineRunState = emptyTimelineState;

  constructor(private readonly options: TimelineRunnerOptions) {}

  get current(): TimelineRunState {
    return this.state;
  }

  private set(changes: Partial<TimelineRunState>) {
    this.state = { ...this.state, ...changes };
    this.options.onState(this.state);
  }

  /** Drops every answer still on its way (the page is leaving). */
  invalidate(): void {
    this.seq += 1;
  }

  /** Removes results (after a delete) without searching again; the total stays. */
  removeResults(keep: (item: SearchItem) => boolean): void {
    this.set({ results: this.state.results.filter(keep) });
  }

  async run(page: number, period: TimelinePeriod, form: SearchFilters, includeSystemFiles: boolean): Promise<void> {
    const seq = ++this.seq;
    const latest = () => seq === this.seq;
    this.options.onRunStart?.();
    this.set({ loading: true });
    const request = timelineRequest(period, form, includeSystemFiles);
    if (!request) {
      this.set({ results: [], moreAvailable: false, total: 0, counting: false, page: 1, loading: false });
      return;
    }
    if (page === 1 && isCountAllowed(form)) {
      this.set({ total: null, counting: true });
      this.options.count(request).then(
        (total) => {
          if (latest()) this.set({ total, moreAvailable: page * TIMELINE_PAGE_SIZE < total });
        },
        () => undefined, // no total: the footer shows open-ended figures
      ).finally(() => {
        if (latest()) this.set({ counting: false });
      });
    } else if (page === 1) {
      this.set({ total: null, counting: false });
    }
    try {
      const answer = await this.options.search({
        ...request, limit: TIMELINE_PAGE_SIZE + 1, offset: (page - 1) * TIMELINE_PAGE_SIZE,
      });
      if (!latest()) return;
      const total = this.state.total;
      const moreAvailable = page > 1 && total !== null ? page * TIMELINE_PAGE_SIZE < total : answer.length > TIMELINE_PAGE_SIZE;
      this.set({ results: answer.slice(0, TIMELINE_PAGE_SIZE), moreAvailable, page });
    } catch (failure) {
      if (!latest()) return;
      this.options.onSearchFailed(failure);
      this.set({ results: [], moreAvailable: false, counting: false });
    } finally {
      if (latest()) this.set({ loading: false });
    }
  }
}

/** The footer's figures: "…" while counting, else the known total or the number reached so far. */
export function timelineFooter(state: Pick<TimelineRunState, 'page' | 'total' | 'counting' | 'moreAvailable'>, shown: number) {
  if (state.counting) return { results: '…', pages: '…' };
  if (state.total !== null) {
    return { results: String(state.total), pages: String(Math.max(1, Math.ceil(state.total / TIMELINE_PAGE_SIZE))) };
  }
  const plus = state.moreAvailable ? '+' : '';
  return { results: `${(state.page - 1) * TIMELINE_PAGE_SIZE + shown}${plus}`, pages: `${state.page}${plus}` };
}
