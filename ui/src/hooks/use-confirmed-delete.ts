// A page's deletion after a confirmation: which item awaits it, whether the deletion runs, and
// the deletion itself with its notices ("…Ok" on success, the failure's own text otherwise).
// What the page changes after a success is its own. Page script thread.
import { useRef, useState } from 'react';
import { toast } from 'sonner';
import { failureAsText } from '@/lib/failure-notice';
import type { SelectedItem } from '@/lib/selected-item';
import { useAppStore } from '@/stores/app-store';

/**
 * When the dialog closes: "confirm", at once on confirmation (the deletion then runs behind
 * it); "done", when the deletion ends, whatever its outcome, busy and not dismissable meanwhile.
 */
export type DeleteDialogClose = 'confirm' | 'done';

export interface ConfirmedDeleteOptions<T> {
  /** Sends the deletion; a rejection is the failure shown. */
  remove(target: T): Promise<unknown>;
  /** Whether the inspector's selection is the target; a deleted selection is cleared. */
  selects?(selection: SelectedItem, target: T): boolean;
  /** The page after a success: drops the item, loads again. */
  onDeleted(target: T): void;
  successText(target: T): string;
  closes: DeleteDialogClose;
}

export interface ConfirmedDelete<T> {
  /** The item awaiting confirmation; the dialog is open while there is one. */
  pending: T | null;
  /** A deletion that keeps its dialog open is running. */
  deleting: boolean;
  ask(target: T): void;
  /** Closes the dialog; nothing while a deletion keeps it open. */
  cancel(): void;
  /** Deletes the pending item; never rejects. */
  confirm(): Promise<void>;
}

export function useConfirmedDelete<T>(options: ConfirmedDeleteOptions<T>): ConfirmedDelete<T> {
  const [pending, setPending] = useState<T | null>(null);
  const [deleting, setDeleting] = useState(false);
  const latest = useRef(options);
  latest.current = options;

  const confirm = async () => {
    const target = pending;
    if (target === null) return;
    const { remove, selects, onDeleted, successText, closes } = latest.current;
    const staysOpen = closes === 'done';
    if (staysOpen) setDeleting(true);
    else setPending(null);
    try {
      await remove(target);
      const { selectedItem, setSelectedItem } = useAppStore.getState();
      if (selectedItem && selects?.(selectedItem, target)) setSelectedItem(null);
      onDeleted(target);
      toast.success(successText(target));
    } catch (failure) {
      toast.error(failureAsText(failure));
    } finally {
      if (staysOpen) {
        setDeleting(false);
        setPending(null);
      }
    }
  };

  return {
    pending,
    deleting,
    ask: (target) => setPending(() => target),
    cancel: () => {
      if (!deleting) setPending(null);
    },
    confirm,
  };
}
