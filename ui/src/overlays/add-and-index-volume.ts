// The one-step "index this connected disk": register it and scan it at once behind the
// blocking overlay, with the scan's progress. Never rejects and shows no message: callers
// toast the answer. Page script thread.
import { t } from '@/i18n';
import { addVolume, notifyVolumesChanged, scanVolume } from '@/lib/backend';
import type { ConnectedVolume } from '@/lib/types';
import { useIndexPreferencesStore } from '@/stores/index-preferences-store';
import { useBlockingOverlayStore, waitForPaint, type OverlayToken } from './blocking-overlay-store';
import { followScanProgress } from './scan-progress';

const OPTICAL_FILESYSTEMS = ['cd9660', 'iso9660', 'cdfs', 'udf'];
const IMAGE_SUFFIXES = ['.dmg', '.iso'];

/** Disk images and optical media are never offered for indexing. */
export function isOpticalMedia(volume: Pick<ConnectedVolume, 'name' | 'mountPoint' | 'filesystem'>): boolean {
  const name = (volume.name ?? '').toLowerCase();
  const mountPoint = (volume.mountPoint ?? '').toLowerCase();
  const filesystem = (volume.filesystem ?? '').toLowerCase();
  if (IMAGE_SUFFIXES.some((suffix) => name.endsWith(suffix) || mountPoint.endsWith(suffix))) return true;
  return OPTICAL_FILESYSTEMS.some((optical) => filesystem.includes(optical));
}

/** Adds the disk with the default index options and scans it; true when both succeeded. */
export async function addAndIndexVolume(volume: ConnectedVolume): Promise<boolean> {
  const overlay = useBlockingOverlayStore.getState();
  let token: OverlayToken | null = null;
  let unlisten: (() => void) | null = null;
  try {
    const { storeSize, storeModified, storeCreated } = useIndexPreferencesStore.getState().defaultIndexOptions;
    const { volume: added } = await addVolume({ rootPath: volume.mountPoint, storeSize, storeModified, storeCreated });
    token = overlay.showOverlay({
      type: 'scan', label: added.name, description: t('blockingOverlay.indexingDescription'), progress: 0, stats: null,
    });
    await waitForPaint();
    unlisten = await followScanProgress(token, added.uuid).catch(() => null);
    await scanVolume({ volumeUuid: added.uuid });
    notifyVolumesChanged();
    return true;
  } catch {
    return false;
  } finally {
    unlisten?.();
    if (token !== null) overlay.hideOverlay(token);
  }
}
