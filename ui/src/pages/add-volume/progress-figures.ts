// The add-volume page's progress figures from the last progress event, the scan's result and
// the storage answer; and the text a failure of the core is shown with. Pure.
import type { ScanProgressPayload, ScanResult, Volume, VolumeStorage } from '@/lib/types';

export type AddPhase = 'idle' | 'adding' | 'scanning' | 'done';

export interface ProgressFigures {
  progress: number;
  scannedFiles: number;
  scannedBytes: number;
  /** 0 when unknown (shown as a dash). */
  totalSpace: number;
  /** null when unknown (shown as a dash). */
  freeSpace: number | null;
}

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

export function progressFigures(
  phase: AddPhase,
  payload: ScanProgressPayload | null,
  result: ScanResult | null,
  storage: VolumeStorage | null,
  volume: Volume | null,
): ProgressFigures {
  const estimate = payload?.estimatedProgress;
  const progress = phase === 'done' ? 100 : finite(estimate) ? Math.min(100, Math.max(0, estimate)) : 0;
  return {
    progress,
    scannedFiles: payload?.scannedFiles ?? result?.scannedFiles ?? 0,
    scannedBytes: payload?.scannedBytes ?? result?.scannedBytes ?? 0,
    totalSpace: storage?.deviceTotalSpace || volume?.deviceTotalSpace || 0,
    freeSpace: storage ? storage.deviceAvailableSpace : null,
  };
}

/** The core's own failure text (commands fail with plain text), else the fallback. */
export function coreFailureText(failure: unknown, fallback: string): string {
  if (typeof failure === 'string' && failure !== '') return failure;
  if (failure instanceof Error && failure.message !== '') return failure.message;
  const message = (failure as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message !== '' ? message : fallback;
}
