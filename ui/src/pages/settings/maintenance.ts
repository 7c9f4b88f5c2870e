// The settings page's long actions (export all, import, reset, optimise) in one pattern:
// busy flag, blocking overlay, two painted frames, the command, its follow-up and notice,
// then the overlay hidden and the flag cleared. Page script thread.
import { useCallback, useRef, useState } from 'react';
import { toast } from 'sonner';
import { t } from '@/i18n';
import {
  exportAllIndexes, importIndexes, pickExportPath, pickImportFiles, resetCatalogData, vacuumCatalog,
} from '@/lib/backend';
import { actionErrorText, exportAllFileName, formatCount, withPackageExtension } from '@/lib/settings';
import type { ImportIndexesResult, ResetCatalogResult } from '@/lib/types';
import { useBlockingOverlayStore, waitForPaint, type BlockingOverlayType } from '@/overlays/blocking-overlay-store';

export type LongAction = 'export' | 'import' | 'reset' | 'optimize';

export interface MaintenanceFollowUps {
  language: string;
  /** After an import: reload the lists (volumes bypassing the cache) and tell the other views. */
  afterImport(result: ImportIndexesResult): Promise<void>;
  /** After a reset: empty the lists, reload the statistics and tell the other views. */
  afterReset(result: ResetCatalogResult): Promise<void>;
  /** After optimising: reload the statistics. */
  afterOptimize(): Promise<void>;
}

export function useMaintenance(followUps: MaintenanceFollowUps) {
  const [busy, setBusy] = useState<LongAction | null>(null);
  const running = useRef(false);
  const latest = useRef(followUps);
  latest.current = followUps;

  const run = useCallback(async <T>(
    action: LongAction,
    overlay: { type: BlockingOverlayType; description: string },
    command: () => Promise<T>,
    succeed: (result: T) => Promise<void> | void,
    fallback: string,
  ) => {
    if (running.current) return;
    running.current = true;
    setBusy(action);
    const overlays = useBlockingOverlayStore.getState();
    const token = overlays.showOverlay({ type: overlay.type, label: '', description: t(overlay.description) });
    try {
      await waitForPaint();
      const result = await command();
      await succeed(result);
    } catch (failure) {
      toast.error(actionErrorText(failure, t(fallback)));
    } finally {
      overlays.hideOverlay(token);
      running.current = false;
      setBusy(null);
    }
  }, []);

  const count = (value: number) => formatCount(value, latest.current.language);

  const exportAll = async () => {
    if (running.current) return;
    const chosen = await pickExportPath(exportAllFileName(new Date()));
    if (!chosen) return;
    await run('export', { type: 'export', description: 'blockingOverlay.exportingDescription' },
      () => exportAllIndexes({ filePath: withPackageExtension(chosen) }),
      (result) => void toast.success(t('settings.exportAllOk', { volumes: count(result.volumes), files: count(result.files) })),
      'settings.exportAllKo');
  };

  const importAll = async () => {
    if (running.current) return;
    const filePaths = await pickImportFiles(true);
    if (filePaths.length === 0) return;
    await run('import', { type: 'import', description: 'blockingOverlay.importingDescription' },
      () => importIndexes({ filePaths }),
      async (result) => {
        await latest.current.afterImport(result);
        toast.success(t('settings.importAllOk', {
          files: count(result.filesProcessed), created: count(result.importedVolumes), updated: count(result.updatedVolumes),
        }));
      },
      'settings.importAllKo');
  };

  const resetCatalog = () => run('reset', { type: 'reset_catalog', description: 'blockingOverlay.resetCatalogDescription' },
    () => resetCatalogData(),
    async (result) => {
      await latest.current.afterReset(result);
      toast.success(t('settings.resetCatalogDone', { volumes: count(result.deletedVolumes), files: count(result.deletedFiles) }));
    },
    'settings.resetCatalogKo');

  const optimize = () => run('optimize', { type: 'optimize', description: 'blockingOverlay.optimizingDescription' },
    () => vacuumCatalog(),
    async () => {
      await latest.current.afterOptimize();
      toast.success(t('settings.optimizeDatabaseDone'));
    },
    'settings.optimizeDatabaseKo');

  return { busy, exportAll, importAll, resetCatalog, optimize };
}
