// Display-free rules of the disk map: buckets and their colours, the rose chart's slice
// values and geometry, label colours and cuts, tooltip lines and shares. Pure functions,
// called by the disk map page on the page's script thread.
import type { DiskMapSummary, Volume } from './types';
import { formatBytes } from './format-bytes';
import { volumeDisplayName } from './volume-name';

export const DISK_MAP_PALETTE = [
  '#0ea5e9', '#22c55e', '#f59e0b', '#f97316', '#ef4444', '#8b5cf6', '#06b6d4', '#84cc16',
] as const;

/** The chart draws the largest buckets only. */
export const CHART_SLICE_LIMIT = 18;
/** Smallest scaled value (17/42): the smallest slice still reaches 45 % of the chart. */
export const SLICE_VALUE_FLOOR = 0.40476190476190477;
/** Slices with a smaller t carry no label. */
export const LABEL_THRESHOLD = 0.07;
export const INNER_RADIUS = 0.28;
export const OUTER_RADIUS = 0.7;
export const MIN_SLICE_DEGREES = 2;
export const LABEL_NAME_CHARS = 20;

export interface DiskMapBucket {
  key: string;
  name: string;
  sizeBytes: number;
  fileCount: number;
  color: string;
  volumeUuid?: string;
  path?: string;
}

/** One bucket per summary volume; a catalog volume's own colour goes before the palette. */
export function volumeBuckets(summary: DiskMapSummary | null, volumes: readonly Volume[]): DiskMapBucket[] {
  if (!summary) return [];
  const colorOf = new Map(volumes.map((volume) => [volume.uuid, volume.color?.trim() ?? '']));
  return summary.volumes.map((row, index) => ({
    key: row.volumeUuid,
    name: volumeDisplayName({ name: row.volumeName, label: row.volumeLabel }),
    sizeBytes: row.sizeBytes,
    fileCount: row.fileCount,
    volumeUuid: row.volumeUuid,
    color: colorOf.get(row.volumeUuid) || DISK_MAP_PALETTE[index % DISK_MAP_PALETTE.length],
  }));
}

export function folderBuckets(summary: DiskMapSummary | null): DiskMapBucket[] {
  if (!summary) return [];
  return summary.folders.map((row, index) => ({
    key: row.path,
    name: row.name,
    sizeBytes: row.sizeBytes,
    fileCount: row.fileCount,
    path: row.path,
    color: DISK_MAP_PALETTE[index % DISK_MAP_PALETTE.length],
  }));
}

export interface ChartSlice {
  bucket: DiskMapBucket;
  /** Position of the bucket between the smallest (0) and the largest (1) on the square-root scale. */
  t: number;
  /** The slice's value: its angle share and its radius both follow it. */
  value: number;
  showLabel: boolean;
}

/** The first buckets with their slice values on the square-root scale with its floor. */
export function chartSlices(buckets: readonly DiskMapBucket[]): ChartSlice[] {
  const shown = buckets.slice(0, CHART_SLICE_LIMIT);
  const roots = shown.map((bucket) => Math.sqrt(Math.max(0, bucket.sizeBytes)));
  const lo = roots.length ? Math.min(...roots) : 0;
  const hi = roots.length ? Math.max(...roots) : 0;
  return shown.map((bucket, index) => {
    const t = hi > lo ? (roots[index] - lo) / (hi - lo) : 1;
    const scaled = SLICE_VALUE_FLOOR + t * (1 - SLICE_VALUE_FLOOR);
    return { bucket, t, value: Math.max(1, scaled * 100), showLabel: t >= LABEL_THRESHOLD };
  });
}

export interface SliceGeometry {
  /** Degrees clockwise from twelve o'clock. */
  startAngle: number;
  endAngle: number;
  /** Fractions of half the chart's smaller side. */
  innerRadius: number;
  outerRadius: number;
}

/**
 * Rose layout in radius mode: angles proportional to the values with a minimum angle (the
 * rest shared by the others in proportion), outer radii mapped linearly from 0..max onto
 * inner..outer.
 */
export function roseGeometry(values: readonly number[], minDegrees = MIN_SLICE_DEGREES): SliceGeometry[] {
  const sum = values.reduce((total, value) => total + value, 0);
  const max = values.length ? Math.max(...values) : 0;
  const raw = values.map((value) => (sum > 0 ? (value / sum) * 360 : 360 / values.length));
  const small = raw.map((angle) => angle < minDegrees);
  const smallCount = small.filter(Boolean).length;
  let angles = raw;
  if (smallCount > 0) {
    const rest = 360 - smallCount * minDegrees;
    const largeSum = values.reduce((total, value, index) => (small[index] ? total : total + value), 0);
    angles = rest <= 1e-6 || largeSum <= 0
      ? values.map(() => 360 / values.length)
      : values.map((value, index) => (small[index] ? minDegrees : (value / largeSum) * rest));
  }
  let start = 0;
  return values.map((value, index) => {
    const geometry = {
      startAngle: start,
      endAngle: start + angles[index],
      innerRadius: INNER_RADIUS,
      outerRadius: max > 0 ? INNER_RADIUS + (value / max) * (OUTER_RADIUS - INNER_RADIUS) : OUTER_RADIUS,
    };
    start += angles[index];
    return geometry;
  });
}

/** Perceived brightness of a 3- or 6-digit hex colour; null for any other form. */
export function colorBrightness(color: string): number | null {
  const hex = color.trim().replace(/^#/, '');
  if (!/^([0-9a-f]{3}|[0-9a-f]{6})$/i.test(hex)) return null;
  const full = hex.length === 3 ? [...hex].map((digit) => digit + digit).join('') : hex;
  const [r, g, b] = [0, 2, 4].map((at) => parseInt(full.slice(at, at + 2), 16));
  return (299 * r + 587 * g + 114 * b) / 1000;
}

/** Label text colours on a slice: light text on dark slices; unreadable colours count as light. */
export function labelColors(sliceColor: string): { name: string; size: string } {
  const brightness = colorBrightness(sliceColor);
  if (brightness !== null && brightness < 145) return { name: '#ffffff', size: '#e2e8f0' };
  return { name: '#0f172a', size: '#334155' };
}

/** At most `limit` characters: longer texts keep limit − 1 and get "…". */
export function cutName(name: string, limit = LABEL_NAME_CHARS): string {
  const chars = [...name];
  return chars.length > limit ? `${chars.slice(0, limit - 1).join('')}…` : name;
}

/** Share of the total in percent with one decimal; "0.0" when the total is 0. */
export function sharePercent(sizeBytes: number, total: number): string {
  if (!(total > 0)) return '0.0';
  return ((sizeBytes / total) * 100).toFixed(1);
}

export function tooltipLines(bucket: DiskMapBucket, total: number): [string, string, string, string] {
  return [bucket.name, formatBytes(bucket.sizeBytes), `${bucket.fileCount} file`, `${sharePercent(bucket.sizeBytes, total)}%`];
}

/** Scope path segments: none for the root ".", else the non-empty parts. */
export function pathSegments(scope: string): string[] {
  if (scope === '.' || scope === '') return [];
  return scope.split('/').filter((part) => part !== '');
}

