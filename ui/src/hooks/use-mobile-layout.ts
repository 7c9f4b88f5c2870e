import { useEffect, useState } from 'react';

export const MOBILE_BREAKPOINT = 768;

/** True while the window is narrower than 768 px; follows resizes. */
export function isMobileLayout(): boolean {
  return typeof window !== 'undefined' && window.innerWidth < MOBILE_BREAKPOINT;
}

export function useIsMobileLayout(): boolean {
  const [mobile, setMobile] = useState(isMobileLayout);
  useEffect(() => {
    const update = () => setMobile(isMobileLayout());
    window.addEventListener('resize', update);
    update();
    return () => window.removeEventListener('resize', update);
  }, []);
  return mobile;
}
