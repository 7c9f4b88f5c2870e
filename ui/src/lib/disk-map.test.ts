import { describe, expect, it } from 'vitest';
import {
  chartSlices, colorBrightness, cutName, DISK_MAP_PALETTE, folderBuckets, labelColors, pathSegments, roseGeometry,
  sharePercent, tooltipLines, volumeBuckets, type DiskMapBucket,
} from './disk-map';
import type { DiskMapSummary, Volume } from './types';

function bucket(sizeBytes: number, name = `b${sizeBytes}`): DiskMapBucket {
  return { key: name, name, sizeBytes, fileCount: 1, color: '#000' };
}

function summary(part: Partial<DiskMapSummary>): DiskMapSummary {
  return {
    volumeUuid: null, scopePath: '.', totalSize: 0, totalFiles: 0, volumes: [], folders: [], extensions: [], largestFiles: [],
    ...part,
  };
}

describe('rose chart values', () => {
  it.each<[string, number[], { t: number; value: number; label: boolean }[]]>([
    ['a single bucket is the largest', [500], [{ t: 1, value: 100, label: true }]],
    ['equal buckets all reach the outer radius', [9, 9, 9], Array(3).fill({ t: 1, value: 100, label: true })],
    ['a zero bucket among larger ones sits on the floor without a label', [400, 100, 0], [
      { t: 1, value: 100, label: true },
      { t: 0.5, value: 70.23809523809524, label: true },
      { t: 0, value: 40.476190476190474, label: false },
    ]],
    ['t at 0.07 has a label, just below it none', [10_000, 49, 47.61, 0], [
      { t: 1, value: 100, label: true },
      { t: 0.07, value: (17 / 42 + 0.07 * (25 / 42)) * 100, label: true },
      { t: 0.069, value: (17 / 42 + 0.069 * (25 / 42)) * 100, label: false },
      { t: 0, value: 40.476190476190474, label: false },
    ]],
    ['negative sizes count as 0', [-50, 100], [{ t: 0, value: 40.476190476190474, label: false }, { t: 1, value: 100, label: true }]],
  ])('%s', (_, sizes, expected) => {
    const slices = chartSlices(sizes.map((size, index) => bucket(size, `n${index}`)));
    expect(slices).toHaveLength(expected.length);
    slices.forEach((slice, index) => {
      expect(slice.t).toBeCloseTo(expected[index].t, 10);
      expect(slice.value).toBeCloseTo(expected[index].value, 10);
      expect(slice.showLabel).toBe(expected[index].label);
    });
  });

  it('draws only the 18 largest of more buckets', () => {
    const many = Array.from({ length: 25 }, (_, index) => bucket(1_000 - index, `n${index}`));
    const slices = chartSlices(many);
    expect(slices.map((slice) => slice.bucket.name)).toEqual(many.slice(0, 18).map((b) => b.name));
    expect(chartSlices([])).toEqual([]);
  });

  it('lays slices out by value with the radius mapped onto 28 %..70 %', () => {
    const geometry = roseGeometry([100, 40.476190476190474, 100]);
    expect(geometry[0].startAngle).toBe(0);
    expect(geometry[2].endAngle).toBeCloseTo(360, 10);
    expect(geometry[0].endAngle - geometry[0].startAngle).toBeCloseTo((100 / 240.47619047619048) * 360, 10);
    expect(geometry.map((g) => g.outerRadius)).toEqual([0.7, expect.closeTo(0.45, 10), 0.7]);
    expect(geometry.every((g) => g.innerRadius === 0.28)).toBe(true);
  });

  it('keeps a minimum angle of 2 degrees and shares the rest in proportion', () => {
    const geometry = roseGeometry([1, 1000, 1000]);
    const angles = geometry.map((g) => g.endAngle - g.startAngle);
    expect(angles[0]).toBe(2);
    expect(angles[1]).toBeCloseTo(179, 10);
    expect(angles[2]).toBeCloseTo(179, 10);
  });
});

describe('label colours', () => {
  it.each<[string, number | null, string]>([
    ['#000', 0, '#ffffff'],
    ['  #fff ', 255, '#0f172a'],
    ['0ea5e9', 127.603, '#ffffff'],
    ['#22c55e', 136.521, '#ffffff'],
    ['#f59e0b', 167.255, '#0f172a'],
    ['#84cc16', 161.724, '#0f172a'],
    ['rebeccapurple', null, '#0f172a'],
    ['#abcd', null, '#0f172a'],
  ])('%s has brightness %s and name colour %s', (color, brightness, name) => {
    const measured = colorBrightness(color);
    if (brightness === null) expect(measured).toBeNull();
    else expect(measured).toBeCloseTo(brightness, 3);
    expect(labelColors(color).name).toBe(name);
    expect(labelColors(color).size).toBe(name === '#ffffff' ? '#e2e8f0' : '#334155');
  });
});

describe('texts of the chart and the table', () => {
  it.each<[string, string]>([
    ['short', 'short'],
    ['exactly-twenty-chars', 'exactly-twenty-chars'],
    ['twenty-one characters', 'twenty-one characte…'],
    ['<img src=x onerror=alert(1)>', '<img src=x onerror=…'],
  ])('cuts %j to %j', (name, cut) => {
    expect(cutName(name)).toBe(cut);
  });

  it.each<[number, number, string]>([[1, 3, '33.3'], [5, 0, '0.0'], [0, 10, '0.0'], [10, 10, '100.0']])(
    'share of %i in %i is %s', (size, total, share) => expect(sharePercent(size, total)).toBe(share),
  );

  it('writes the four tooltip lines', () => {
    expect(tooltipLines({ ...bucket(1536, 'Photos'), fileCount: 7 }, 3072)).toEqual(['Photos', '1.5 KB', '7 file', '50.0%']);
  });

  it.each<[string, string[]]>([['.', []], ['', []], ['a/b', ['a', 'b']], ['a//b/', ['a', 'b']]])(
    'splits the scope %j', (scope, parts) => expect(pathSegments(scope)).toEqual(parts),
  );
});

describe('buckets', () => {
  const volume = (uuid: string, color: string | null) => ({ uuid, color }) as Volume;

  it('names volumes with their label and keeps palette positions behind own colours', () => {
    const rows = Array.from({ length: 10 }, (_, index) => ({
      volumeUuid: `u${index}`, volumeName: `V${index}`, volumeLabel: index === 1 ? 'Backup' : index === 2 ? '' : null,
      sizeBytes: 100 - index, fileCount: index,
    }));
    const buckets = volumeBuckets(summary({ volumes: rows }), [volume('u0', '  #123456 '), volume('u3', '   '), volume('u9', '#000')]);
    expect(buckets.map((b) => b.name).slice(0, 3)).toEqual(['V0', 'V1 [Backup]', 'V2']);
    expect(buckets.map((b) => b.color)).toEqual([
      '#123456', DISK_MAP_PALETTE[1], DISK_MAP_PALETTE[2], DISK_MAP_PALETTE[3], DISK_MAP_PALETTE[4], DISK_MAP_PALETTE[5],
      DISK_MAP_PALETTE[6], DISK_MAP_PALETTE[7], DISK_MAP_PALETTE[0], '#000',
    ]);
    expect(buckets[4]).toMatchObject({ key: 'u4', volumeUuid: 'u4', sizeBytes: 96, fileCount: 4 });
  });

  it('takes folders in the summary order with palette colours', () => {
    const folders = [{ name: 'B', path: 'x/B', sizeBytes: 5, fileCount: 2 }, { name: 'A', path: 'x/A', sizeBytes: 9, fileCount: 1 }];
    expect(folderBuckets(summary({ folders }))).toEqual([
      { key: 'x/B', name: 'B', path: 'x/B', sizeBytes: 5, fileCount: 2, color: DISK_MAP_PALETTE[0] },
      { key: 'x/A', name: 'A', path: 'x/A', sizeBytes: 9, fileCount: 1, color: DISK_MAP_PALETTE[1] },
    ]);
    expect(folderBuckets(null)).toEqual([]);
  });
});
