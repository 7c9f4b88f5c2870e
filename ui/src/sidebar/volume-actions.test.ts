import { describe, expect, it } from 'vitest';
import { exportFileName, withVelmorExtension } from './volume-actions';

describe('index package file names', () => {
  it.each([
    ['My Disk #1', '2025-03-04T10:00:00Z', 'My-Disk-1-2025-03-04.velmor'],
    ['Backup_2024.v2', '2025-12-31T23:59:59Z', 'Backup_2024.v2-2025-12-31.velmor'],
    ['Città / Foto', '2025-01-02T00:00:00Z', 'Citt-Foto-2025-01-02.velmor'],
    ['  ', '2025-01-02T00:00:00Z', '--2025-01-02.velmor'],
  ])('%s', (name, now, expected) => {
    expect(exportFileName(name, new Date(now))).toBe(expected);
  });

  it('takes the UTC date, not the local one', () => {
    expect(exportFileName('A', new Date(Date.UTC(2025, 2, 4, 23, 30)))).toBe('A-2025-03-04.velmor');
  });

  it.each([
    ['/tmp/out', '/tmp/out.velmor'],
    ['/tmp/out.velmor', '/tmp/out.velmor'],
    ['/tmp/out.VELMOR', '/tmp/out.VELMOR.velmor'],
  ])('%s gets the extension once', (chosen, expected) => {
    expect(withVelmorExtension(chosen)).toBe(expected);
  });
});
