// The explorer's confirmation before a folder is deleted from disk and catalog, with what it
// holds once the core has counted it ("Loading..." until then, or for good when that fails).
import { Trash } from '@phosphor-icons/react';
import { useTranslation } from 'react-i18next';
import { Button } from '@/components/ui/button';
import {
  AlertDialog, AlertDialogCancel, AlertDialogContent, AlertDialogDescription, AlertDialogFooter, AlertDialogHeader,
  AlertDialogTitle,
} from '@/components/ui/dialog';
import { formatBytes } from '@/lib/format-bytes';
import type { FolderStats } from '@/lib/types';

export function DeleteFolderDialog({
  open, name, stats, onCancel, onConfirm,
}: {
  open: boolean;
  name: string;
  stats: FolderStats | null;
  onCancel(): void;
  onConfirm(): void;
}) {
  const { t } = useTranslation();
  return (
    <AlertDialog open={open} onOpenChange={(next) => !next && onCancel()}>
      <AlertDialogContent className="sm:max-w-[448px]" data-slot="delete-folder-dialog">
        <AlertDialogHeader className="items-center text-center sm:items-start sm:text-left">
          <span className="mb-1 flex size-11 items-center justify-center rounded-full bg-destructive/12 text-destructive">
            <Trash size={22} weight="duotone" />
          </span>
          <AlertDialogTitle>{t('volumeExplorer.deleteFolderConfirmTitle')}</AlertDialogTitle>
          <AlertDialogDescription>
            {t('volumeExplorer.deleteFolderConfirmDescription')}
            <span className="mt-2 block font-medium break-all text-foreground" data-slot="delete-folder-name">{name}</span>
            <span className="mt-1 block" data-slot="delete-folder-stats">
              {stats
                ? t('volumeExplorer.deleteFolderConfirmStats', { fileCount: stats.fileCount, size: formatBytes(stats.totalSizeBytes) })
                : t('common.loading')}
            </span>
          </AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel>{t('common.cancel')}</AlertDialogCancel>
          <Button variant="destructive" onClick={onConfirm} data-slot="delete-folder-confirm">
            <Trash />
            {t('volumeExplorer.deleteFolderConfirmButton')}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
