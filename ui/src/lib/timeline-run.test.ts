import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makeSearchFilters } from './search-filters';
import { timelineFooter, timelineRequest, TimelineRunner, type TimelineRunState } from './timeline-run';
import type { SearchFilesRequest, SearchItem } from './types';

const savedZone = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'Europe/Rome';
});
afterAll(() => {
  process.env.TZ = savedZone;
});

const files = makeSearchFilters({ itemTypes: ['file'] });
const week = { anchor: '2026-03-29', granularity: 'week' as const, timeField: 'modified' as const };
const hits = (count: number, from = 0): SearchItem[] =>
  Array.from({ length: count }, (_, index) => ({
    id: from + index, itemType: 'file', volumeUuid: 'u', volumeName: 'V', volumeLabel: null, volumeStatus: 'mounted',
    volumeRootPath: '/v', relativePath: `f${from + index}`, folderRelativePath: '', name: `f${from + index}`, extension: '',
    sizeBytes: 1, createdAt: null, modifiedAt: 1,
  }) as SearchItem);

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

function harness(search: (request: SearchFilesRequest) => Promise<SearchItem[]>, count: (request: SearchFilesRequest) => Promise<number>) {
  const sent: [string, SearchFilesRequest][] = [];
  const failures: unknown[] = [];
  let state: TimelineRunState | null = null;
  const runner = new TimelineRunner({
    search: (request) => (sent.push(['search', request]), search(request)),
    count: (request) => (sent.push(['count', request]), count(request)),
    onState: (next) => void (state = next),
    onSearchFailed: (failure) => void failures.push(failure),
  });
  return { runner, sent, failures, state: () => state! };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('the timeline request', () => {
  it.each([
    ['the period alone', files, { modifiedAfter: '2026-03-22T23:00:00.000Z', modifiedBefore: '2026-03-29T21:59:59.999Z' }],
    ['a From date inside the period raises the start', makeSearchFilters({ itemTypes: ['file'], modifiedAfter: '2026-03-25' }),
      { modifiedAfter: '2026-03-24T23:00:00.000Z', modifiedBefore: '2026-03-29T21:59:59.999Z' }],
    ['a To date inside the period lowers the end', makeSearchFilters({ itemTypes: ['file'], modifiedBefore: '2026-03-24' }),
      { modifiedAfter: '2026-03-22T23:00:00.000Z', modifiedBefore: '2026-03-24T22:59:59.000Z' }],
    ['a From date that is no date is ignored', makeSearchFilters({ itemTypes: ['file'], modifiedAfter: '2026-02-31' }),
      { modifiedAfter: '2026-03-22T23:00:00.000Z', modifiedBefore: '2026-03-29T21:59:59.999Z' }],
  ])('%s', (_name, form, window) => {
    expect(timelineRequest(week, form, true)).toEqual({
      query: '', folderPaths: [], extensions: [], ...window, tagIds: [], includeMissing: false,
      sortBy: 'modified', sortDirection: 'desc', timeField: 'modified', itemTypes: ['file'], includeSystemFiles: true,
    });
  });

  it.each([
    ['a To date before the period', { ...week }, makeSearchFilters({ modifiedBefore: '2026-03-01' })],
    ['a From date after the period', { ...week }, makeSearchFilters({ modifiedAfter: '2026-04-02' })],
    ['an anchor that does not parse', { ...week, anchor: '' }, files],
  ])('%s gives no request and an empty page without sending', async (_name, period, form) => {
    expect(timelineRequest(period, form, true)).toBeNull();
    const { runner, sent, state } = harness(() => Promise.resolve(hits(3)), () => Promise.resolve(3));
    await runner.run(2, period, form, true);
    expect(sent).toEqual([]);
    expect(state()).toMatchObject({ results: [], moreAvailable: false, total: 0, counting: false, page: 1, loading: false });
  });
});

describe('running pages', () => {
  it('page 1 counts beside the search of 121; later pages take the offset and ask no count', async () => {
    const { runner, sent, state } = harness((request) => Promise.resolve(hits(121, request.offset)), () => Promise.resolve(250));
    await runner.run(1, week, files, false);
    await flush();
    expect(sent.map(([cmd, request]) => [cmd, request.limit, request.offset])).toEqual([['count', undefined, undefined], ['search', 121, 0]]);
    expect(state()).toMatchObject({ page: 1, total: 250, moreAvailable: true, counting: false });
    expect(state().results).toHaveLength(120);
    await runner.run(3, week, files, false);
    expect(sent.slice(2).map(([cmd, request]) => [cmd, request.limit, request.offset])).toEqual([['search', 121, 240]]);
    // page 3 of 250: the known total decides, not the answer's length
    expect(state()).toMatchObject({ page: 3, total: 250, moreAvailable: false });
  });

  it.each([
    ['exactly 120 matches', 120, false],
    ['121 matches', 121, true],
  ])('%s: more available is %s', async (_name, count, more) => {
    const { runner, state } = harness(() => Promise.resolve(hits(Math.min(count, 121))), () => new Promise(() => {}));
    await runner.run(1, week, files, false);
    expect(state()).toMatchObject({ moreAvailable: more, counting: true, total: null });
    expect(timelineFooter(state(), 120)).toEqual({ results: '…', pages: '…' });
  });

  it('a short query with both types asks no count and shows open-ended totals', async () => {
    const form = makeSearchFilters({ query: 'ab' });
    const { runner, sent, state } = harness((request) => Promise.resolve(hits(121, request.offset)), () => Promise.resolve(1));
    await runner.run(1, week, form, false);
    expect(sent.map(([cmd]) => cmd)).toEqual(['search']);
    expect(timelineFooter(state(), 120)).toEqual({ results: '120+', pages: '1+' });
    await runner.run(2, week, form, false);
    expect(timelineFooter(state(), 100)).toEqual({ results: '220+', pages: '2+' });
  });

  it('an older answer never replaces a newer one, and its count is dropped too', async () => {
    const first = deferred<SearchItem[]>();
    const firstCount = deferred<number>();
    const answers = [first.promise, Promise.resolve(hits(2, 500))];
    const counts = [firstCount.promise, new Promise<number>(() => {})];
    const { runner, state } = harness(() => answers.shift()!, () => counts.shift()!);
    const older = runner.run(1, week, files, false);
    await runner.run(1, { ...week, granularity: 'day' }, files, false);
    first.resolve(hits(121));
    firstCount.resolve(999);
    await older;
    await flush();
    expect(state().results.map((hit) => hit.id)).toEqual([500, 501]);
    expect(state()).toMatchObject({ total: null, counting: true, moreAvailable: false });
  });

  it('a failed search clears the page and reports; a failed count is silent', async () => {
    const { runner, failures, state } = harness(() => Promise.reject('database is locked'), () => Promise.reject('no'));
    await runner.run(1, week, files, false);
    await flush();
    expect(failures).toEqual(['database is locked']);
    expect(state()).toMatchObject({ results: [], moreAvailable: false, counting: false, total: null, loading: false });
  });
});

describe('footer figures', () => {
  it.each([
    ['known total', { page: 2, total: 250, counting: false, moreAvailable: true }, 120, { results: '250', pages: '3' }],
    ['total of zero', { page: 1, total: 0, counting: false, moreAvailable: false }, 0, { results: '0', pages: '1' }],
    ['no total, last page', { page: 2, total: null, counting: false, moreAvailable: false }, 5, { results: '125', pages: '2' }],
  ])('%s', (_name, state, shown, expected) => {
    expect(timelineFooter(state, shown)).toEqual(expected);
  });
});
