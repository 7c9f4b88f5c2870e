// The home page's catalog volumes as tiles (grid) or rows (list), each inside the shared
// volume menu; stale volumes carry the amber badge, the one being rescanned a spinner.
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { HardDrives } from '@phosphor-icons/react';
import { VolumeTile } from '@/components/items/volume-tile';
import { Button } from '@/components/ui/button';
import { Spinner } from '@/components/ui/logo';
import { i18n } from '@/i18n';
import { lastScanMs } from '@/lib/scan-time';
import type { Volume } from '@/lib/types';
import { VolumeContextMenu } from '@/sidebar/volume-context-menu';
import { StaleBadge, VolumeRowCounts, VolumeRowName } from './volume-row-parts';

export interface HomeVolumesProps {
  volumes: Volume[];
  loading: boolean;
  viewMode: string;
  showSize: boolean;
  isStale(volume: Volume): boolean;
  rescanning: string | null;
  exporting: string | null;
  onRescan(volume: Volume): void;
  onExport(volume: Volume): void;
  onEdit(volume: Volume): void;
  onRemove(volume: Volume): void;
}

/** Two-digit day, short month and year in the user's locale; "-" when never scanned or unreadable. */
export function lastScanText(lastScannedAt: string | number | null, language = i18n.language): string {
  const at = lastScanMs(lastScannedAt);
  if (at === null) return '-';
  return new Intl.DateTimeFormat(language, { day: '2-digit', month: 'short', year: 'numeric' }).format(at);
}

export function HomeVolumes(props: HomeVolumesProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { volumes, loading, viewMode } = props;

  if (loading && volumes.length === 0) {
    return (
      <div data-slot="volumes-loading" className="native-panel flex items-center justify-center gap-3 p-10 text-sm text-muted-foreground">
        <Spinner size={18} />
        {t('home.loadingVolumes')}
      </div>
    );
  }
  if (volumes.length === 0) {
    return (
      <div data-slot="volumes-empty" className="native-panel flex flex-col items-center gap-3 p-10 text-center">
        <HardDrives weight="duotone" className="size-10 text-muted-foreground" />
        <p className="text-sm text-muted-foreground">{t('home.noVolumes')}</p>
        <Button onClick={() => navigate('/add-volume')}>{t('home.addVolume')}</Button>
      </div>
    );
  }

  const menu = (volume: Volume, child: React.ReactElement) => (
    <VolumeContextMenu
      key={volume.uuid}
      volume={volume}
      onOpen={() => navigate(`/volume/${volume.uuid}`)}
      onRescan={() => props.onRescan(volume)}
      onExport={() => props.onExport(volume)}
      onEdit={() => props.onEdit(volume)}
      onDelete={() => props.onRemove(volume)}
      rescanning={props.rescanning === volume.uuid}
      exporting={props.exporting === volume.uuid}
    >
      {child}
    </VolumeContextMenu>
  );

  if (viewMode !== 'list') {
    return (
      <div data-slot="volume-grid" className="flex flex-wrap justify-center gap-2">
        {volumes.map((volume) => menu(volume, (
          <VolumeTile volume={volume} showSize={props.showSize} onClick={() => navigate(`/volume/${volume.uuid}`)}>
            {props.isStale(volume) && <StaleBadge className="absolute bottom-1 left-1" />}
            {props.rescanning === volume.uuid && <Spinner size={14} className="absolute top-2 right-2" />}
          </VolumeTile>
        )))}
      </div>
    );
  }

  return (
    <div data-slot="volume-list" className="native-panel divide-y divide-border/60">
      {volumes.map((volume) => menu(volume, (
        <button
          type="button"
          data-slot="volume-row"
          data-volume={volume.uuid}
          onClick={() => navigate(`/volume/${volume.uuid}`)}
          className="flex w-full items-center gap-3 px-4 py-2.5 text-left outline-none hover:bg-primary/8 focus-visible:bg-primary/8"
        >
          <VolumeRowName volume={volume} />
          {props.isStale(volume) && <StaleBadge />}
          {props.rescanning === volume.uuid && <Spinner size={14} />}
          <VolumeRowCounts volume={volume} />
          <span data-slot="last-scan" className="w-40 shrink-0 text-right text-xs text-muted-foreground max-md:hidden">
            {t('home.lastScan', { date: lastScanText(volume.lastScannedAt) })}
          </span>
        </button>
      )))}
    </div>
  );
}
