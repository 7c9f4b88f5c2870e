import { describe, expect, it } from 'vitest';
import { isHiddenPath, joinVolumePath, parentDirectory, remapRootPath } from './volume-paths';

describe('joinVolumePath', () => {
  it.each([
    ['/media/disk', '.', '/media/disk'],
    ['/media/disk', '', '/media/disk'],
    ['/media/disk/', '/Photos/a.jpg', '/media/disk/Photos/a.jpg'],
    ['/', 'etc/hosts', '/etc/hosts'],
    ['E:\\', 'Photos/2024/a.jpg', 'E:\\Photos/2024/a.jpg'],
    ['E:\\Data\\', '\\x.txt', 'E:\\Data\\x.txt'],
  ])('%s + %s = %s', (root, relative, full) => {
    expect(joinVolumePath(root, relative)).toBe(full);
  });
});

describe('remapRootPath', () => {
  it.each([
    ['/Volumes/Photos/2024', '/media/photos', '/media/photos/2024'],
    ['/Volumes/Photos', '/media/photos', '/media/photos'],
    ['E:\\', 'E:\\', 'E:\\'],
    ['/media/disk/sub', '/media/disk', '/media/disk/sub'],
    ['/MEDIA/Disk', '/media/disk', '/MEDIA/Disk'],
    ['/run/media/anna/Backup/Work', '/media/backup', '/media/backup/Work'],
    ['/srv/data', '/media/other', '/srv/data'],
    ['/srv/data', '', '/srv/data'],
    ['/srv/data', null, '/srv/data'],
    ['D:\\Backup\\Work', 'E:\\Backup', 'E:\\Backup\\Work'],
  ])('%s on %s gives %s', (stored, mount, expected) => {
    expect(remapRootPath(stored, mount)).toBe(expected);
  });
});

describe('isHiddenPath', () => {
  it.each([
    ['.git/config', 'config', true],
    ['Albums/.hidden/photo.jpg', 'photo.jpg', true],
    ['.env', '.env', true],
    ['a.b/c', 'c', false],
    ['Docs\\.cache\\x', 'x', true],
    ['', 'plain', false],
  ])('%s (%s) hidden: %s', (relative, name, hidden) => {
    expect(isHiddenPath(relative, name)).toBe(hidden);
  });
});

describe('parentDirectory', () => {
  it.each([
    ['/media/disk/Photos/a.jpg', '/media/disk/Photos'],
    ['  /media/disk/Photos/  ', '/media/disk'],
    ['E:\\Photos\\a.jpg', 'E:\\Photos'],
    ['/file', '/file'],
    ['file', 'file'],
    ['///', ''],
    ['', ''],
  ])('%s -> %s', (path, parent) => {
    expect(parentDirectory(path)).toBe(parent);
  });
});
