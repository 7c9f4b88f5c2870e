// SearchRunner: one search of the search page at a time. Each run takes a sequence number;
// only the latest run may change the hits, the total or the flags. The total is counted beside
// the search when allowed and dropped silently after 60 s; the search itself gives up after
// 60 s with a notice. Page script thread only; the page subscribes to the state it publishes.
import type { SearchFilesRequest, SearchItem } from './types';
import { SEARCH_PAGE_SIZE } from './search-results';

export const SEARCH_WAIT_MS = 60_000;

export interface SearchRunState {
  hits: SearchItem[];
  total: number | null;
  counting: boolean;
  searching: boolean;
  moreAvailable: boolean;
}

export const emptySearchRunState: SearchRunState = Object.freeze({
  hits: [], total: null, counting: false, searching: false, moreAvailable: false,
}) as SearchRunState;

export interface SearchRunDeps {
  search(request: SearchFilesRequest): Promise<SearchItem[]>;
  count(request: SearchFilesRequest): Promise<number>;
  /** Shown when the search answers after the wait. */
  timeoutText: string;
  /** Shown when a failure has no text of its own. */
  failureFallback: string;
  onState(state: SearchRunState): void;
  onError(text: string): void;
  setTimer?(run: () => void, ms: number): unknown;
  clearTimer?(timer: unknown): void;
}

export interface RunOrder {
  /** The request without limit and offset, or null when the form has no criteria. */
  request: SearchFilesRequest | null;
  countAllowed: boolean;
  append: boolean;
  offset: number;
}

class TimedOut extends Error {}

function failureText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  return typeof failure === 'string' ? failure : String(failure);
}

export class SearchRunner {
  private seq = 0;
  private current: SearchRunState = emptySearchRunState;
  private readonly deps: SearchRunDeps;

  constructor(deps: SearchRunDeps) {
    this.deps = deps;
  }

  get state(): SearchRunState {
    return this.current;
  }

  private publish(changes: Partial<SearchRunState>) {
    this.current = { ...this.current, ...changes };
    this.deps.onState(this.current);
  }

  private within<T>(promise: Promise<T>): Promise<T> {
    const setTimer = this.deps.setTimer ?? ((run, ms) => setTimeout(run, ms));
    const clearTimer = this.deps.clearTimer ?? ((timer) => clearTimeout(timer as ReturnType<typeof setTimeout>));
    return new Promise<T>((resolve, reject) => {
      const timer = setTimer(() => reject(new TimedOut()), SEARCH_WAIT_MS);
      promise.then(
        (value) => {
          clearTimer(timer);
          resolve(value);
        },
        (failure) => {
          clearTimer(timer);
          reject(failure);
        },
      );
    });
  }

  /** Drops whatever runs now: its answers will find a newer sequence number. */
  invalidate(): number {
    this.seq += 1;
    return this.seq;
  }

  /** Clears the hits and the total, as the reset does. */
  clear(): void {
    this.invalidate();
    this.publish({ hits: [], total: null, counting: false, searching: false, moreAvailable: false });
  }

  /** Removes one loaded hit (after its file was deleted). */
  removeHit(keep: (hit: SearchItem) => boolean): void {
    this.publish({ hits: this.current.hits.filter(keep) });
  }

  /** Runs one search; resolves with the number of hits this run received (0 when superseded or failed). */
  async run(order: RunOrder): Promise<number> {
    const seq = this.invalidate();
    const latest = () => seq === this.seq;
    const { request, append, offset } = order;
    if (request === null) {
      this.publish({ hits: [], total: 0, searching: false, counting: false, moreAvailable: false });
      return 0;
    }
    this.publish({ searching: true });
    if (!append) {
      if (order.countAllowed) {
        this.publish({ total: null, counting: true });
        this.within(this.deps.count(request)).then(
          (total) => latest() && this.publish({ total, counting: false }),
          () => latest() && this.publish({ counting: false }),
        );
      } else {
        this.publish({ total: null, counting: false });
      }
    }
    try {
      const answer = await this.within(this.deps.search({ ...request, limit: SEARCH_PAGE_SIZE, offset }));
      if (!latest()) return 0;
      this.publish({
        hits: append ? [...this.current.hits, ...answer] : answer,
        moreAvailable: answer.length === SEARCH_PAGE_SIZE,
      });
      return answer.length;
    } catch (failure) {
      if (!latest()) return 0;
      this.publish({ moreAvailable: false, counting: false });
      console.error('[Search] search_files failed:', failure);
      const text = failure instanceof TimedOut ? this.deps.timeoutText : failureText(failure);
      this.deps.onError(text.trim() === '' ? this.deps.failureFallback : text);
      return 0;
    } finally {
      if (latest()) this.publish({ searching: false });
    }
  }
}
