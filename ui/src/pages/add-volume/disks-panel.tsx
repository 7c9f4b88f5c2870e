// The add-volume page's "Disks": every catalog volume as a row with its right-click menu and
// an actions button opening the same entries. Page thread.
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { ArrowsClockwise, DotsThree, Export, FolderOpen, PencilSimple, Trash } from '@phosphor-icons/react';
import { Button } from '@/components/ui/button';
import { Spinner } from '@/components/ui/logo';
import {
  DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger,
} from '@/components/ui/menu';
import type { Volume } from '@/lib/types';
import { VolumeContextMenu } from '@/sidebar/volume-context-menu';
import { VolumeRowCounts, VolumeRowName } from '../home/volume-row-parts';

export interface DisksPanelProps {
  volumes: Volume[];
  loading: boolean;
  rescanning: string | null;
  exporting: string | null;
  deleting: string | null;
  onRescan(volume: Volume): void;
  onExport(volume: Volume): void;
  onEdit(volume: Volume): void;
  onDelete(volume: Volume): void;
}

export function DisksPanel(props: DisksPanelProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { volumes, loading } = props;

  let body;
  if (loading) {
    body = (
      <div className="flex items-center justify-center gap-2 p-6 text-sm text-muted-foreground">
        <Spinner size={16} />
        {t('common.loading')}
      </div>
    );
  } else if (volumes.length === 0) {
    body = <p className="p-6 text-center text-sm text-muted-foreground">{t('home.noVolumes')}</p>;
  } else {
    body = (
      <ul className="divide-y divide-border/60">
        {volumes.map((volume) => {
          const rescanning = props.rescanning === volume.uuid;
          const exporting = props.exporting === volume.uuid;
          const deleting = props.deleting === volume.uuid;
          const open = () => navigate(`/volume/${volume.uuid}`);
          return (
            <VolumeContextMenu
              key={volume.uuid}
              volume={volume}
              onOpen={open}
              onRescan={() => props.onRescan(volume)}
              onExport={() => props.onExport(volume)}
              onEdit={() => props.onEdit(volume)}
              onDelete={() => props.onDelete(volume)}
              rescanning={rescanning}
              exporting={exporting}
              deleting={deleting}
            >
              <li data-slot="disk-row" data-volume={volume.uuid} className="flex items-center gap-2 pr-2 hover:bg-primary/8">
                <button type="button" onClick={open} className="flex min-w-0 flex-1 items-center gap-3 py-2.5 pl-4 text-left outline-none focus-visible:bg-primary/8">
                  <VolumeRowName volume={volume} />
                  <VolumeRowCounts volume={volume} />
                </button>
                <DropdownMenu>
                  <DropdownMenuTrigger asChild>
                    <Button variant="ghost" size="icon-sm" aria-label={t('sidebar.openActions')} data-slot="row-actions">
                      {rescanning || deleting ? <Spinner size={14} /> : <DotsThree weight="bold" />}
                    </Button>
                  </DropdownMenuTrigger>
                  <DropdownMenuContent align="end" className="min-w-52" data-menu="disk-actions">
                    <DropdownMenuItem onSelect={open}>
                      <FolderOpen weight="duotone" />
                      {t('sidebar.open')}
                    </DropdownMenuItem>
                    <DropdownMenuItem onSelect={() => props.onRescan(volume)} disabled={rescanning || deleting || exporting}>
                      {rescanning ? <Spinner size={14} /> : <ArrowsClockwise />}
                      {rescanning ? t('volume.rescanning') : t('volume.rescan')}
                    </DropdownMenuItem>
                    <DropdownMenuItem onSelect={() => props.onExport(volume)} disabled={rescanning || deleting || exporting}>
                      <Export />
                      {exporting ? t('volume.exporting') : t('volume.exportIndex')}
                    </DropdownMenuItem>
                    <DropdownMenuItem onSelect={() => props.onEdit(volume)} disabled={deleting}>
                      <PencilSimple />
                      {t('sidebar.edit')}
                    </DropdownMenuItem>
                    <DropdownMenuSeparator />
                    <DropdownMenuItem variant="destructive" onSelect={() => props.onDelete(volume)} disabled={rescanning || deleting}>
                      <Trash />
                      {t('sidebar.delete')}
                    </DropdownMenuItem>
                  </DropdownMenuContent>
                </DropdownMenu>
              </li>
            </VolumeContextMenu>
          );
        })}
      </ul>
    );
  }
  return (
    <section data-slot="disks" className="native-panel">
      <h2 className="native-section-title px-5 pt-4 pb-2">{t('sidebar.disks')}</h2>
      {body}
    </section>
  );
}
