// The explorer's confirmation before a folder is deleted from disk and catalog, with what it
// holds once the core has counted it ("Loading..." until then, or for good when that fails).
import { useTranslation } from 'react-i18next';
import { DeleteConfirmDialog } from '@/components/dialogs/delete-confirm-dialog';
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
    <DeleteConfirmDialog
      open={open}
      slot="delete-folder-dialog"
      title={t('volumeExplorer.deleteFolderConfirmTitle')}
      description={t('volumeExplorer.deleteFolderConfirmDescription')}
      name={name}
      nameSlot="delete-folder-name"
      details={
        <span className="mt-1 block" data-slot="delete-folder-stats">
          {stats
            ? t('volumeExplorer.deleteFolderConfirmStats', { fileCount: stats.fileCount, size: formatBytes(stats.totalSizeBytes) })
            : t('common.loading')}
        </span>
      }
      confirmLabel={t('volumeExplorer.deleteFolderConfirmButton')}
      confirmAttributes={{ 'data-slot': 'delete-folder-confirm' }}
      onCancel={onCancel}
      onConfirm={onConfirm}
    />
  );
}
