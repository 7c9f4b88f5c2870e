import { describe, expect, it } from 'vitest';
import type { ConnectedVolume } from '@/lib/types';
import { homeFigures, searchTarget, SerialLoader, unindexedCandidates } from './home-logic';

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((res) => { resolve = res; });
  return { promise, resolve };
}

const disk = (signature: string, mountPoint: string): ConnectedVolume => ({
  signature, name: signature, filesystem: 'ext4', mountPoint, deviceTotalSpace: 1, deviceAvailableSpace: 1,
});

describe('unindexedCandidates', () => {
  const connected = [disk('a', '/media/a'), disk('b', '/media/b'), disk('c', '/media/c')];
  it.each([
    { name: 'none catalogued, none hidden', volumes: [], hidden: [], expected: ['a', 'b', 'c'] },
    { name: 'a catalogued mount point (also unmounted) is left out', volumes: [{ mountPoint: '/media/b' }], hidden: [], expected: ['a', 'c'] },
    { name: 'a hidden signature is left out', volumes: [], hidden: ['c'], expected: ['a', 'b'] },
    { name: 'both rules together', volumes: [{ mountPoint: '/media/a' }], hidden: ['b'], expected: ['c'] },
  ])('$name', ({ volumes, hidden, expected }) => {
    expect(unindexedCandidates(connected, volumes, hidden).map((d) => d.signature)).toEqual(expected);
  });
});

describe('homeFigures', () => {
  it('counts volumes, mounted ones, storage and files', () => {
    expect(homeFigures([
      { status: 'mounted', totalSize: 100, fileCount: 3 },
      { status: 'unmounted', totalSize: 50, fileCount: 2 },
      { status: 'mounted', totalSize: 0, fileCount: 0 },
    ])).toEqual({ volumes: 3, mounted: 2, totalSize: 150, indexedFiles: 5 });
    expect(homeFigures([])).toEqual({ volumes: 0, mounted: 0, totalSize: 0, indexedFiles: 0 });
  });
});

describe('searchTarget', () => {
  it.each([
    ['', '/search'],
    ['   ', '/search'],
    ['  holiday photos ', '/search?q=holiday%20photos'],
    ['a&b=c#d', '/search?q=a%26b%3Dc%23d'],
  ])('%j leads to %s', (text, expected) => {
    expect(searchTarget(text)).toBe(expected);
  });
});

describe('SerialLoader', () => {
  it('folds requests made during a load into exactly one more background pass', async () => {
    const gates = [deferred<void>(), deferred<void>(), deferred<void>()];
    gates[2].resolve();
    const passes: boolean[] = [];
    const loader = new SerialLoader((background) => {
      passes.push(background);
      return gates[passes.length - 1].promise;
    });
    const first = loader.request();
    void loader.request(true);
    void loader.request(true);
    gates[0].resolve();
    await Promise.resolve();
    gates[1].resolve();
    await first;
    expect(passes).toEqual([false, true]);
    await loader.request();
    expect(passes).toEqual([false, true, true]);
  });

  it('keeps serving after a failed pass', async () => {
    let calls = 0;
    const loader = new SerialLoader(async () => {
      calls += 1;
      if (calls === 1) throw new Error('down');
    });
    await expect(loader.request()).rejects.toThrow('down');
    await loader.request();
    expect(calls).toBe(2);
  });
});
