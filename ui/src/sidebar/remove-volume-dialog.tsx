// The confirmation before a volume leaves the catalog; shared by every view that removes one.
// Page script thread only.
import { useTranslation } from 'react-i18next';
import {
  AlertDialog, AlertDialogAction, AlertDialogCancel, AlertDialogContent, AlertDialogDescription, AlertDialogFooter,
  AlertDialogHeader, AlertDialogTitle,
} from '@/components/ui/dialog';
import { buttonVariants } from '@/components/ui/button';
import type { Volume } from '@/lib/types';

export interface RemoveVolumeDialogProps {
  /** The volume awaiting confirmation; none closes the dialog. */
  volume: Volume | null;
  onCancel(): void;
  onConfirm(volume: Volume): void;
}

export function RemoveVolumeDialog({ volume, onCancel, onConfirm }: RemoveVolumeDialogProps) {
  const { t } = useTranslation();
  return (
    <AlertDialog open={volume !== null} onOpenChange={(open) => !open && onCancel()}>
      <AlertDialogContent data-dialog="remove-volume" className="max-w-md">
        <AlertDialogHeader>
          <AlertDialogTitle>{t('volume.removeConfirmTitle')}</AlertDialogTitle>
          <AlertDialogDescription>{t('volume.removeConfirmDescription', { name: volume?.name ?? '' })}</AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel>{t('common.cancel')}</AlertDialogCancel>
          <AlertDialogAction
            data-variant="destructive"
            className={buttonVariants({ variant: 'destructive' })}
            onClick={() => volume && onConfirm(volume)}
          >
            {t('common.remove')}
          </AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
