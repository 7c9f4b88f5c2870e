import { describe, expect, it } from 'vitest';
import { isFilterPage, isInspectorPage, isViewSwitchPage, searchPlaceholderKey, selectionContextKey } from './page-classes';
import { clampWidth, draggedWidth, parseStoredWidth } from './panel-widths';
import { matchShortcut, quickLookPath, type KeyPress } from './shortcuts';
import { wantedDockVisibility } from './tray-dock-sync';
import { nextZoom, parseZoom } from './zoom';
import type { SelectedItem } from '@/lib/selected-item';

describe('page classes', () => {
  it.each([
    // path, inspector, filters, view switch, selection context
    ['/', false, false, true, 'none'],
    ['/search', true, true, true, '/search'],
    ['/search/anything', true, true, true, '/search'],
    ['/volume/abc', true, true, true, '/volume/abc'],
    ['/volume/abc/Photos/2024', true, true, true, '/volume/abc'],
    ['/volume', false, false, false, 'none'],
    ['/timeline', true, false, true, '/timeline'],
    ['/timeline/x', false, false, false, 'none'],
    ['/settings', false, false, false, 'none'],
    ['/tags', false, false, false, 'none'],
  ])('%s', (path, inspector, filters, viewSwitch, context) => {
    expect([isInspectorPage(path), isFilterPage(path), isViewSwitchPage(path), selectionContextKey(path)]).toEqual([
      inspector, filters, viewSwitch, context,
    ]);
  });

  it.each([
    ['/volume/abc', '?path=a', 'topbar.filterCurrentFolder'],
    ['/search', '?tags=3', 'topbar.filterCurrentTag'],
    ['/search', '?tags=', 'topbar.filterCurrentResults'],
    ['/search', '?q=x', 'topbar.filterCurrentResults'],
    ['/timeline', '?tags=3', 'topbar.filterCurrentResults'],
  ])('placeholder on %s%s', (path, search, key) => {
    expect(searchPlaceholderKey(path, search)).toBe(key);
  });
});

describe('panel widths', () => {
  it.each([
    ['left', null, 256], ['left', '', 256], ['left', 'abc', 256], ['left', 'Infinity', 256], ['left', '1000', 420],
    ['left', '100', 220], ['left', '300', 300], ['left', '-5', 220],
    ['right', null, 320], ['right', 'abc', 320], ['right', '1000', 520], ['right', '100', 260], ['right', '400.5', 400.5],
  ] as const)('%s pane, stored %s, starts at %d', (pane, stored, width) => {
    expect(parseStoredWidth(pane, stored)).toBe(width);
  });

  it.each([
    ['left', 256, 100, 600, 420], ['left', 256, 100, 50, 220], ['left', 256, 100, 130, 286],
    ['right', 320, 900, 400, 520], ['right', 320, 900, 1500, 260], ['right', 320, 900, 880, 340],
  ] as const)('dragging the %s pane from %d px, pointer %d → %d, gives %d', (pane, start, x0, x, width) => {
    expect(draggedWidth(pane, start, x0, x)).toBe(width);
  });

  it('clamps into the bounds', () => {
    expect([clampWidth('left', 0), clampWidth('left', 9999), clampWidth('right', 0), clampWidth('right', 9999)]).toEqual([
      220, 420, 260, 520,
    ]);
  });
});

describe('zoom', () => {
  it.each([['', 1], ['abc', 1], ['0', 1], ['1.3', 1.3], ['0.75', 0.75]])('body zoom %j reads as %d', (text, value) => {
    expect(parseZoom(text)).toBe(value);
  });

  it.each([
    [1, 'zoom_in', 1.1], [1.9, 'zoom_in', 2], [2, 'zoom_in', 2], [1.95, 'zoom_in', 2],
    [0.8, 'zoom_out', 0.75], [0.75, 'zoom_out', 0.75], [1, 'zoom_out', 0.9], [1.7, 'zoom_reset', 1],
  ] as const)('%d %s gives %d', (current, action, next) => {
    expect(nextZoom(current, action)).toBe(next);
  });

  it('ten steps in and out return exactly to 1', () => {
    let zoom = 1;
    for (let i = 0; i < 10; i++) zoom = nextZoom(zoom, 'zoom_in');
    expect(zoom).toBe(2);
    for (let i = 0; i < 10; i++) zoom = nextZoom(zoom, 'zoom_out');
    expect(zoom).toBe(1);
  });
});

const press = (key: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key, ctrlKey: false, metaKey: false, shiftKey: false, altKey: false, repeat: false, ...mods,
});
const ctrl = { ctrlKey: true };
const ctrlShift = { ctrlKey: true, shiftKey: true };

describe('shortcut table', () => {
  it.each([
    [press('N', ctrlShift), { kind: 'menu', id: 'new_disk' }],
    [press('D', ctrlShift), { kind: 'menu', id: 'new_disk' }],
    [press('T', ctrlShift), { kind: 'menu', id: 'new_tag' }],
    [press('g', { metaKey: true, shiftKey: true }), { kind: 'menu', id: 'new_smart_folder' }],
    [press('F', ctrlShift), { kind: 'menu', id: 'toggle_filters' }],
    [press(',', ctrl), { kind: 'menu', id: 'open_settings' }],
    [press('f', ctrl), { kind: 'search' }],
    [press('r', ctrl), { kind: 'refresh' }],
    [press('R', ctrlShift), { kind: 'refresh' }],
    [press('I', ctrlShift), { kind: 'menu', id: 'toggle_inspector' }],
    [press('.', ctrlShift), { kind: 'menu', id: 'toggle_hidden_files' }],
    [press('>', ctrlShift), { kind: 'menu', id: 'toggle_hidden_files' }],
    [press('1', ctrl), { kind: 'menu', id: 'view_list' }],
    [press('2', ctrl), { kind: 'menu', id: 'view_grid' }],
    [press('ArrowLeft', { altKey: true }), { kind: 'menu', id: 'nav_back' }],
    [press('ArrowRight', { altKey: true }), { kind: 'menu', id: 'nav_forward' }],
    [press(' '), { kind: 'quick-look' }],
    [press(' ', { repeat: true }), null],
    [press(' ', ctrl), null],
    [press('n', ctrl), null],
    [press('i', ctrl), null],
    [press('ArrowLeft'), null],
    [press('b', ctrl), null],
    [press('3', ctrl), null],
    [press('f'), null],
  ])('%o gives %o', (key, action) => {
    expect(matchShortcut(key)).toEqual(action);
  });

  const base = { volumeUuid: 'v', volumeName: 'V', rootPath: '/m', fullPath: '/m/a.txt' };
  it.each([
    [null, null],
    [{ ...base, kind: 'file', volumeStatus: 'mounted', file: {} } as unknown as SelectedItem, '/m/a.txt'],
    [{ ...base, kind: 'folder', volumeStatus: 'unmounted', folder: {} } as unknown as SelectedItem, null],
    [{ kind: 'search', fullPath: '/x/b', search: { volumeStatus: 'mounted' } } as unknown as SelectedItem, '/x/b'],
    [{ kind: 'search', fullPath: '/x/b', search: { volumeStatus: 'unmounted' } } as unknown as SelectedItem, null],
  ])('Quick Look of %o opens %s', (item, path) => {
    expect(quickLookPath(item)).toBe(path);
  });
});

describe('taskbar visibility', () => {
  it.each([
    [true, false, true], [true, true, true], [false, true, false], [false, false, null],
  ])('showDockIcon %s, page hidden %s: wanted %s', (show, hidden, wanted) => {
    expect(wantedDockVisibility(show, hidden)).toBe(wanted);
  });
});
