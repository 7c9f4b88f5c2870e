// Feeds one volume's scan://progress events into the blocking overlay: the bar from the
// estimate, the statistics line from the counts. Used by every scan behind the overlay.
import { t } from '@/i18n';
import { formatBytes, onScanProgress } from '@/lib/backend';
import type { ScanProgressPayload } from '@/lib/types';
import { useBlockingOverlayStore, type OverlayToken } from './blocking-overlay-store';

/** The estimate as a bar value: missing gives 0, a value that is not a finite number gives none. */
export function progressOfPayload(payload: Pick<ScanProgressPayload, 'estimatedProgress'>): number | null {
  const estimate = (payload as { estimatedProgress?: unknown }).estimatedProgress;
  if (estimate === undefined || estimate === null) return 0;
  return typeof estimate === 'number' && Number.isFinite(estimate) ? estimate : null;
}

/** "1200 files · 3.3 MB". */
export function scanStatsLine(payload: Pick<ScanProgressPayload, 'scannedFiles' | 'scannedBytes'>): string {
  return `${t('blockingOverlay.statsFiles', { count: payload.scannedFiles })} · ${formatBytes(payload.scannedBytes)}`;
}

/**
 * Subscribes to the scan progress of `volumeUuid` and writes it to the overlay operation
 * `token`; resolves to the unsubscribe function. Events of other volumes are ignored.
 */
export function followScanProgress(
  token: OverlayToken,
  volumeUuid: string,
  store = useBlockingOverlayStore,
): Promise<() => void> {
  return onScanProgress((payload) => {
    if (!payload || payload.volumeUuid !== volumeUuid) return;
    const overlay = store.getState();
    overlay.updateProgress(token, progressOfPayload(payload));
    overlay.updateStats(token, scanStatsLine(payload));
  });
}
