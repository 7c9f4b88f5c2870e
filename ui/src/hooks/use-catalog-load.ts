// A view's lists from the catalog: loaded on first display (while enabled) and again on each
// change event. Only the newest load applies its answer; a failure shows one notice and keeps
// the last lists. Page script thread.
import { useCallback, useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { failureNotice } from '@/lib/failure-notice';

/** Subscribes a listener to a change event; answers the unsubscribe. */
export type ChangeEvent = (listener: () => void) => () => void;

export interface CatalogLoad<T> {
  /** The last answer, or null before the first. */
  value: T | null;
  loading: boolean;
  /** Loads again now (nothing while disabled or gone). */
  reload(): Promise<void>;
  /** Changes the lists on the page alone, as after a local edit; the next load replaces them. */
  update(change: (value: T | null) => T | null): void;
}

export function useCatalogLoad<T>(
  load: () => Promise<T>,
  { enabled = true, failureText, changes }: {
    enabled?: boolean;
    /** The notice of a failure that carries no message of the interface's own. */
    failureText: string;
    /** The event that loads again; keep it stable (a module-level function). */
    changes?: ChangeEvent;
  },
): CatalogLoad<T> {
  const [value, setValue] = useState<T | null>(null);
  const [loading, setLoading] = useState(enabled);
  // Loads read the latest function and text, whichever render started them.
  const latest = useRef({ load, failureText });
  latest.current = { load, failureText };
  const runner = useRef<(() => Promise<void>) | null>(null);

  useEffect(() => {
    if (!enabled) return;
    let alive = true;
    let newest = 0;
    const run = async () => {
      const mine = ++newest;
      const applies = () => alive && mine === newest;
      setLoading(true);
      try {
        const answer = await latest.current.load();
        if (applies()) setValue(() => answer);
      } catch (failure) {
        if (applies()) toast.error(failureNotice(failure, latest.current.failureText));
      } finally {
        if (applies()) setLoading(false);
      }
    };
    runner.current = run;
    void run();
    const stop = changes?.(() => void run());
    return () => {
      alive = false;
      runner.current = null;
      stop?.();
    };
  }, [enabled, changes]);

  const reload = useCallback(() => runner.current?.() ?? Promise.resolve(), []);
  const update = useCallback((change: (current: T | null) => T | null) => setValue(change), []);
  return { value, loading, reload, update };
}
