import { describe, expect, it } from 'vitest';
import { lastScanText } from './home-volumes';

describe('lastScanText', () => {
  it.each([
    [null, 'en-GB', '-'],
    ['', 'en-GB', '-'],
    ['not a date', 'en-GB', '-'],
    ['2026-03-04T10:00:00Z', 'en-GB', '04 Mar 2026'],
    ['2026-03-04T10:00:00Z', 'it-IT', '04 mar 2026'],
    [Date.parse('2026-03-04T10:00:00Z') / 1000, 'en-GB', '04 Mar 2026'],
  ])('%j in %s reads %j', (value, language, expected) => {
    expect(lastScanText(value, language)).toBe(expected);
  });
});
