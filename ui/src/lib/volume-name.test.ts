import { describe, expect, it } from 'vitest';
import { volumeDisplayName } from './volume-name';

describe('volumeDisplayName', () => {
  it.each([
    [{ name: 'Disk', label: 'Archive' }, 'Disk [Archive]'],
    [{ name: 'Disk', label: '  Archive ' }, 'Disk [Archive]'],
    [{ name: 'Disk', label: '  ' }, 'Disk'],
    [{ name: 'Disk', label: '' }, 'Disk'],
    [{ name: 'Disk', label: null }, 'Disk'],
    [{ name: 'Disk' }, 'Disk'],
  ])('volume %j reads %s', (volume, text) => {
    expect(volumeDisplayName(volume)).toBe(text);
  });
});
