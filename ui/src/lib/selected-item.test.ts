import { describe, expect, it } from 'vitest';
import { previewPresentation } from './preview-presentation';
import {
  previewKind, selectionEntity, selectionPath, selectionVolumeLabel, type SelectedItem,
} from './selected-item';
import type { FileEntry, SearchItem, Volume } from './types';

const file = (over: Partial<FileEntry> = {}): FileEntry => ({
  id: 5, relativePath: 'Photos/a.jpg', name: 'a.jpg', extension: 'jpg', sizeBytes: 10, modifiedAt: null, isPresent: true, ...over,
});
const hit = (over: Partial<SearchItem> = {}): SearchItem => ({
  id: 9, itemType: 'file', volumeUuid: 'v1', volumeName: 'Disk', volumeLabel: 'Work', volumeStatus: 'mounted',
  volumeRootPath: 'E:\\', relativePath: 'Photos/b.png', folderRelativePath: 'Photos', name: 'b.png', extension: 'png',
  sizeBytes: 1, createdAt: null, modifiedAt: null, isPresent: true, ...over,
});
const fileSelection = (over: Partial<FileEntry> = {}): SelectedItem => ({
  kind: 'file', volumeUuid: 'v1', volumeName: 'Disk [Work]', volumeStatus: 'mounted', rootPath: '/old/root',
  fullPath: '/old/root/Photos/a.jpg', file: file(over),
});
const volume = (over: Partial<Volume>): Volume => ({
  id: 1, uuid: 'v1', name: 'Disk', label: null, filesystem: 'ext4', mountPoint: '/media/disk', rootPath: '/Volumes/Disk',
  status: 'mounted', color: null, storageType: null, note: null, deviceTotalSpace: 0, fileCount: 0, folderCount: 0,
  totalSize: 0, lastScannedAt: null, createdAt: '', updatedAt: '', indexStoreSize: true, indexStoreModified: true,
  indexStoreCreated: true, ...over,
});

describe('selectionPath', () => {
  it.each([
    ['volume found by uuid, root moved to its mount point', fileSelection(), [volume({})], '/media/disk/Photos/a.jpg'],
    ['volume found by name', fileSelection(), [volume({ uuid: 'other', name: 'Disk [Work]' })], '/media/disk/Photos/a.jpg'],
    ['no volume: the selection root', fileSelection(), [], '/old/root/Photos/a.jpg'],
    ['hit without volume: its own root', { kind: 'search', search: hit(), fullPath: '' } as SelectedItem, [], 'E:\\Photos/b.png'],
    [
      'hit is not matched by name',
      { kind: 'search', search: hit({ volumeUuid: 'x' }), fullPath: '' } as SelectedItem,
      [volume({ uuid: 'y', name: 'Disk' })],
      'E:\\Photos/b.png',
    ],
  ])('%s', (_name, selection, volumes, expected) => {
    expect(selectionPath(selection, volumes)).toBe(expected);
  });
});

describe('selection values', () => {
  it.each([
    [fileSelection(), { entityType: 'file', entityId: 5 }, 'Disk [Work]'],
    [{ kind: 'search', search: hit({ itemType: 'folder' }), fullPath: '' } as SelectedItem, { entityType: 'folder', entityId: 9 }, 'Disk [Work]'],
    [{ kind: 'search', search: hit({ volumeLabel: null }), fullPath: '' } as SelectedItem, { entityType: 'file', entityId: 9 }, 'Disk'],
  ])('entity and volume line %#', (selection, entity, label) => {
    expect(selectionEntity(selection)).toEqual(entity);
    expect(selectionVolumeLabel(selection)).toBe(label);
  });

  it.each([
    ['jpg', 'image'], ['ICO', 'image'], ['svg', 'image'], ['apng', 'image'], ['mkv', 'video'], ['flac', 'audio'],
    ['pdf', 'pdf'], ['txt', null], ['', null],
  ])('extension %s previews as %s', (extension, kind) => {
    expect(previewKind(fileSelection({ extension }))).toBe(kind);
  });

  it('folders never preview', () => {
    expect(previewKind({ kind: 'search', search: hit({ itemType: 'folder', extension: 'jpg' }), fullPath: '' })).toBeNull();
  });
});

describe('previewPresentation', () => {
  it.each([
    ['image', 'image/svg+xml', 'image'],
    ['image', 'image/jpeg', 'image'],
    ['image', 'application/octet-stream', 'unavailable'],
    ['pdf', 'application/pdf', 'pdf'],
    ['pdf', 'text/html', 'unavailable'],
    ['pdf', 'application/octet-stream', 'unavailable'],
    ['video', 'video/mp4', 'video'],
    ['audio', 'audio/mpeg', 'audio'],
    ['audio', 'text/html', 'unavailable'],
  ] as const)('%s with %s is shown as %s', (kind, mime, shown) => {
    expect(previewPresentation(kind, mime)).toBe(shown);
  });
});
