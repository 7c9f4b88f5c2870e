// DeleteFileConfirmDialog: asks before a file is deleted from disk and catalog. The host runs
// the deletion in `onConfirm` and reports its outcome; the dialog closes only on success.
import { Trash } from '@phosphor-icons/react';
import { Spinner } from '@/components/ui/logo';
import { useTranslation } from 'react-i18next';
import { Button } from '@/components/ui/button';
import {
  AlertDialog, AlertDialogCancel, AlertDialogContent, AlertDialogDescription, AlertDialogFooter, AlertDialogHeader,
  AlertDialogTitle,
} from '@/components/ui/dialog';

export interface DeleteFileConfirmDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  fileName: string;
  onConfirm(): Promise<unknown>;
  deleting: boolean;
}

export function DeleteFileConfirmDialog({ open, onOpenChange, fileName, onConfirm, deleting }: DeleteFileConfirmDialogProps) {
  const { t } = useTranslation();
  const confirm = async () => {
    try {
      await onConfirm();
    } catch {
      return; // the host reports the failure; the dialog stays for another try
    }
    onOpenChange(false);
  };
  return (
    <AlertDialog open={open} onOpenChange={(next) => (deleting && !next ? undefined : onOpenChange(next))}>
      <AlertDialogContent className="sm:max-w-[448px]" data-slot="delete-file-dialog">
        <AlertDialogHeader className="items-center text-center sm:items-start sm:text-left">
          <span className="mb-1 flex size-11 items-center justify-center rounded-full bg-destructive/12 text-destructive">
            <Trash size={22} weight="duotone" />
          </span>
          <AlertDialogTitle>{t('volumeExplorer.deleteFileConfirmTitle')}</AlertDialogTitle>
          <AlertDialogDescription>
            {t('volumeExplorer.deleteFileConfirmDescription')}
            <span className="mt-2 block font-medium break-all text-foreground" data-slot="delete-file-name">
              {fileName}
            </span>
          </AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel disabled={deleting}>{t('common.cancel')}</AlertDialogCancel>
          <Button variant="destructive" disabled={deleting} onClick={() => void confirm()} data-slot="delete-file-confirm">
            {deleting ? <Spinner size={14} /> : <Trash />}
            {deleting ? t('volumeExplorer.deletingFile') : t('volumeExplorer.deleteFileConfirmButton')}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
