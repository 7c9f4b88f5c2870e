import { describe, expect, it } from 'vitest';
import { fallbackIcon, fileBaseName, fileExtension, formatItemDate, wantsThumbnail } from './item-display';

describe('extension badge and grid title', () => {
  it.each([
    ['archive.tar.gz', 'gz', 'archive.tar'],
    ['.bashrc', 'bashrc', '.bashrc'],
    ['README', '', 'README'],
    ['trailing.', '', 'trailing.'],
    ['Photo.JPG', 'jpg', 'Photo'],
    ['  spaced.txt  ', 'txt', '  spaced'],
    ['a.b.c', 'c', 'a.b'],
  ])('%s: badge %s, title %s', (name, badge, title) => {
    expect(fileExtension(name)).toBe(badge);
    expect(fileBaseName(name)).toBe(title);
  });
});

describe('fallback pictures and thumbnails', () => {
  it.each([
    ['folder', 'Photos.jpg', 'folder'],
    ['file', 'a.PNG', 'image'],
    ['file', 'a.svg', 'image'],
    ['file', 'icon.ico', 'file'],
    ['file', 'a.apng', 'file'],
    ['file', 'backup.tar.gz', 'zip'],
    ['file', 'x.7z', 'zip'],
    ['file', 'notes.txt', 'file'],
    ['file', 'noext', 'file'],
  ] as const)('%s %s -> %s', (kind, name, icon) => {
    expect(fallbackIcon(kind, name)).toBe(icon);
  });

  it.each([
    ['file', 'a.jpg', '/m/a.jpg', true, true],
    ['file', 'a.jpg', '/m/a.jpg', false, false],
    ['file', 'a.jpg', '', true, false],
    ['file', 'a.jpg', undefined, true, false],
    ['file', 'a.ico', '/m/a.ico', true, false],
    ['folder', 'a.jpg', '/m/a.jpg', true, false],
  ] as const)('%s %s path=%s allowed=%s -> %s', (kind, name, path, allow, wanted) => {
    expect(wantsThumbnail(kind, name, path, allow)).toBe(wanted);
  });
});

describe('formatItemDate', () => {
  it.each([
    [null, false, '—'],
    [undefined, false, '—'],
    ['', false, '—'],
    ['not a date', false, 'not a date'],
    [1_700_000_000, false, '14 Nov 2023'],
    ['2023-11-14T22:13:20Z', false, '14 Nov 2023'],
  ] as const)('%s -> %s', (value, withTime, text) => {
    expect(formatItemDate(value, 'en-GB', withTime)).toBe(text);
  });

  it('adds hour and minute when asked', () => {
    expect(formatItemDate(1_700_000_000, 'en-GB', true)).toMatch(/^14 Nov 2023(,| at)? \d{2}:\d{2}$/);
  });
});
