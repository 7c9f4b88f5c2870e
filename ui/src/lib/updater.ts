// Update check and installation through the shell's update service: a quiet check at
// start-up, and on the settings page a manual check, download with progress, restart.
import { toast } from 'sonner';
import { getBridge, type UpdaterDownloadEvent } from './bridge';
import { isDesktopRuntime } from './backend';
import { formatBytes } from './format-bytes';
import { t } from '@/i18n';

// The project version, put in by the build (vite.config.ts).
declare const __VELMOR_VERSION__: string;
export const APP_VERSION: string = __VELMOR_VERSION__;
export const STARTUP_TOAST_MS = 12_000;
export const AVAILABLE_TOAST_MS = 20_000;
export const UNKNOWN_UPDATER_ERROR = 'Unknown updater error';

export interface UpdateProgress {
  downloadedBytes: number;
  totalBytes: number | null;
  percent: number | null;
  state: 'started' | 'progress' | 'finished';
}

export interface AvailableUpdate {
  currentVersion: string;
  version: string;
  downloadAndInstall(onProgress: (progress: UpdateProgress) => void): Promise<void>;
}

export type UpdateCheckResult =
  | { status: 'unsupported' }
  | { status: 'available'; update: AvailableUpdate }
  | { status: 'not-available' }
  | { status: 'error'; errorMessage: string };

/** A failure's own text: a non-blank string as it came, else a non-blank trimmed message. */
function failureText(failure: unknown): string | null {
  if (typeof failure === 'string' && failure.trim() !== '') return failure;
  if (typeof failure === 'object' && failure !== null) {
    const message = (failure as { message?: unknown }).message;
    if (typeof message === 'string' && message.trim() !== '') return message.trim();
  }
  return null;
}

export function updaterErrorMessage(failure: unknown): string {
  return failureText(failure) ?? UNKNOWN_UPDATER_ERROR;
}

export function downloadPercent(receivedBytes: number, totalBytes: number | null | undefined): number | null {
  if (typeof totalBytes !== 'number' || !(totalBytes > 0)) return null;
  return Math.min(100, Math.max(0, Math.floor((receivedBytes / totalBytes) * 100 + 0.5)));
}

export async function checkForUpdate(): Promise<UpdateCheckResult> {
  if (!isDesktopRuntime()) return { status: 'unsupported' };
  try {
    const updater = getBridge()?.updater;
    if (!updater) throw new Error('');
    const found = await updater.check();
    if (!found) return { status: 'not-available' };
    const offered = { currentVersion: found.currentVersion, version: found.version };
    return {
      status: 'available',
      update: {
        ...offered,
        downloadAndInstall: (onProgress) => {
          let downloaded = 0;
          let total: number | null = null;
          const report = (state: UpdateProgress['state']) =>
            onProgress({ downloadedBytes: downloaded, totalBytes: total, percent: downloadPercent(downloaded, total), state });
          return updater.downloadAndInstall(offered, (event: UpdaterDownloadEvent) => {
            if (event.kind === 'started') {
              downloaded = 0;
              total = typeof event.contentLength === 'number' ? event.contentLength : null;
              report('started');
            } else if (event.kind === 'progress') {
              downloaded += event.chunkLength;
              report('progress');
            } else if (event.kind === 'finished') {
              report('finished');
            }
          });
        },
      },
    };
  } catch (failure) {
    return { status: 'error', errorMessage: updaterErrorMessage(failure) };
  }
}

export async function relaunchApp(): Promise<void> {
  const process = getBridge()?.process;
  if (!isDesktopRuntime() || !process) return;
  await process.relaunch();
}

/** What the update flow needs of the toast list (sonner's by default). */
export interface UpdateToaster {
  info(title: string, options: { description: string; duration: number }): void;
  message(title: string, options: { description: string; duration: number; action: { label: string; onClick(): void } }): void;
  success(title: string, options?: { id?: string | number }): void;
  error(title: string, options?: { id?: string | number }): void;
  loading(title: string, options?: { id?: string | number; description?: string }): string | number;
}

export const sonnerToaster: UpdateToaster = {
  info: (title, options) => void toast.info(title, options),
  message: (title, options) => void toast(title, options),
  success: (title, options) => void toast.success(title, options),
  error: (title, options) => void toast.error(title, options),
  loading: (title, options) => toast.loading(title, options),
};

/** The quiet check of start-up: only an offered update is shown, unless the root has closed. */
export async function runStartupUpdateCheck(isActive: () => boolean, toaster: UpdateToaster = sonnerToaster): Promise<void> {
  const result = await checkForUpdate();
  if (result.status !== 'available' || !isActive()) return;
  toaster.info(t('updates.startupAvailableTitle', { version: result.update.version }), {
    description: t('updates.startupAvailableDescription'),
    duration: STARTUP_TOAST_MS,
  });
}

export interface UpdateFlowState {
  checking: boolean;
  installing: boolean;
}

/** The settings row's checking and installing flags with the actions behind its button and toast. */
export function createUpdateFlow(onChange: (state: UpdateFlowState) => void, toaster: UpdateToaster = sonnerToaster) {
  const state: UpdateFlowState = { checking: false, installing: false };
  const publish = () => onChange({ ...state });

  async function installUpdate(update: AvailableUpdate): Promise<void> {
    if (state.installing) return;
    state.installing = true;
    publish();
    const id = toaster.loading(t('updates.downloadStarting', { version: update.version }));
    try {
      await update.downloadAndInstall((progress) => {
        if (progress.state === 'finished') return;
        const title = progress.percent === null
          ? t('updates.downloading')
          : t('updates.downloadProgress', { percent: progress.percent });
        const total = progress.totalBytes === null ? t('updates.totalUnknown') : formatBytes(progress.totalBytes);
        toaster.loading(title, { id, description: `${formatBytes(progress.downloadedBytes)} / ${total}` });
      });
      toaster.success(t('updates.installReady'), { id });
      await relaunchApp();
    } catch (failure) {
      toaster.error(failureText(failure) ?? t('updates.installKo'), { id });
    } finally {
      state.installing = false;
      publish();
    }
  }

  async function runManualUpdateCheck(): Promise<void> {
    if (!isDesktopRuntime()) return;
    state.checking = true;
    publish();
    try {
      const result = await checkForUpdate();
      if (result.status === 'available') {
        const { update } = result;
        toaster.message(t('updates.availableTitle', { version: update.version }), {
          description: t('updates.availableDescription', { current: update.currentVersion }),
          duration: AVAILABLE_TOAST_MS,
          action: { label: t('updates.installNow'), onClick: () => void installUpdate(update) },
        });
      } else if (result.status === 'not-available') {
        toaster.success(t('updates.noneAvailable'));
      } else if (result.status === 'error') {
        // The resolver's text and the endpoint's address mean nothing to the user: they go to the log.
        console.error('Update check failed:', result.errorMessage);
        toaster.error(t('updates.checkKo'));
      }
    } finally {
      state.checking = false;
      publish();
    }
  }

  return { state, runManualUpdateCheck, installUpdate };
}
