// Asks before a file or folder of the timeline is deleted from disk and catalog; the item's
// name is shown as text below the description.
import { Trash } from '@phosphor-icons/react';
import { useTranslation } from 'react-i18next';
import { Button } from '@/components/ui/button';
import { Spinner } from '@/components/ui/logo';
import {
  AlertDialog, AlertDialogCancel, AlertDialogContent, AlertDialogDescription, AlertDialogFooter, AlertDialogHeader,
  AlertDialogTitle,
} from '@/components/ui/dialog';

export function DeleteConfirm({ kind, name, deleting, onCancel, onConfirm }: {
  /** The item awaiting confirmation, or null while the dialog is closed. */
  kind: 'file' | 'folder' | null;
  name: string;
  deleting: boolean;
  onCancel(): void;
  onConfirm(): void;
}) {
  const { t } = useTranslation();
  const folder = kind === 'folder';
  return (
    <AlertDialog open={kind !== null} onOpenChange={(open) => !open && !deleting && onCancel()}>
      <AlertDialogContent className="sm:max-w-[448px]" data-slot="delete-confirm">
        <AlertDialogHeader className="items-center text-center sm:items-start sm:text-left">
          <span className="mb-1 flex size-11 items-center justify-center rounded-full bg-destructive/12 text-destructive">
            <Trash size={22} weight="duotone" />
          </span>
          <AlertDialogTitle>
            {t(folder ? 'volumeExplorer.deleteFolderConfirmTitle' : 'volumeExplorer.deleteFileConfirmTitle')}
          </AlertDialogTitle>
          <AlertDialogDescription>
            {t(folder ? 'volumeExplorer.deleteFolderConfirmDescription' : 'volumeExplorer.deleteFileConfirmDescription')}
            <span className="mt-2 block font-medium break-all text-foreground" data-slot="delete-name">{name}</span>
          </AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel disabled={deleting}>{t('common.cancel')}</AlertDialogCancel>
          <Button variant="destructive" disabled={deleting} onClick={onConfirm} data-action="confirm-delete">
            {deleting ? <Spinner size={14} /> : <Trash />}
            {t(folder ? 'volumeExplorer.deleteFolderConfirmButton' : 'volumeExplorer.deleteFileConfirmButton')}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
