import { describe, expect, it, vi } from 'vitest';
import { SearchRunner, SEARCH_WAIT_MS, type SearchRunState } from './search-run';
import type { SearchFilesRequest, SearchItem } from './types';

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

const hits = (count: number, from = 0) =>
  Array.from({ length: count }, (_, i) => ({ id: from + i, itemType: 'file', volumeUuid: 'v', name: `f${from + i}` }) as SearchItem);

function setup() {
  const searches: { request: SearchFilesRequest; answer: ReturnType<typeof deferred<SearchItem[]>> }[] = [];
  const counts: { request: SearchFilesRequest; answer: ReturnType<typeof deferred<number>> }[] = [];
  const errors: string[] = [];
  let state: SearchRunState | null = null;
  const runner = new SearchRunner({
    search: (request) => {
      const answer = deferred<SearchItem[]>();
      searches.push({ request, answer });
      return answer.promise;
    },
    count: (request) => {
      const answer = deferred<number>();
      counts.push({ request, answer });
      return answer.promise;
    },
    timeoutText: 'timed out',
    failureFallback: 'Search failed',
    onState: (next) => (state = next),
    onError: (text) => errors.push(text),
  });
  return { runner, searches, counts, errors, state: () => state! };
}

const request: SearchFilesRequest = { query: 'report' };

describe('SearchRunner', () => {
  it('counts beside the first page and sets more-available at exactly 100 hits', async () => {
    const s = setup();
    const done = s.runner.run({ request, countAllowed: true, append: false, offset: 0 });
    expect(s.searches[0].request).toEqual({ query: 'report', limit: 100, offset: 0 });
    expect(s.counts[0].request).toEqual({ query: 'report' });
    expect(s.state()).toMatchObject({ searching: true, counting: true, total: null });
    s.searches[0].answer.resolve(hits(100));
    expect(await done).toBe(100);
    expect(s.state()).toMatchObject({ searching: false, counting: true, moreAvailable: true });
    s.counts[0].answer.resolve(250);
    await Promise.resolve();
    await Promise.resolve();
    expect(s.state()).toMatchObject({ total: 250, counting: false });

    const more = s.runner.run({ request, countAllowed: true, append: true, offset: 100 });
    expect(s.counts).toHaveLength(1);
    expect(s.searches[1].request).toMatchObject({ offset: 100 });
    s.searches[1].answer.resolve(hits(99, 100));
    expect(await more).toBe(99);
    expect(s.state()).toMatchObject({ total: 250, moreAvailable: false });
    expect(s.state().hits).toHaveLength(199);
  });

  it('asks no total when not allowed, and a form without criteria sends nothing', async () => {
    const s = setup();
    const run = s.runner.run({ request, countAllowed: false, append: false, offset: 0 });
    expect(s.counts).toHaveLength(0);
    s.searches[0].answer.resolve(hits(3));
    await run;
    expect(s.state()).toMatchObject({ total: null, counting: false, moreAvailable: false });
    await s.runner.run({ request: null, countAllowed: true, append: false, offset: 0 });
    expect(s.searches).toHaveLength(1);
    expect(s.state()).toMatchObject({ hits: [], total: 0, searching: false });
  });

  it('drops the answers of a superseded run', async () => {
    const s = setup();
    const first = s.runner.run({ request, countAllowed: true, append: false, offset: 0 });
    const second = s.runner.run({ request: { query: 'other' }, countAllowed: true, append: false, offset: 0 });
    s.searches[1].answer.resolve(hits(2));
    await second;
    s.searches[0].answer.resolve(hits(100));
    s.counts[0].answer.resolve(9999);
    expect(await first).toBe(0);
    await Promise.resolve();
    expect(s.state()).toMatchObject({ moreAvailable: false, counting: true, total: null });
    expect(s.state().hits.map((h) => h.id)).toEqual([0, 1]);
  });

  it('shows the failure text or the fallback, and keeps the hits', async () => {
    const s = setup();
    const ok = s.runner.run({ request, countAllowed: false, append: false, offset: 0 });
    s.searches[0].answer.resolve(hits(100));
    await ok;
    vi.spyOn(console, 'error').mockImplementation(() => {});
    for (const [failure, text] of [['no such table: files', 'no such table: files'], ['', 'Search failed'], [new Error('boom'), 'boom']] as const) {
      const run = s.runner.run({ request, countAllowed: false, append: true, offset: 100 });
      s.searches[s.searches.length - 1].answer.reject(failure);
      await run;
      expect(s.errors.at(-1)).toBe(text);
      expect(s.state()).toMatchObject({ searching: false, moreAvailable: false });
      expect(s.state().hits).toHaveLength(100);
    }
  });

  it('gives up waiting after 60 s, with the timeout text; a late count is silent', async () => {
    vi.useFakeTimers();
    try {
      vi.spyOn(console, 'error').mockImplementation(() => {});
      const s = setup();
      const run = s.runner.run({ request, countAllowed: true, append: false, offset: 0 });
      vi.advanceTimersByTime(SEARCH_WAIT_MS - 1);
      expect(s.errors).toEqual([]);
      vi.advanceTimersByTime(1);
      expect(await run).toBe(0);
      expect(s.errors).toEqual(['timed out']);
      expect(s.state()).toMatchObject({ searching: false, counting: false, total: null });
      s.counts[0].answer.resolve(5);
      s.searches[0].answer.resolve(hits(1));
      await Promise.resolve();
      expect(s.state()).toMatchObject({ total: null, hits: [] });
    } finally {
      vi.useRealTimers();
    }
  });

  it('clear drops a running search', async () => {
    const s = setup();
    const run = s.runner.run({ request, countAllowed: true, append: false, offset: 0 });
    s.runner.clear();
    s.searches[0].answer.resolve(hits(4));
    await run;
    expect(s.state()).toMatchObject({ hits: [], total: null, searching: false, counting: false });
  });
});
