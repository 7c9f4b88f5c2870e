// Runs a page's submit for each Enter in the top bar's search field while the page is shown.
// The top bar counts its submits in the app store; the count found on first display is only
// recorded, so an Enter pressed on another page is not replayed here. Page script thread.
import { useEffect, useRef } from 'react';
import { useAppStore } from '@/stores/app-store';

export function useTopBarSubmit(onSubmit: () => void): void {
  const submitSeq = useAppStore((state) => state.catalogSearchSubmitSeq);
  const seen = useRef(submitSeq);
  useEffect(() => {
    if (seen.current === submitSeq) return;
    seen.current = submitSeq;
    onSubmit();
  }, [submitSeq, onSubmit]);
}
