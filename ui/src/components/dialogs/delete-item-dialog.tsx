// Asks before a file or a folder is deleted from disk and catalog, by its kind's texts; the
// item's name is shown as text below the description. For hosts whose dialog closes on confirm.
import { useTranslation } from 'react-i18next';
import { DeleteConfirmDialog } from '@/components/dialogs/delete-confirm-dialog';

export function DeleteItemDialog({ kind, name, onCancel, onConfirm }: {
  /** The kind of the item awaiting confirmation, or null while the dialog is closed. */
  kind: 'file' | 'folder' | null;
  name: string;
  onCancel(): void;
  onConfirm(): void;
}) {
  const { t } = useTranslation();
  const folder = kind === 'folder';
  return (
    <DeleteConfirmDialog
      open={kind !== null}
      slot="delete-confirm"
      title={t(folder ? 'volumeExplorer.deleteFolderConfirmTitle' : 'volumeExplorer.deleteFileConfirmTitle')}
      description={t(folder ? 'volumeExplorer.deleteFolderConfirmDescription' : 'volumeExplorer.deleteFileConfirmDescription')}
      name={name}
      nameSlot="delete-name"
      confirmLabel={t(folder ? 'volumeExplorer.deleteFolderConfirmButton' : 'volumeExplorer.deleteFileConfirmButton')}
      confirmAttributes={{ 'data-action': 'confirm-delete' }}
      onCancel={onCancel}
      onConfirm={onConfirm}
    />
  );
}
