// The catalog-volume actions of the home and add-volume pages, with the page's marks: rescan
// behind the overlay, export and removal through the sidebar's shared actions. Page thread.
import { useCallback, useState } from 'react';
import type { Volume } from '@/lib/types';
import { exportVolumeWithOverlay, removeVolumeFromCatalog } from '@/sidebar/volume-actions';
import { rescanWithOverlay } from './scan-with-overlay';

export interface VolumeActionHosts {
  /** The core accepted the removal: the page drops the volume from its list. */
  drop(uuid: string): void;
  /** The list no longer tells the truth (a failed or empty removal): load it again. */
  reload(): void;
}

export function useVolumeActions({ drop, reload }: VolumeActionHosts) {
  const [rescanning, setRescanning] = useState<string | null>(null);
  const [exporting, setExporting] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<string | null>(null);

  const rescan = useCallback((volume: Volume) => rescanWithOverlay(volume, {
    onStart: () => setRescanning(volume.uuid),
    onEnd: () => setRescanning((current) => (current === volume.uuid ? null : current)),
  }), []);

  const exportIndex = useCallback((volume: Volume) => exportVolumeWithOverlay(volume, {
    onStart: () => setExporting(volume.uuid),
    onEnd: () => setExporting((current) => (current === volume.uuid ? null : current)),
  }), []);

  const remove = useCallback((volume: Volume) => {
    setDeleting(volume.uuid);
    const clear = () => setDeleting((current) => (current === volume.uuid ? null : current));
    // The mark lasts until the core accepts the task (or refuses it); the wait goes on behind.
    const outcome = removeVolumeFromCatalog(volume, {
      onAccepted: () => {
        clear();
        drop(volume.uuid);
      },
      reload,
    });
    void outcome.then((result) => result === 'not-started' && clear());
    return outcome;
  }, [drop, reload]);

  return { rescanning, exporting, deleting, rescan, exportIndex, remove };
}
