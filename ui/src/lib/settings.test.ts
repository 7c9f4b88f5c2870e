import { describe, expect, it } from 'vitest';
import { createAppStore } from '@/stores/app-store';
import {
  actionErrorText, coupleIconSwitches, exportAllFileName, formatCount, revealRadius, thresholdFieldNumber,
  withPackageExtension,
  type IconSwitches,
} from './settings';

describe('export file name', () => {
  it.each<[string, string]>([
    ['2025-03-04T12:00:00Z', 'velmor-all-2025-03-04.velmor'],
    // 00:30 in Rome on 1 January is still 31 December in UTC
    ['2026-01-01T00:30:00+01:00', 'velmor-all-2025-12-31.velmor'],
    ['2024-02-29T23:59:59.999Z', 'velmor-all-2024-02-29.velmor'],
    ['0999-07-09T00:00:00Z', 'velmor-all-0999-07-09.velmor'],
  ])('on %s proposes %s', (when, name) => {
    expect(exportAllFileName(new Date(when))).toBe(name);
  });

  it.each<[string, string]>([
    ['/home/me/catalog', '/home/me/catalog.velmor'],
    ['/home/me/catalog.velmor', '/home/me/catalog.velmor'],
    ['/home/me/catalog.VELMOR', '/home/me/catalog.VELMOR.velmor'],
    ['/home/me/a.velmor.bak', '/home/me/a.velmor.bak.velmor'],
  ])('a chosen path %s becomes %s', (chosen, sent) => {
    expect(withPackageExtension(chosen)).toBe(sent);
  });
});

describe('error text of a failed action', () => {
  it.each<[unknown, string]>([
    ['Cannot write export file /x', 'Cannot write export file /x'],
    ['  spaced  ', '  spaced  '],
    ['   ', 'Fallback'],
    [new Error('  inner failure '), 'inner failure'],
    [new Error('  '), 'Fallback'],
    [{ message: 42 }, 'Fallback'],
    [null, 'Fallback'],
    [undefined, 'Fallback'],
  ])('%j shows %j', (failure, text) => {
    expect(actionErrorText(failure, 'Fallback')).toBe(text);
  });
});

describe('coupled tray and dock switches', () => {
  it.each<[IconSwitches, keyof IconSwitches, boolean, IconSwitches]>([
    [{ showMenuBarIcon: true, showDockIcon: true }, 'showMenuBarIcon', false, { showMenuBarIcon: false, showDockIcon: true }],
    [{ showMenuBarIcon: true, showDockIcon: false }, 'showMenuBarIcon', false, { showMenuBarIcon: false, showDockIcon: true }],
    [{ showMenuBarIcon: false, showDockIcon: true }, 'showDockIcon', false, { showMenuBarIcon: true, showDockIcon: false }],
    [{ showMenuBarIcon: false, showDockIcon: true }, 'showMenuBarIcon', true, { showMenuBarIcon: true, showDockIcon: true }],
    [{ showMenuBarIcon: true, showDockIcon: true }, 'showDockIcon', false, { showMenuBarIcon: true, showDockIcon: false }],
  ])('from %j setting %s to %s gives %j', (current, changed, value, next) => {
    expect(coupleIconSwitches(current, changed, value)).toEqual(next);
  });
});

describe('stale threshold field', () => {
  it.each<[string, number]>([
    ['0', 1], ['500', 180], ['2.6', 3], ['2.4', 2], ['', 1], [' 45 ', 45], ['-3', 1], ['1e2', 100],
  ])('typing %j stores %i', (typed, stored) => {
    const store = createAppStore();
    const value = thresholdFieldNumber(typed);
    expect(value).not.toBeNull();
    store.getState().setStaleIndexReminderDays(value!);
    expect(store.getState().staleIndexReminderDays).toBe(stored);
  });

  it.each(['abc', '1,5', 'Infinity'])('%j is not handed to the store', (typed) => {
    expect(thresholdFieldNumber(typed)).toBeNull();
  });
});

it.each<[number, string, string]>([[1234567, 'it', '1.234.567'], [1234567, 'en', '1,234,567'], [12, 'it', '12']])(
  'writes %i in %s as %s', (value, language, text) => expect(formatCount(value, language)).toBe(text),
);

it.each<[number, number, number, number, number]>([
  [0, 0, 300, 400, 500], [300, 400, 300, 400, 500], [100, 100, 300, 400, Math.hypot(200, 300)],
])('reveals from (%i, %i) in %ix%i with radius %f', (left, top, width, height, radius) => {
  expect(revealRadius(left, top, width, height)).toBeCloseTo(radius, 10);
});
