// DeleteFileConfirmDialog: asks before a file is deleted from disk and catalog. The host runs
// the deletion in `onConfirm` and reports its outcome; the dialog closes only on success.
import { useTranslation } from 'react-i18next';
import { DeleteConfirmDialog } from '@/components/dialogs/delete-confirm-dialog';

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
    <DeleteConfirmDialog
      open={open}
      slot="delete-file-dialog"
      title={t('volumeExplorer.deleteFileConfirmTitle')}
      description={t('volumeExplorer.deleteFileConfirmDescription')}
      name={fileName}
      nameSlot="delete-file-name"
      confirmLabel={deleting ? t('volumeExplorer.deletingFile') : t('volumeExplorer.deleteFileConfirmButton')}
      confirmAttributes={{ 'data-slot': 'delete-file-confirm' }}
      deleting={deleting}
      onCancel={() => onOpenChange(false)}
      onConfirm={() => void confirm()}
    />
  );
}
