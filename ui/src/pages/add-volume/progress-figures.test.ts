import { describe, expect, it } from 'vitest';
import type { ScanProgressPayload, ScanResult, Volume, VolumeStorage } from '@/lib/types';
import { coreFailureText, progressFigures, type AddPhase } from './progress-figures';

const payload = (changes: Partial<ScanProgressPayload>): ScanProgressPayload => ({
  volumeUuid: 'u', scanId: 1, phase: 'running', scannedFiles: 10, scannedFolders: 2, scannedBytes: 500,
  estimatedProgress: 40, currentPath: null, ...changes,
});
const result = { volumeUuid: 'u', scanId: 1, scannedFiles: 99, scannedFolders: 3, scannedBytes: 9000, startedAt: '', finishedAt: '' } as ScanResult;
const storage = { volumeUuid: 'u', deviceTotalSpace: 1000, deviceAvailableSpace: 250, mountPoint: '/' } as VolumeStorage;
const volume = { deviceTotalSpace: 700 } as Volume;

describe('progressFigures', () => {
  it.each<{ name: string; phase: AddPhase; p: ScanProgressPayload | null; progress: number }>([
    { name: 'no event yet', phase: 'scanning', p: null, progress: 0 },
    { name: 'the estimate', phase: 'scanning', p: payload({}), progress: 40 },
    { name: 'above 100 is clamped', phase: 'scanning', p: payload({ estimatedProgress: 140 }), progress: 100 },
    { name: 'below 0 is clamped', phase: 'scanning', p: payload({ estimatedProgress: -3 }), progress: 0 },
    { name: 'absent estimate', phase: 'scanning', p: payload({ estimatedProgress: null }), progress: 0 },
    { name: 'not finite', phase: 'scanning', p: payload({ estimatedProgress: Number.NaN }), progress: 0 },
    { name: 'done is always 100', phase: 'done', p: null, progress: 100 },
  ])('progress: $name', ({ phase, p, progress }) => {
    expect(progressFigures(phase, p, null, null, null).progress).toBe(progress);
  });

  it.each([
    { name: 'the event first', p: payload({}), r: result, files: 10, bytes: 500 },
    { name: 'else the result', p: null, r: result, files: 99, bytes: 9000 },
    { name: 'else zero', p: null, r: null, files: 0, bytes: 0 },
  ])('counts: $name', ({ p, r, files, bytes }) => {
    const figures = progressFigures('scanning', p, r, null, null);
    expect([figures.scannedFiles, figures.scannedBytes]).toEqual([files, bytes]);
  });

  it.each([
    { name: 'the storage answer', s: storage, v: volume, total: 1000, free: 250 },
    { name: 'else the volume', s: null, v: volume, total: 700, free: null },
    { name: 'else unknown', s: null, v: null, total: 0, free: null },
  ])('space: $name', ({ s, v, total, free }) => {
    const figures = progressFigures('scanning', null, null, s, v);
    expect([figures.totalSpace, figures.freeSpace]).toEqual([total, free]);
  });
});

describe('coreFailureText', () => {
  it.each([
    ['Path not found: /nope', 'Path not found: /nope'],
    [new Error('raised here'), 'raised here'],
    [{ message: 'from an object' }, 'from an object'],
    ['', 'fallback'],
    [null, 'fallback'],
  ])('%j reads %j', (failure, expected) => {
    expect(coreFailureText(failure, 'fallback')).toBe(expected);
  });
});
