import { useEffect } from 'react';
import type { RouteObject } from 'react-router';
import { applyLanguage } from '@/i18n';
import { isDesktopRuntime } from '@/lib/backend';
import { isEditableTarget } from '@/lib/editable';
import { runStartupUpdateCheck } from '@/lib/updater';
import { useAppStore } from '@/stores/app-store';
import { AppRouter } from './routes';

let startupCheckDone = false;

/** Page-wide behaviours (language, update check, context menu, selection) around the router. */
export function AppRoot({ routes }: { routes?: RouteObject[] }) {
  const language = useAppStore((state) => state.language);

  useEffect(() => applyLanguage(language), [language]);

  useEffect(() => {
    if (startupCheckDone || !isDesktopRuntime()) return;
    startupCheckDone = true;
    let active = true;
    void runStartupUpdateCheck(() => active);
    return () => {
      active = false;
    };
  }, []);

  useEffect(() => {
    const onContextMenu = (event: MouseEvent) => {
      if (!isDesktopRuntime() || isEditableTarget(event.target)) return;
      const target = event.target as Element | null;
      if (target?.closest?.('[data-allow-native-context-menu="true"]')) return;
      event.preventDefault();
    };
    const onSelectStart = (event: Event) => {
      if (!isEditableTarget(event.target)) event.preventDefault();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key.toLowerCase() !== 'a' || !(event.ctrlKey || event.metaKey)) return;
      if (isEditableTarget(event.target) || isEditableTarget(document.activeElement)) return;
      event.preventDefault();
    };
    document.addEventListener('contextmenu', onContextMenu);
    document.addEventListener('selectstart', onSelectStart);
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('contextmenu', onContextMenu);
      document.removeEventListener('selectstart', onSelectStart);
      document.removeEventListener('keydown', onKeyDown);
    };
  }, []);

  return <AppRouter routes={routes} />;
}
