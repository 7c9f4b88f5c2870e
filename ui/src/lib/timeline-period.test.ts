import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { periodBounds, rangeLabel, readAnchor, stepAnchor, type Granularity } from './timeline-period';

// A zone with daylight saving: summer time starts on 29 March 2026 and ends on 25 October 2026.
const savedZone = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'Europe/Rome';
});
afterAll(() => {
  process.env.TZ = savedZone;
});

const iso = (anchor: string, granularity: Granularity) => {
  const bounds = periodBounds(anchor, granularity);
  return bounds && [bounds.start.toISOString(), bounds.end.toISOString()];
};

describe('period bounds in local time', () => {
  it.each([
    ['a plain day', '2026-03-10', 'day', ['2026-03-09T23:00:00.000Z', '2026-03-10T22:59:59.999Z']],
    ['the 25-hour day summer time ends', '2026-10-25', 'day', ['2026-10-24T22:00:00.000Z', '2026-10-25T22:59:59.999Z']],
    ['a week read from its Sunday, across the spring change', '2026-03-29', 'week', ['2026-03-22T23:00:00.000Z', '2026-03-29T21:59:59.999Z']],
    ['a week read from its Monday', '2026-03-23', 'week', ['2026-03-22T23:00:00.000Z', '2026-03-29T21:59:59.999Z']],
    ['a week over a month and year end', '2026-01-01', 'week', ['2025-12-28T23:00:00.000Z', '2026-01-04T22:59:59.999Z']],
    ['a month holding the spring change', '2026-03-15', 'month', ['2026-02-28T23:00:00.000Z', '2026-03-31T21:59:59.999Z']],
    ['a month holding the autumn change', '2026-10-01', 'month', ['2026-09-30T22:00:00.000Z', '2026-10-31T22:59:59.999Z']],
    ['February of a leap year', '2028-02-10', 'month', ['2028-01-31T23:00:00.000Z', '2028-02-29T22:59:59.999Z']],
  ] as const)('%s', (_name, anchor, granularity, expected) => {
    expect(iso(anchor, granularity)).toEqual(expected);
  });

  it.each(['', '2026-02-30', '2026-13-01', '26-01-01', 'today'])('an invalid anchor %j has no period', (anchor) => {
    expect(readAnchor(anchor)).toBeNull();
    expect(periodBounds(anchor, 'day')).toBeNull();
    expect(stepAnchor(anchor, 'month', 1)).toBeNull();
    expect(rangeLabel(anchor, 'week', 'en')).toBe('');
  });
});

describe('stepping the anchor', () => {
  it.each([
    ['day forward over the spring change', '2026-03-28', 'day', 1, '2026-03-29'],
    ['day back over a year end', '2026-01-01', 'day', -1, '2025-12-31'],
    ['week forward keeps the weekday', '2026-03-25', 'week', 1, '2026-04-01'],
    ['week back', '2026-03-25', 'week', -1, '2026-03-18'],
    ['31 January next month clamps to February', '2026-01-31', 'month', 1, '2026-02-28'],
    ['31 March previous month clamps in a leap year', '2028-03-31', 'month', -1, '2028-02-29'],
    ['a month keeps the day when it exists', '2026-05-15', 'month', 1, '2026-06-15'],
    ['December next month reaches January', '2026-12-31', 'month', 1, '2027-01-31'],
  ] as const)('%s', (_name, anchor, granularity, steps, expected) => {
    expect(stepAnchor(anchor, granularity, steps)).toBe(expected);
  });
});

describe('range label', () => {
  it.each([
    ['day', 'en', '2026-03-29', 'Sunday, 29 Mar 2026'],
    ['week', 'en', '2026-03-29', '23 Mar 2026 - 29 Mar 2026'],
    ['month', 'it', '2026-02-10', '01 feb 2026 - 28 feb 2026'],
  ] as const)('%s in %s', (granularity, locale, anchor, expected) => {
    // en-GB-style day-first order comes from the locale; accept the platform's own comma rule
    expect(rangeLabel(anchor, granularity, locale === 'en' ? 'en-GB' : locale).replace(/,/g, '')).toBe(expected.replace(/,/g, ''));
  });
});
