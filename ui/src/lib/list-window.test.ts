import { describe, expect, it } from 'vitest';
import { listWindow, shouldVirtualize } from './list-window';

describe('listWindow', () => {
  it.each([
    // count, scrollTop, height, first, end
    [180, 0, 600, 0, 23],
    [180, 4800, 600, 90, 123],
    [180, 8000, 600, 156, 180],
    [3000, 0, 0, 0, 11],
    [3000, 72_000, 960, 1490, 1530],
    [10, 0, 600, 0, 10],
    [0, 0, 600, 0, 0],
  ])('%i rows at %i in %i px: %i..%i', (count, top, height, first, end) => {
    const band = listWindow(count, top, height, 48);
    expect([band.first, band.end]).toEqual([first, end]);
    expect(band.topSpacerPx).toBe(first * 48);
    // The spacers and drawn rows together keep the scroll range of the whole list.
    expect(band.topSpacerPx + (band.end - band.first) * 48 + band.bottomSpacerPx).toBe(count * 48);
  });

  it('honours the row estimate and overscan it is given', () => {
    expect(listWindow(1000, 1000, 500, 100, 2)).toMatchObject({ first: 8, end: 17 });
  });
});

describe('shouldVirtualize', () => {
  it.each([
    ['list', true, 179, true, false],
    ['list', true, 180, true, true],
    ['list', true, 180, false, false],
    ['list', false, 5000, true, false],
    ['grid', true, 5000, true, false],
  ])('%s enabled=%s %i items container=%s -> %s', (mode, enabled, count, container, expected) => {
    expect(shouldVirtualize(mode, enabled, count, container)).toBe(expected);
  });
});
