import { describe, expect, it } from 'vitest';
import type { ConnectedVolume, Volume } from './types';
import { volumeMovedBy } from './volume-repoint';

const disk = (mountPoint: string): ConnectedVolume =>
  ({ signature: mountPoint, name: mountPoint, filesystem: 'ext4', mountPoint, deviceTotalSpace: 1, deviceAvailableSpace: 1 });
const volume = (name: string, mountPoint: string, rootPath: string, status = 'mounted') =>
  ({ uuid: name, name, mountPoint, rootPath, status }) as Volume;

describe('volumeMovedBy', () => {
  const disks = [disk('/'), disk('/media/me/Archive')];
  const system = volume('/', '/', '/usr/include');
  const archive = volume('Archive', '/media/me/Archive', '/media/me/Archive/Photos');
  it.each([
    ['another folder of the root disk', [system], '/usr/share', '/'],
    ['the same folder, written differently', [system], '/usr//include/./', null],
    ['the same folder through ..', [system], '/usr/share/../include', null],
    ['a folder of a disk mounted below: not the root disk', [system], '/media/me/Archive/Music', null],
    ['another folder of the disk mounted below', [system, archive], '/media/me/Archive/Music', 'Archive'],
    ['a name that only starts like the mount point', [archive], '/media/me/Archive2/x', null],
    ['a known disk that is not mounted now', [volume('/', '/', '/usr/include', 'unmounted')], '/usr/share', null],
  ])('%s', (_name, volumes, path, expected) => {
    expect(volumeMovedBy(volumes, disks, path)?.name ?? null).toBe(expected);
  });

  it('finds nothing for a path that no mounted disk holds', () => {
    expect(volumeMovedBy([archive], [disk('/media/me/Archive')], '/srv/data')).toBeNull();
  });
});
