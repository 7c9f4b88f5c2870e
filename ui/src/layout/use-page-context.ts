// Route-change rules of the layout: the inspector is remembered when leaving the inspector
// pages and restored when coming back, and the selection is cleared when the page context
// (search, timeline, one volume, other) changes. The very first route only records.
import { useEffect, useRef } from 'react';
import { useAppStore } from '@/stores/app-store';
import { isInspectorPage, selectionContextKey } from './page-classes';

export function usePageContextRules(pathname: string): void {
  const previous = useRef<string | null>(null);
  const inspectorMemory = useRef(false);

  useEffect(() => {
    const before = previous.current;
    previous.current = pathname;
    if (before === null) return;
    const store = useAppStore.getState();
    const wasInspector = isInspectorPage(before);
    const isInspector = isInspectorPage(pathname);
    if (wasInspector && !isInspector) {
      inspectorMemory.current = store.detailPanelOpen;
      if (store.detailPanelOpen) {
        store.setDetailPanelOpen(false);
        store.setDetailPanelCollapsed(false);
      }
    } else if (!wasInspector && isInspector && inspectorMemory.current) {
      store.setDetailPanelOpen(true);
      store.setDetailPanelCollapsed(false);
      inspectorMemory.current = false;
    }
    if (selectionContextKey(before) !== selectionContextKey(pathname)) store.setSelectedItem(null);
  }, [pathname]);
}
