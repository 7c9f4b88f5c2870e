import { describe, expect, it } from 'vitest';
import { hitFolderLink } from './search-results';
import { hitToBrowserItem, visibleHits } from './timeline-items';
import type { SearchItem, Volume } from './types';

const hit = (changes: Partial<SearchItem>): SearchItem => ({
  id: 7, itemType: 'file', volumeUuid: 'u-1', volumeName: 'Media', volumeLabel: null, volumeStatus: 'mounted',
  volumeRootPath: '/mnt/Media', relativePath: 'Photos/a b.jpg', folderRelativePath: 'Photos', name: 'a b.jpg',
  extension: 'jpg', sizeBytes: 10, createdAt: 100, modifiedAt: 200, isPresent: true, ...changes,
});
const volume = { uuid: 'u-1', mountPoint: '/run/media/Media', color: ' #ff0000 ' } as Volume;

describe('timeline items', () => {
  it.each([
    ['a file opens its folder', hit({}), '/volume/u-1?path=Photos'],
    ['a file at the root opens the root', hit({ folderRelativePath: '' }), '/volume/u-1'],
    ['a folder opens itself, encoded', hit({ itemType: 'folder', relativePath: 'Día 1/x&y' }), '/volume/u-1?path=D%C3%ADa%201%2Fx%26y'],
    ['a folder "." opens the root', hit({ itemType: 'folder', relativePath: '.' }), '/volume/u-1'],
  ])('%s', (_name, item, link) => {
    expect(hitFolderLink(item)).toBe(link);
  });

  it.each([
    ['modified time, remapped preview path, trimmed colour', hit({}), volume, 'modified',
      { key: 'u-1-file-7-Photos/a b.jpg', modifiedAt: 200, previewPath: '/run/media/Media/Photos/a b.jpg', secondaryText: 'Media · Photos', volumeColor: '#ff0000' }],
    ['created time; label in brackets; no preview when unmounted', hit({ volumeLabel: 'Backup', volumeStatus: 'unmounted' }), volume, 'created',
      { modifiedAt: 100, previewPath: undefined, secondaryText: 'Media [Backup] · Photos' }],
    ['a missing created time falls back; root folder shows "."', hit({ createdAt: null, folderRelativePath: '' }), undefined, 'created',
      { modifiedAt: 200, previewPath: '/mnt/Media/Photos/a b.jpg', secondaryText: 'Media · .', volumeColor: null }],
    ['a folder carries its type label and its own path', hit({ itemType: 'folder', relativePath: 'Photos/.cache', name: '.cache' }), volume, 'modified',
      { kind: 'folder', typeLabel: 'Folder', previewPath: undefined, secondaryText: 'Media · Photos/.cache', isHidden: true }],
  ] as const)('%s', (_name, item, vol, field, expected) => {
    expect(hitToBrowserItem(item, vol, field, 'Folder')).toMatchObject(expected);
  });

  it('drops items inside dot-folders unless hidden files are shown', () => {
    const items = [hit({ id: 1 }), hit({ id: 2, relativePath: '.git/x', name: 'x' }), hit({ id: 3, name: '.env', relativePath: '.env' })];
    expect(visibleHits(items, false).map((item) => item.id)).toEqual([1]);
    expect(visibleHits(items, true).map((item) => item.id)).toEqual([1, 2, 3]);
  });
});
