// Finds the catalog volume that a new root folder would move: on Linux most folders share one
// file system, and adding a second folder of a known disk re-points that volume to it. Read-only
// (two listings); page script thread.
import { listConnectedVolumes, listVolumes } from './backend';
import type { ConnectedVolume, Volume } from './types';

/** The path with "." and ".." segments, repeated and trailing slashes folded, as text. */
export function normalizedPath(path: string): string {
  const parts: string[] = [];
  for (const part of path.trim().split('/')) {
    if (part === '' || part === '.') continue;
    if (part === '..') parts.pop();
    else parts.push(part);
  }
  return `/${parts.join('/')}`;
}

function contains(mountPoint: string, path: string): boolean {
  const mount = normalizedPath(mountPoint);
  return mount === '/' || path === mount || path.startsWith(`${mount}/`);
}

/** The mounted disk that holds the path: the one with the deepest mount point above it. */
export function diskHolding(disks: readonly ConnectedVolume[], path: string): ConnectedVolume | null {
  const target = normalizedPath(path);
  let best: ConnectedVolume | null = null;
  for (const disk of disks) {
    if (!contains(disk.mountPoint, target)) continue;
    if (!best || normalizedPath(disk.mountPoint).length > normalizedPath(best.mountPoint).length) best = disk;
  }
  return best;
}

/** The catalog volume of the disk that holds the path when it was indexed from another folder. */
export function volumeMovedBy(
  volumes: readonly Volume[], disks: readonly ConnectedVolume[], rootPath: string,
): Volume | null {
  const disk = diskHolding(disks, rootPath);
  if (!disk) return null;
  const mount = normalizedPath(disk.mountPoint);
  const known = volumes.find((volume) => volume.status === 'mounted' && normalizedPath(volume.mountPoint) === mount);
  if (!known || normalizedPath(known.rootPath) === normalizedPath(rootPath)) return null;
  return known;
}

/** Asks the catalog, fresh, which volume adding this root would re-point; none for a new disk. */
export async function findVolumeToRepoint(rootPath: string): Promise<Volume | null> {
  const [disks, volumes] = await Promise.all([listConnectedVolumes({ force: true }), listVolumes({ force: true })]);
  return volumeMovedBy(volumes, disks, rootPath);
}
