import { describe, expect, it } from 'vitest';
import { DataUrlCache, ThumbnailLoader } from './thumbnail-loader';
import type { PreviewData } from './types';

function controlledReader() {
  const pending = new Map<string, { resolve(data: PreviewData): void; reject(reason: unknown): void }>();
  const calls: string[] = [];
  const read = (path: string) =>
    new Promise<PreviewData>((resolve, reject) => {
      calls.push(path);
      pending.set(path, { resolve, reject });
    });
  const settle = async (path: string, ok = true) => {
    const entry = pending.get(path)!;
    pending.delete(path);
    if (ok) entry.resolve({ mimeType: 'image/png', dataBase64: `b64-${path}`, sizeBytes: 1 });
    else entry.reject('Path not found: x');
    await new Promise((r) => setTimeout(r, 0));
  };
  return { read, calls, pending, settle };
}

describe('DataUrlCache', () => {
  it.each([
    // maxEntries, maxBytes, inserted [key, length], kept keys
    [2, 1000, [['a', 10], ['b', 10], ['c', 10]], ['b', 'c']],
    [10, 25, [['a', 10], ['b', 10], ['c', 10]], ['b', 'c']],
    [10, 25, [['a', 30]], []],
    [10, 100, [['a', 10], ['a', 20]], ['a']],
  ] as [number, number, [string, number][], string[]][])('%i entries / %i bytes', (entries, bytes, inserted, kept) => {
    const cache = new DataUrlCache(entries, bytes);
    for (const [key, length] of inserted) cache.set(key, 'x'.repeat(length));
    expect(['a', 'b', 'c'].filter((key) => cache.has(key))).toEqual(kept);
    expect(cache.urlBytes).toBeLessThanOrEqual(bytes);
    expect(cache.size).toBeLessThanOrEqual(entries);
  });

  it('evicts the least recently used, a read counting as use', () => {
    const cache = new DataUrlCache(2, 1000);
    cache.set('a', 'A');
    cache.set('b', 'B');
    cache.get('a');
    cache.set('c', 'C');
    expect([cache.has('a'), cache.has('b'), cache.has('c')]).toEqual([true, false, true]);
    expect(cache.urlBytes).toBe(2);
  });
});

describe('ThumbnailLoader', () => {
  it('runs two loads at a time, in arrival order, sharing loads of one path', async () => {
    const reader = controlledReader();
    const loader = new ThumbnailLoader({ read: reader.read });
    const results = ['p1', 'p2', 'p3', 'p1', 'p4'].map((path) => loader.load(path));
    expect(reader.calls).toEqual(['p1', 'p2']);
    expect(loader.stats()).toMatchObject({ running: 2, queued: 2 });
    await reader.settle('p2');
    expect(reader.calls).toEqual(['p1', 'p2', 'p3']);
    await reader.settle('p1');
    await reader.settle('p3');
    await reader.settle('p4');
    expect(await Promise.all(results)).toEqual(['p1', 'p2', 'p3', 'p1', 'p4'].map((p) => `data:image/png;base64,b64-${p}`));
    expect(reader.calls).toEqual(['p1', 'p2', 'p3', 'p4']);
    expect(loader.stats().maxRunning).toBe(2);
    // Cached now: no new read.
    expect(await loader.load('p3')).toBe('data:image/png;base64,b64-p3');
    expect(reader.calls).toHaveLength(4);
  });

  it('keeps nothing of a failed load, so a later request tries again', async () => {
    const reader = controlledReader();
    const loader = new ThumbnailLoader({ read: reader.read });
    const first = loader.load('bad').catch((reason) => `failed: ${reason}`);
    await reader.settle('bad', false);
    expect(await first).toBe('failed: Path not found: x');
    const second = loader.load('bad');
    expect(reader.calls).toEqual(['bad', 'bad']);
    await reader.settle('bad');
    expect(await second).toContain('b64-bad');
  });

  it('drops a queued load once every caller cancelled it, and keeps one still wanted', async () => {
    const reader = controlledReader();
    const loader = new ThumbnailLoader({ read: reader.read });
    loader.request('r1');
    loader.request('r2');
    const gone = loader.request('q1');
    const sharedA = loader.request('q2');
    const sharedB = loader.request('q2');
    gone.promise.catch(() => {});
    sharedA.promise.catch(() => {});
    gone.cancel();
    sharedA.cancel();
    expect(loader.stats().queued).toBe(1);
    await reader.settle('r1');
    expect(reader.calls).toEqual(['r1', 'r2', 'q2']);
    await reader.settle('q2');
    expect(await sharedB.promise).toContain('b64-q2');
  });

  it('stays within its bounds over many loads', async () => {
    const loader = new ThumbnailLoader({
      read: async (path) => ({ mimeType: 'image/png', dataBase64: 'x'.repeat(1000), sizeBytes: 750 + path.length }),
      maxEntries: 50,
      maxUrlBytes: 20_000,
    });
    for (let i = 0; i < 300; i += 1) await loader.load(`/m/${i}.png`);
    const stats = loader.stats();
    expect(stats.entries).toBeLessThanOrEqual(50);
    expect(stats.urlBytes).toBeLessThanOrEqual(20_000);
    expect(loader.cached('/m/299.png')).toBeDefined();
    expect(loader.cached('/m/0.png')).toBeUndefined();
  });
});
