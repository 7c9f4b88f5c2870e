import { describe, expect, it, vi } from 'vitest';
import { EVENT_SIDEBAR_VISIBILITY_CHANGED } from '@/lib/backend';
import {
  HIDDEN_KEYS, parseHiddenList, parseOrderList, parseSections, SidebarHiddenItems, SidebarOrder,
} from './sidebar-storage';

describe('stored lists', () => {
  it.each([
    ['missing', null, []],
    ['not JSON', '[oops', []],
    ['not an array', '{"a":1}', []],
    ['numbers become text', '[3, "b", 1]', ['3', 'b', '1']],
  ])('an order list %s', (_name, raw, ids) => {
    expect(parseOrderList(raw)).toEqual(ids);
  });

  it.each([
    ['missing', null, []],
    ['text', '"a"', []],
    ['repeats, empty text and a number', '["a", "a", "", 5]', ['a', '5']],
    ['null element becomes text', '[null, "x"]', ['null', 'x']],
  ])('a hidden list %s', (_name, raw, ids) => {
    expect(parseHiddenList(raw)).toEqual(ids);
  });

  const ALL_OPEN = { disks: true, tags: true, smartFolders: true, smartGroups: true, analytics: true };
  it.each([
    ['missing', null, ALL_OPEN],
    ['not JSON', 'open all', ALL_OPEN],
    ['an array', '[false]', ALL_OPEN],
    ['tags false', '{"tags": false}', { ...ALL_OPEN, tags: false }],
    ['only exactly false closes', '{"tags": 0, "disks": "false", "analytics": false}', { ...ALL_OPEN, analytics: false }],
  ])('the sections object %s', (_name, raw, sections) => {
    expect(parseSections(raw)).toEqual(sections);
  });
});

describe('SidebarOrder', () => {
  it.each([
    ['nothing stored', [], ['a', 'b', 'c'], ['a', 'b', 'c']],
    ['stored b, x, a over a, b, c', ['b', 'x', 'a'], ['a', 'b', 'c'], ['b', 'a', 'c']],
    ['everything gone', ['x', 'y'], [], []],
    ['repeated stored ids count once', ['c', 'c', 'a'], ['a', 'b', 'c'], ['c', 'a', 'b']],
  ])('merges %s', (_name, stored, current, merged) => {
    expect(SidebarOrder.merge(stored, current)).toEqual(merged);
  });

  it('sorts by merged position, ties and unknown ids by name', () => {
    const items = [{ id: 'z', name: 'Zeta' }, { id: 'q', name: 'alpha' }, { id: 'b', name: 'Beta' }, { id: 'a', name: 'Alpha' }];
    const sorted = SidebarOrder.sort(items, ['b', 'z'], (item) => item.id, (item) => item.name);
    expect(sorted.map((item) => item.id)).toEqual(['b', 'z', 'q', 'a']);
  });
});

describe('SidebarHiddenItems', () => {
  it('hides and unhides under the kind key, other kinds under the static-items key, with one event each', () => {
    const heard = vi.fn();
    const stop = SidebarHiddenItems.listen(heard);
    const raw = vi.fn();
    window.addEventListener(EVENT_SIDEBAR_VISIBILITY_CHANGED, raw);
    SidebarHiddenItems.hide('volumes', 'u-1');
    SidebarHiddenItems.hide('volumes', 'u-1');
    SidebarHiddenItems.hide('smartFolders', '7');
    SidebarHiddenItems.hide('whatever', 'timeline');
    expect(localStorage.getItem(HIDDEN_KEYS.volumes)).toBe('["u-1"]');
    expect(localStorage.getItem(HIDDEN_KEYS.smartFolders)).toBe('["7"]');
    expect(SidebarHiddenItems.read('staticItems')).toEqual(['timeline']);
    SidebarHiddenItems.unhide('volumes', 'u-1');
    expect(SidebarHiddenItems.read('volumes')).toEqual([]);
    expect(heard).toHaveBeenCalledTimes(5);
    stop();
    SidebarHiddenItems.hide('sections', 'tags');
    expect(heard).toHaveBeenCalledTimes(5);
    expect(raw).toHaveBeenCalledTimes(6);
    window.removeEventListener(EVENT_SIDEBAR_VISIBILITY_CHANGED, raw);
  });

  it('cleans an untidy stored list when it writes', () => {
    localStorage.setItem(HIDDEN_KEYS.smartGroups, '["audio", "audio", ""]');
    SidebarHiddenItems.hide('smartGroups', 'video');
    expect(localStorage.getItem(HIDDEN_KEYS.smartGroups)).toBe('["audio","video"]');
  });
});
