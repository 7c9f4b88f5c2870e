// Keeps the shell's tray icon and taskbar entry in step with the stored preferences.
// The taskbar visibility is sent only when it changes; a failed send is forgotten so the next
// focus, blur or visibility change sends it again. Page script thread.
import { useEffect } from 'react';
import { isDesktopRuntime, setDockIconPreference, setDockIconVisible, setTrayIconVisible } from '@/lib/backend';
import { useAppStore } from '@/stores/app-store';

/** The taskbar visibility wanted now, or null when nothing should be sent. */
export function wantedDockVisibility(showDockIcon: boolean, pageHidden: boolean): boolean | null {
  if (showDockIcon) return true;
  return pageHidden ? false : null;
}

export function useTrayAndDockSync(): void {
  const showMenuBarIcon = useAppStore((state) => state.showMenuBarIcon);
  const showDockIcon = useAppStore((state) => state.showDockIcon);

  useEffect(() => {
    if (!isDesktopRuntime()) return;
    setTrayIconVisible(showMenuBarIcon).catch((error) => console.error('Cannot update tray visibility:', error));
  }, [showMenuBarIcon]);

  useEffect(() => {
    if (!isDesktopRuntime()) return;
    setDockIconPreference(showDockIcon).catch((error) => console.error('Cannot sync dock icon preference:', error));
  }, [showDockIcon]);

  useEffect(() => {
    if (!isDesktopRuntime()) return;
    let lastSent: boolean | null = null;
    let blurTimer: number | undefined;
    const sync = () => {
      const wanted = wantedDockVisibility(useAppStore.getState().showDockIcon, document.visibilityState === 'hidden');
      if (wanted === null || wanted === lastSent) return;
      lastSent = wanted;
      setDockIconVisible(wanted).catch((error) => {
        if (lastSent === wanted) lastSent = null;
        console.error('Cannot update dock visibility:', error);
      });
    };
    const onBlur = () => {
      window.clearTimeout(blurTimer);
      blurTimer = window.setTimeout(sync, 0);
    };
    sync();
    document.addEventListener('visibilitychange', sync);
    window.addEventListener('focus', sync);
    window.addEventListener('blur', onBlur);
    return () => {
      window.clearTimeout(blurTimer);
      document.removeEventListener('visibilitychange', sync);
      window.removeEventListener('focus', sync);
      window.removeEventListener('blur', onBlur);
    };
  }, []);
}
