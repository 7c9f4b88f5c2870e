import { describe, expect, it } from 'vitest';
import { lastScanMs } from './scan-time';

const AT = Date.parse('2026-03-04T10:00:00Z');

describe('lastScanMs', () => {
  it.each<[string, string | number | null | undefined, number | null]>([
    ['stored text with +00:00', '2026-03-04T10:00:00+00:00', AT],
    ['text with Z and a fraction', '2026-03-04T10:00:00.250Z', AT + 250],
    ['Unix seconds', AT / 1000, AT],
    ['Unix seconds 0', 0, 0],
    ['absent', null, null],
    ['missing key', undefined, null],
    ['empty text', '', null],
    ['unreadable text', 'yesterday-ish', null],
    ['digits as text', '1772618400', null],
    ['not a number', Number.NaN, null],
  ])('%s', (_name, value, expected) => {
    expect(lastScanMs(value)).toBe(expected);
  });
});
