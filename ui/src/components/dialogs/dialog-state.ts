// State rules the organisation dialogs share: fields are filled from the record once per
// opening, and one command runs at a time with a busy flag and a failure notice.
import { useCallback, useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { failureNotice } from '@/lib/failure-notice';

/** Calls fill(record) when the dialog opens with a record, or is given another record while open. */
export function useFillOnOpen<T>(open: boolean, record: T | null, identity: (record: T) => string | number, fill: (record: T) => void) {
  const filledFor = useRef<string | number | null>(null);
  const fillRef = useRef(fill);
  useEffect(() => {
    fillRef.current = fill;
  });
  const key = record ? identity(record) : null;
  useEffect(() => {
    if (!open) {
      filledFor.current = null;
      return;
    }
    if (!record || filledFor.current === key) return;
    filledFor.current = key;
    fillRef.current(record);
  }, [open, record, key]);
}

/** Runs the dialog's command with the busy flag set; a failure shows the fallback text and leaves the dialog open. */
export function useBusyAction() {
  const [busy, setBusy] = useState(false);
  const run = useCallback(async (action: () => Promise<void>, fallback: string) => {
    setBusy(true);
    try {
      await action();
    } catch (failure) {
      toast.error(failureNotice(failure, fallback));
    } finally {
      setBusy(false);
    }
  }, []);
  return { busy, setBusy, run };
}
