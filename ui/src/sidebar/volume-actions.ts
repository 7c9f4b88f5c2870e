// The three volume actions the sidebar, the home page and the add-volume page share:
// rescan (no overlay), export of one volume's index and removal from the catalog, each
// with its notices. Page script thread only; callers keep their own row marks via hooks.
import { toast } from 'sonner';
import { i18n, t } from '@/i18n';
import {
  deleteVolumeAsync, exportVolumeIndex, notifyVolumesChanged, pickExportPath, scanVolume, waitForTask,
} from '@/lib/backend';
import { failureNotice } from '@/lib/failure-notice';
import type { Volume } from '@/lib/types';
import { useBlockingOverlayStore } from '@/overlays/blocking-overlay-store';

const EXTENSION = '.velmor';

/** "My Disk #1" on 4 March 2025 (UTC) gives "My-Disk-1-2025-03-04.velmor". */
export function exportFileName(volumeName: string, now: Date = new Date()): string {
  const safe = volumeName.replace(/[^A-Za-z0-9._-]+/g, '-');
  return `${safe}-${now.toISOString().slice(0, 10)}${EXTENSION}`;
}

/** The chosen path, with ".velmor" appended unless it already ends so. */
export function withVelmorExtension(path: string): string {
  return path.endsWith(EXTENSION) ? path : `${path}${EXTENSION}`;
}

export const formatCount = (value: number) => new Intl.NumberFormat(i18n.language).format(value);

export interface ActionMarks {
  /** The work starts (after any dialog): mark the row. */
  onStart?(): void;
  /** The work has ended, whatever the outcome: clear the mark. */
  onEnd?(): void;
}

/** Scans a mounted volume and announces the change; an unmounted one is refused with its notice. */
export async function rescanVolumeWithNotices(volume: Volume, marks: ActionMarks = {}): Promise<boolean> {
  if (volume.status !== 'mounted') {
    toast.error(t('volume.connectBeforeScan'));
    return false;
  }
  marks.onStart?.();
  try {
    await scanVolume({ volumeUuid: volume.uuid });
    notifyVolumesChanged();
    toast.success(t('volume.scanOk', { name: volume.name }));
    return true;
  } catch (failure) {
    toast.error(failureNotice(failure, t('volume.scanKo')));
    return false;
  } finally {
    marks.onEnd?.();
  }
}

/** Asks where to save, then writes the volume's index package behind the blocking overlay. */
export async function exportVolumeWithOverlay(volume: Volume, marks: ActionMarks = {}): Promise<boolean> {
  let chosen: string | null;
  try {
    chosen = await pickExportPath(exportFileName(volume.name));
  } catch (failure) {
    toast.error(failureNotice(failure, t('volume.exportKo')));
    return false;
  }
  if (!chosen) return false;
  marks.onStart?.();
  const overlay = useBlockingOverlayStore.getState();
  const token = overlay.showOverlay({
    type: 'export', label: volume.name, description: t('blockingOverlay.exportingDescription'),
  });
  try {
    const result = await exportVolumeIndex({ volumeUuid: volume.uuid, filePath: withVelmorExtension(chosen) });
    toast.success(t('volume.exportOk', { folders: formatCount(result.folders), files: formatCount(result.files) }));
    return true;
  } catch (failure) {
    toast.error(failureNotice(failure, t('volume.exportKo')));
    return false;
  } finally {
    overlay.hideOverlay(token);
    marks.onEnd?.();
  }
}

export interface RemovalHooks {
  /** The core took the task: drop the row now (and leave the volume's explorer). */
  onAccepted(): void;
  /** The removal did not happen as the row's absence says: load the list again. */
  reload(): void;
}

export type RemovalOutcome = 'not-started' | 'removed' | 'not-found' | 'failed';

/**
 * Starts the background removal behind the overlay, which goes as soon as the task is
 * accepted; then waits for the task and tells the outcome.
 */
export async function removeVolumeFromCatalog(volume: Volume, hooks: RemovalHooks): Promise<RemovalOutcome> {
  const overlay = useBlockingOverlayStore.getState();
  const token = overlay.showOverlay({
    type: 'delete_volume', label: volume.name, description: t('blockingOverlay.removingVolumeDescription'),
  });
  let taskId: string;
  try {
    taskId = (await deleteVolumeAsync(volume.uuid)).taskId;
  } catch (failure) {
    toast.error(failureNotice(failure, t('volume.removeKo')));
    return 'not-started';
  } finally {
    overlay.hideOverlay(token);
  }
  hooks.onAccepted();
  try {
    const status = await waitForTask(taskId);
    if (status.status === 'failed') {
      toast.error(status.error || t('volume.removeKo'));
      hooks.reload();
      return 'failed';
    }
    if (status.result !== true) {
      toast.error(t('volume.notFound'));
      hooks.reload();
      return 'not-found';
    }
    notifyVolumesChanged();
    toast.success(t('volume.removeOk', { name: volume.name }));
    return 'removed';
  } catch (failure) {
    toast.error(failureNotice(failure, t('volume.removeKo')));
    hooks.reload();
    return 'failed';
  }
}
