// Asks before a file or folder is deleted from disk and catalog: the title, the description,
// the item's name as text and, where the host has them, more details below it. While the
// deletion runs both buttons are disabled and the dialog cannot be dismissed. Page script thread.
import type { ReactNode } from 'react';
import { Trash } from '@phosphor-icons/react';
import { useTranslation } from 'react-i18next';
import { Button } from '@/components/ui/button';
import {
  AlertDialog, AlertDialogCancel, AlertDialogContent, AlertDialogDescription, AlertDialogFooter, AlertDialogHeader,
  AlertDialogTitle,
} from '@/components/ui/dialog';
import { Spinner } from '@/components/ui/logo';

export function DeleteConfirmDialog({
  open, slot, title, description, name, nameSlot, details, confirmLabel, confirmAttributes, deleting = false, onCancel, onConfirm,
}: {
  open: boolean;
  /** The dialog's data-slot; the kit's own when not given. */
  slot?: string;
  title: string;
  description: string;
  name: string;
  nameSlot: string;
  details?: ReactNode;
  confirmLabel: string;
  /** The data attributes the confirm button is found by. */
  confirmAttributes: Record<`data-${string}`, string>;
  deleting?: boolean;
  onCancel(): void;
  onConfirm(): void;
}) {
  const { t } = useTranslation();
  return (
    <AlertDialog open={open} onOpenChange={(next) => !next && !deleting && onCancel()}>
      <AlertDialogContent className="sm:max-w-[448px]" {...(slot ? { 'data-slot': slot } : {})}>
        <AlertDialogHeader className="items-center text-center sm:items-start sm:text-left">
          <span className="mb-1 flex size-11 items-center justify-center rounded-full bg-destructive/12 text-destructive">
            <Trash size={22} weight="duotone" />
          </span>
          <AlertDialogTitle>{title}</AlertDialogTitle>
          <AlertDialogDescription>
            {description}
            <span className="mt-2 block font-medium break-all text-foreground" data-slot={nameSlot}>{name}</span>
            {details}
          </AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel disabled={deleting}>{t('common.cancel')}</AlertDialogCancel>
          <Button variant="destructive" disabled={deleting} onClick={onConfirm} {...confirmAttributes}>
            {deleting ? <Spinner size={14} /> : <Trash />}
            {confirmLabel}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
