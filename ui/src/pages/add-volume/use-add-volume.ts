// The add-volume flow: register the root with the chosen index options, then scan it behind
// the blocking overlay while the page shows the same progress; a root that would move a known
// volume is confirmed first. Each run carries a number, so answers of an earlier run (storage
// figures, progress) never land in a newer one. Page thread.
import { useCallback, useRef, useState } from 'react';
import { toast } from 'sonner';
import { t } from '@/i18n';
import { addVolume, getVolumeStorage, notifyVolumesChanged, onScanProgress, scanVolume } from '@/lib/backend';
import type { ScanProgressPayload, ScanResult, Volume, VolumeStorage } from '@/lib/types';
import { useBlockingOverlayStore, type OverlayToken } from '@/overlays/blocking-overlay-store';
import { progressOfPayload, scanStatsLine } from '@/overlays/scan-progress';
import type { IndexOptions } from '@/stores/index-preferences-store';
import { coreFailureText, type AddPhase } from './progress-figures';

export function useAddVolume() {
  const [phase, setPhase] = useState<AddPhase>('idle');
  const [error, setError] = useState<string | null>(null);
  const [added, setAdded] = useState<Volume | null>(null);
  const [storage, setStorage] = useState<VolumeStorage | null>(null);
  const [payload, setPayload] = useState<ScanProgressPayload | null>(null);
  const [result, setResult] = useState<ScanResult | null>(null);
  const run = useRef(0);

  /** `confirmRoot` may decline the root before anything is written (a known disk re-pointed). */
  const start = useCallback(async (rootPath: string, options: IndexOptions, confirmRoot?: (root: string) => Promise<boolean>) => {
    if (confirmRoot) {
      try {
        if (!(await confirmRoot(rootPath))) return;
      } catch (failure) {
        const text = coreFailureText(failure, t('volume.scanKo'));
        setError(text);
        toast.error(text);
        return;
      }
    }
    const current = ++run.current;
    const live = () => current === run.current;
    setPhase('adding');
    setError(null);
    setAdded(null);
    setStorage(null);
    setPayload(null);
    setResult(null);

    const overlay = useBlockingOverlayStore.getState();
    const tokens: OverlayToken[] = [
      overlay.showOverlay({ type: 'scan', label: '', description: t('blockingOverlay.indexingDescription') }),
    ];
    let unlisten: (() => void) | null = null;
    try {
      const { volume } = await addVolume({ rootPath, ...options });
      if (live()) setAdded(volume);
      notifyVolumesChanged();

      // The same operation, now with the volume's name; the first overlay goes once this one shows.
      const token = overlay.showOverlay({
        type: 'scan', label: volume.name, description: t('blockingOverlay.indexingDescription'), progress: 0, stats: null,
      });
      overlay.hideOverlay(tokens.shift()!);
      tokens.push(token);
      if (live()) setPhase('scanning');

      unlisten = await onScanProgress((event) => {
        if (!event || event.volumeUuid !== volume.uuid) return;
        if (live()) setPayload(event);
        overlay.updateProgress(token, progressOfPayload(event));
        overlay.updateStats(token, scanStatsLine(event));
      }).catch(() => null);

      void getVolumeStorage(volume.uuid).then(
        (answer) => live() && setStorage(answer),
        () => {}, // a root the core finds on no connected disk has no figures
      );

      const scanned = await scanVolume({ volumeUuid: volume.uuid });
      if (live()) {
        setResult(scanned);
        setPhase('done');
      }
      notifyVolumesChanged();
      toast.success(t('volume.scanOk', { name: volume.name }));
    } catch (failure) {
      const text = coreFailureText(failure, t('volume.scanKo'));
      if (live()) {
        setPhase('idle');
        setError(text);
      }
      toast.error(text);
    } finally {
      unlisten?.();
      for (const token of tokens) overlay.hideOverlay(token);
    }
  }, []);

  return { phase, error, setError, added, storage, payload, result, start };
}
