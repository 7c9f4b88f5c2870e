// A rescan of a catalog volume behind the blocking overlay, with the scan's progress in it:
// the sidebar's rescan (its refusal of an unmounted volume and its notices) wrapped in the
// overlay and the progress subscription. Used by the home and add-volume pages; page thread.
import { t } from '@/i18n';
import type { Volume } from '@/lib/types';
import { useBlockingOverlayStore } from '@/overlays/blocking-overlay-store';
import { followScanProgress } from '@/overlays/scan-progress';
import { rescanVolumeWithNotices, type ActionMarks } from '@/sidebar/volume-actions';

export function rescanWithOverlay(volume: Volume, marks: ActionMarks = {}): Promise<boolean> {
  const overlay = useBlockingOverlayStore.getState();
  let finish: (() => void) | null = null;
  return rescanVolumeWithNotices(volume, {
    onStart() {
      marks.onStart?.();
      const token = overlay.showOverlay({
        type: 'scan', label: volume.name, description: t('blockingOverlay.indexingDescription'), progress: null, stats: null,
      });
      // A failed subscription only costs the progress figures.
      const following = followScanProgress(token, volume.uuid).catch(() => null);
      finish = () => {
        overlay.hideOverlay(token);
        void following.then((unlisten) => unlisten?.());
      };
    },
    onEnd() {
      finish?.();
      marks.onEnd?.();
    },
  });
}
