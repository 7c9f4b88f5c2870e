// One shared visibility observer for the item icons: tells each watched element whether it is
// within 200 px of the viewport. A single observer serves thousands of icons cheaply.
import { useEffect, useState, type RefObject } from 'react';

export const NEAR_VIEWPORT_MARGIN = '200px';

type Listener = (near: boolean) => void;
const listeners = new Map<Element, Listener>();
let observer: IntersectionObserver | null = null;

function sharedObserver(): IntersectionObserver {
  observer ??= new IntersectionObserver(
    (entries) => {
      for (const entry of entries) listeners.get(entry.target)?.(entry.isIntersecting);
    },
    { rootMargin: NEAR_VIEWPORT_MARGIN },
  );
  return observer;
}

/**
 * Whether the element is near the viewport: undefined until the first report, always true
 * where the page cannot observe visibility. Not watched (undefined) while `enabled` is false.
 */
export function useNearViewport(ref: RefObject<Element | null>, enabled: boolean): boolean | undefined {
  const supported = typeof IntersectionObserver !== 'undefined';
  const [near, setNear] = useState<boolean | undefined>(supported ? undefined : true);
  useEffect(() => {
    const element = ref.current;
    if (!enabled || !supported || !element) return;
    const watcher = sharedObserver();
    listeners.set(element, setNear);
    watcher.observe(element);
    return () => {
      listeners.delete(element);
      watcher.unobserve(element);
    };
  }, [ref, enabled, supported]);
  return enabled ? near : undefined;
}
