import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { ICON_NAMES, storageTypeIcon, storageTypeOptions, volumeTintColor } from './storage-types';

const ICON_DIR = path.resolve(__dirname, '../../public/icons');

describe('storageTypeIcon', () => {
  it.each([
    ['ssd', 'ssd'], ['hdd', 'hdd'], ['usb', 'usb'], ['cloud', 'cloud'], ['sd', 'sd'], ['network', 'cloud'],
    ['NetWork', 'cloud'], [' nas ', 'nas'], ['laptop', 'laptop'], ['desktop', 'desktop'], ['CD', 'cd'],
    ['other', 'hdd'], ['tape', 'hdd'], ['', 'hdd'], [null, 'hdd'], [undefined, 'hdd'],
  ])('%j -> %s', (type, icon) => {
    expect(storageTypeIcon(type)).toBe(icon);
  });

  it('lists the eleven types in menu order', () => {
    expect(storageTypeOptions.map((option) => option.value)).toEqual([
      'ssd', 'hdd', 'usb', 'cloud', 'sd', 'network', 'nas', 'laptop', 'desktop', 'cd', 'other',
    ]);
  });
});

describe('volumeTintColor', () => {
  it.each([
    [{ color: '#dc2626', status: 'unmounted' }, '#dc2626'],
    [{ color: ' #dc2626 ', status: 'mounted' }, '#dc2626'],
    [{ color: null, status: 'mounted' }, 'rgb(16 185 129)'],
    [{ color: '  ', status: 'mounted' }, 'rgb(16 185 129)'],
    [{ color: null, status: 'unmounted' }, 'rgb(113 113 122)'],
    [{ color: null, status: 'Mounted' }, 'rgb(113 113 122)'],
  ])('%j -> %s', (volume, color) => {
    expect(volumeTintColor(volume)).toBe(color);
  });
});

describe('the entity pictures', () => {
  it('are exactly the 26 names, each a grey + alpha PNG', () => {
    const files = readdirSync(ICON_DIR).filter((file) => file.endsWith('.png')).sort();
    expect(files).toEqual(ICON_NAMES.map((name) => `${name}.png`).sort());
    for (const file of files) {
      const bytes = readFileSync(path.join(ICON_DIR, file));
      expect(bytes.subarray(1, 4).toString('latin1'), file).toBe('PNG');
      expect(bytes.subarray(12, 16).toString('latin1'), file).toBe('IHDR');
      // Colour type 4 holds one grey channel and alpha: no pixel can carry a colour.
      expect(bytes[25], file).toBe(4);
      const width = bytes.readUInt32BE(16);
      const height = bytes.readUInt32BE(20);
      expect(width).toBeGreaterThan(100);
      expect(height).toBeGreaterThan(100);
    }
  });
});
