// Asks before a file or folder of the timeline is deleted from disk and catalog; the item's
// name is shown as text below the description.
import { useTranslation } from 'react-i18next';
import { DeleteConfirmDialog } from '@/components/dialogs/delete-confirm-dialog';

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
    <DeleteConfirmDialog
      open={kind !== null}
      slot="delete-confirm"
      title={t(folder ? 'volumeExplorer.deleteFolderConfirmTitle' : 'volumeExplorer.deleteFileConfirmTitle')}
      description={t(folder ? 'volumeExplorer.deleteFolderConfirmDescription' : 'volumeExplorer.deleteFileConfirmDescription')}
      name={name}
      nameSlot="delete-name"
      confirmLabel={t(folder ? 'volumeExplorer.deleteFolderConfirmButton' : 'volumeExplorer.deleteFileConfirmButton')}
      confirmAttributes={{ 'data-action': 'confirm-delete' }}
      deleting={deleting}
      onCancel={onCancel}
      onConfirm={onConfirm}
    />
  );
}
