// VolumeContextMenu: the right-click menu of one catalog volume, shared by the sidebar, the
// home page and the add-volume page. The kit's ContextMenu ignores a choice made within
// 250 ms of opening. Page script thread only.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { ArrowsClockwise, EyeSlash, FolderOpen, PencilSimple, Export, Trash } from '@phosphor-icons/react';
import {
  ContextMenu, ContextMenuContent, ContextMenuItem, ContextMenuSeparator, ContextMenuTrigger,
} from '@/components/ui/menu';
import type { Volume } from '@/lib/types';
import { volumeDisplayName } from '@/lib/volume-name';

export interface VolumeContextMenuProps {
  volume: Volume;
  /** The element that opens the menu on right-click. */
  children: ReactNode;
  onOpen(): void;
  onRescan(): void;
  onEdit(): void;
  onDelete(): void;
  /** Shown only when given. */
  onExport?(): void;
  /** Shown only when given. */
  onHide?(): void;
  rescanning?: boolean;
  exporting?: boolean;
  deleting?: boolean;
}

export function VolumeContextMenu({
  volume, children, onOpen, onRescan, onEdit, onDelete, onExport, onHide,
  rescanning = false, exporting = false, deleting = false,
}: VolumeContextMenuProps) {
  const { t } = useTranslation();
  const busy = rescanning || exporting || deleting;
  return (
    <ContextMenu>
      <ContextMenuTrigger asChild>{children}</ContextMenuTrigger>
      <ContextMenuContent className="min-w-52" data-menu="volume" data-volume={volume.uuid}>
        <ContextMenuItem onSelect={onOpen}>
          <FolderOpen weight="duotone" />
          {t('volume.openExplorer')}
        </ContextMenuItem>
        <ContextMenuItem onSelect={onRescan} disabled={rescanning || deleting}>
          <ArrowsClockwise />
          {rescanning ? t('volume.rescanning') : t('volume.rescan')}
        </ContextMenuItem>
        {onExport && (
          <ContextMenuItem onSelect={onExport} disabled={busy}>
            <Export />
            {exporting ? t('volume.exporting') : t('volume.exportIndex')}
          </ContextMenuItem>
        )}
        <ContextMenuItem onSelect={onEdit} disabled={deleting}>
          <PencilSimple />
          {t('volume.edit')}
        </ContextMenuItem>
        {onHide && (
          <>
            <ContextMenuSeparator />
            <ContextMenuItem onSelect={onHide} disabled={busy}>
              <EyeSlash />
              {t('sidebar.hide')}
            </ContextMenuItem>
          </>
        )}
        <ContextMenuSeparator />
        <ContextMenuItem variant="destructive" onSelect={onDelete} disabled={busy}>
          <Trash />
          {t('volume.removeCatalog')}
        </ContextMenuItem>
        <ContextMenuSeparator />
        <div data-slot="context-menu-caption" className="max-w-64 truncate px-2 py-1 text-xs text-muted-foreground">
          {volumeDisplayName(volume)}
        </div>
      </ContextMenuContent>
    </ContextMenu>
  );
}
