import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  bytesToMbText, bytesToWholeMb, localDayEnd, localDayStart, mbTextToBytes, parseExtensionList, parseFolderList,
  parseWithinAmount, utcCalendarDate, withinToModifiedAfter,
} from './filter-inputs';

// A zone two hours ahead of UTC all year round.
const savedZone = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'Etc/GMT-2';
});
afterAll(() => {
  process.env.TZ = savedZone;
});

describe('parseExtensionList', () => {
  it.each([
    ['.JPG, png;tif', ['jpg', 'png', 'tif']],
    ['  .PDF;;docx , .Md  ', ['pdf', 'docx', 'md']],
    ['pdf pdf', ['pdf', 'pdf']],
    ['..tar.gz', ['.tar.gz']],
    ['\t\n', []],
    ['', []],
    ['.', []],
  ])('%j -> %j', (text, list) => {
    expect(parseExtensionList(text)).toEqual(list);
  });
});

describe('parseFolderList', () => {
  it.each([
    ['/Projects/2026/\nArchive\n/Projects/2026', ['Projects/2026', 'Archive']],
    ['a\r\nb;c,,d', ['a', 'b', 'c', 'd']],
    ['  //Deep/Path//  ', ['Deep/Path']],
    ['Photos\\2024', ['Photos\\2024']],
    ['/\n  \n', []],
    ['My Folder, Other', ['My Folder', 'Other']],
  ])('%j -> %j', (text, list) => {
    expect(parseFolderList(text)).toEqual(list);
  });
});

describe('sizes in MB', () => {
  it.each([
    ['1.5', 1_572_864],
    ['0.5', 524_288],
    [' 2 ', 2_097_152],
    ['0.000001', 1],
    ['0.0000001', 0],
    ['0', null],
    ['', null],
    ['-1', null],
    ['abc', null],
    ['Infinity', null],
  ])('%j MB -> %j bytes', (text, bytes) => {
    const result = mbTextToBytes(text);
    // 0.0000001 MB is 0.1 bytes: above 0, so a bound, rounded to 0 bytes.
    expect(result).toBe(bytes);
  });

  it.each([
    [1_572_864, '1.5'],
    [2_097_152, '2'],
    [524_288, '0.5'],
    [1_000_000, '0.953674'],
    [1, '0.000001'],
    [0, ''],
    [null, ''],
    [-5, ''],
  ])('%j bytes open as %j MB', (bytes, text) => {
    expect(bytesToMbText(bytes)).toBe(text);
  });

  it('reads every opened size back to exactly the stored bytes', () => {
    const samples = [1, 2, 3, 511, 524_287, 1_048_575, 1_048_577, 1_572_864, 9_999_999, 123_456_789, 2 ** 40 + 7];
    for (let bytes = 1_000_000; bytes < 1_000_400; bytes += 1) samples.push(bytes);
    for (const bytes of samples) {
      const text = bytesToMbText(bytes);
      expect(mbTextToBytes(text), `${bytes} -> ${text}`).toBe(bytes);
      expect(text).not.toMatch(/\.\d*0$/);
    }
  });

  it('rounds whole MB halves up for summaries only', () => {
    expect(bytesToWholeMb(1_572_864)).toBe(2);
    expect(bytesToWholeMb(1_048_575)).toBe(1);
    expect(bytesToWholeMb(524_287)).toBe(0);
  });
});

describe('calendar days in local time', () => {
  it.each([
    ['2026-03-01', '2026-02-28T22:00:00.000Z', '2026-03-01T21:59:59.000Z'],
    [' 2026-12-31 ', '2026-12-30T22:00:00.000Z', '2026-12-31T21:59:59.000Z'],
    ['2026-02-30', '', ''],
    ['2026-3-1', '', ''],
    ['yesterday', '', ''],
    ['', '', ''],
  ])('%j starts at %j and ends at %j', (date, start, end) => {
    expect(localDayStart(date)).toBe(start);
    expect(localDayEnd(date)).toBe(end);
  });

  it.each([
    ['2026-03-01T00:00:00.000Z', '2026-03-01'],
    ['2026-03-01T23:59:59.000Z', '2026-03-01'],
    ['2026-02-28T22:00:00.000Z', '2026-02-28'],
    ['2026-03-01', '2026-03-01'],
    ['2026-03-01 garbage', '2026-03-01'],
    ['not a date', ''],
    [null, ''],
  ])('stored %j opens as %j', (instant, date) => {
    expect(utcCalendarDate(instant)).toBe(date);
  });
});

describe('within the last', () => {
  const now = Date.parse('2026-03-15T12:00:00.000Z');
  it.each([
    [2, 'hours', '2026-03-15T10:00:00.000Z'],
    [1, 'days', '2026-03-14T12:00:00.000Z'],
    [2, 'weeks', '2026-03-01T12:00:00.000Z'],
    [1, 'months', '2026-02-13T12:00:00.000Z'],
    [1, 'years', '2025-03-15T12:00:00.000Z'],
    [1.5, 'days', '2026-03-14T00:00:00.000Z'],
    [3, 'fortnights', '2026-03-12T12:00:00.000Z'],
  ])('%d %s before now starts at %s', (amount, unit, instant) => {
    expect(withinToModifiedAfter(amount, unit, now)).toBe(instant);
  });

  it.each([
    ['7', 7], [' 1.5 ', 1.5], ['0', null], ['', null], ['-2', null], ['x', null], ['Infinity', null],
  ])('amount %j -> %j', (text, amount) => {
    expect(parseWithinAmount(text)).toBe(amount);
  });
});
