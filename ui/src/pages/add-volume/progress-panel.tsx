// The add-volume page's progress panel: the chip, the bar, the four figures, the current
// path and, once the scan is done, the way into the new volume.
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { CheckCircle } from '@phosphor-icons/react';
import { Button } from '@/components/ui/button';
import { Spinner } from '@/components/ui/logo';
import { formatBytes } from '@/lib/format-bytes';
import type { ScanProgressPayload, Volume } from '@/lib/types';
import { formatCount } from '@/sidebar/volume-actions';
import type { AddPhase, ProgressFigures } from './progress-figures';

export interface ProgressPanelProps {
  phase: AddPhase;
  volume: Volume | null;
  figures: ProgressFigures;
  payload: ScanProgressPayload | null;
}

export function ProgressPanel({ phase, volume, figures, payload }: ProgressPanelProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const done = phase === 'done';
  const figure = (slot: string, label: string, value: string) => (
    <div data-figure={slot} className="ui-subsection rounded-xl px-3 py-2 text-sm">
      <span className="text-muted-foreground">{label}: </span>
      <span className="font-medium tabular-nums">{value}</span>
    </div>
  );
  return (
    <section data-slot="scan-progress" data-phase={phase} className="native-panel flex flex-col gap-4 p-5">
      <div className="flex items-center gap-3">
        <div className="min-w-0 flex-1">
          <div className="native-section-title">{t('addVolume.indexing')}</div>
          <div className="truncate text-base font-semibold">{volume?.name ?? t('common.volume')}</div>
        </div>
        {done ? (
          <span data-slot="status-chip" className="inline-flex items-center gap-1.5 rounded-full bg-emerald-500/15 px-3 py-1 text-xs font-medium text-emerald-700 dark:text-emerald-300">
            <CheckCircle weight="fill" className="size-4" />
            {t('addVolume.completed')}
          </span>
        ) : (
          <span data-slot="status-chip" className="inline-flex items-center gap-1.5 rounded-full bg-primary/12 px-3 py-1 text-xs font-medium text-foreground">
            <Spinner size={13} />
            {t('addVolume.inProgress')}
          </span>
        )}
      </div>
      <div
        data-slot="progress-bar"
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(figures.progress)}
        className="h-2.5 w-full overflow-hidden rounded-full bg-muted"
      >
        <div
          className={`h-full rounded-full transition-[width] duration-300 ${done ? 'bg-emerald-500' : 'bg-primary'}`}
          style={{ width: `${figures.progress}%` }}
        />
      </div>
      <div className="grid grid-cols-1 gap-2 sm:grid-cols-2">
        {figure('scanned-files', t('addVolume.scannedFiles'), formatCount(figures.scannedFiles))}
        {figure('scanned-data', t('addVolume.scannedData'), formatBytes(figures.scannedBytes))}
        {figure('total-space', t('addVolume.totalDiskSpace'), figures.totalSpace > 0 ? formatBytes(figures.totalSpace) : '—')}
        {figure('free-space', t('addVolume.freeDiskSpace'), figures.freeSpace === null ? '—' : formatBytes(figures.freeSpace))}
      </div>
      {payload?.currentPath && (
        <p data-slot="current-path" className="truncate text-xs text-muted-foreground" title={payload.currentPath}>
          {t('addVolume.currentPath')}: {payload.currentPath}
        </p>
      )}
      {done && volume && (
        <div className="flex justify-end">
          <Button onClick={() => navigate(`/volume/${volume.uuid}`)}>{t('addVolume.openVolume')}</Button>
        </div>
      )}
    </section>
  );
}
