// The onboarding's "Add your first disk": pick a folder, add it with the core's defaults, scan
// it behind the blocking overlay with its progress, and report the result. Page script thread.
import { t } from '@/i18n';
import { addVolume, notifyVolumesChanged, pickVolumeRoot, scanVolume } from '@/lib/backend';
import type { ScanResult, Volume } from '@/lib/types';
import { useBlockingOverlayStore } from './blocking-overlay-store';
import { followScanProgress } from './scan-progress';

export type OnboardingPhase = 'idle' | 'adding' | 'scanning' | 'done';

export interface OnboardingStartHooks {
  setPhase(phase: OnboardingPhase): void;
  setVolume(volume: Volume | null): void;
  setResult(result: ScanResult | null): void;
  /** Declines a root that would move a known volume; nothing is written then. */
  confirmRoot?(rootPath: string): Promise<boolean>;
}

export type OnboardingStartOutcome = 'cancelled' | 'done' | { failed: unknown };

export async function runOnboardingStart(hooks: OnboardingStartHooks): Promise<OnboardingStartOutcome> {
  const rootPath = await pickVolumeRoot();
  if (!rootPath) return 'cancelled';
  if (hooks.confirmRoot && !(await hooks.confirmRoot(rootPath))) return 'cancelled';
  const overlay = useBlockingOverlayStore.getState();
  let token: number | null = null;
  let unlisten: (() => void) | null = null;
  try {
    hooks.setPhase('adding');
    hooks.setResult(null);
    const { volume } = await addVolume({ rootPath });
    hooks.setVolume(volume);
    notifyVolumesChanged();

    hooks.setPhase('scanning');
    token = overlay.showOverlay({
      type: 'scan', label: volume.name, description: t('blockingOverlay.indexingDescription'), progress: 0,
    });
    unlisten = await followScanProgress(token, volume.uuid).catch((error: unknown) => {
      console.error('Cannot subscribe to scan progress in onboarding:', error);
      return null;
    });
    const result = await scanVolume({ volumeUuid: volume.uuid });
    overlay.hideOverlay(token);
    token = null;
    hooks.setResult(result);
    hooks.setPhase('done');
    notifyVolumesChanged();
    return 'done';
  } catch (failure) {
    hooks.setPhase('idle');
    return { failed: failure };
  } finally {
    if (token !== null) overlay.hideOverlay(token);
    unlisten?.();
  }
}
