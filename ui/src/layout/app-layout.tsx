// AppLayout: the frame of the single page. Sidebar (mounted in SidebarSlot) with its resize
// handle, the content column (TopBar and the routed page), the inspector region (InspectorSlot)
// and the two full-window overlays; it turns menu actions and key presses into navigation and
// view changes and keeps the tray and taskbar preferences in step. Page script thread.
import { useEffect, useRef, type CSSProperties } from 'react';
import { Outlet, useLocation, useNavigate } from 'react-router';
import { SidebarInset, SidebarProvider, useSidebar } from '@/components/ui/sidebar';
import { useIsMobileLayout } from '@/hooks/use-mobile-layout';
import { isDesktopRuntime, onMenuAction } from '@/lib/backend';
import { useAppStore } from '@/stores/app-store';
import { BlockingOverlay } from '@/overlays/blocking-overlay';
import { useBlockingOverlayStore } from '@/overlays/blocking-overlay-store';
import { OnboardingOverlay } from '@/overlays/onboarding-overlay';
import { InspectorRegionProvider, InspectorRegionView, type InspectorRegion } from './inspector-region';
import { InspectorSlot } from './inspector-slot';
import { handleMenuAction } from './menu-actions';
import { MonitorSlot } from './monitor-slot';
import { isInspectorPage } from './page-classes';
import type { Pane } from './panel-widths';
import { ResizeHandle } from './resize-handle';
import { createKeyHandler, handleMenuActionFromKeys } from './shortcuts';
import { SidebarSlot } from './sidebar-slot';
import { TopBar } from './top-bar';
import { useTrayAndDockSync } from './tray-dock-sync';
import { usePageContextRules } from './use-page-context';
import { usePanelResize } from './use-panel-resize';

/** Menu actions and shortcuts; both read the route afresh at each call. */
function useCommandInput() {
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const current = useRef(pathname);
  current.current = pathname;

  useEffect(() => {
    const context = {
      navigate: (path: string) => void navigate(path),
      pathname: () => current.current,
      blocked: () => useBlockingOverlayStore.getState().visible,
    };
    const onKey = createKeyHandler(context);
    window.addEventListener('keydown', onKey, true);

    let unlisten: (() => void) | null = null;
    let gone = false;
    if (isDesktopRuntime()) {
      onMenuAction((id, fromKeys) => {
        if (context.blocked()) return;
        if (fromKeys) handleMenuActionFromKeys(id, context);
        else handleMenuAction(id, context);
      }).then(
        (stop) => (gone ? stop() : (unlisten = stop)),
        (error) => console.error('Cannot subscribe to menu actions:', error),
      );
    }
    return () => {
      gone = true;
      window.removeEventListener('keydown', onKey, true);
      unlisten?.();
    };
  }, [navigate]);
}

function LeftResizeHandle({ onStart }: { onStart: (pane: Pane, event: React.MouseEvent) => void }) {
  const { state } = useSidebar();
  if (state !== 'expanded') return null;
  return (
    <div className="relative w-0 shrink-0">
      <ResizeHandle pane="left" label="Resize left sidebar" onStart={onStart} className="-left-0.5" />
    </div>
  );
}

export function AppLayout() {
  const { pathname } = useLocation();
  const root = useRef<HTMLDivElement>(null);
  const mobile = useIsMobileLayout();
  const { widths, startDrag } = usePanelResize(root);
  const detailPanelOpen = useAppStore((state) => state.detailPanelOpen);
  const blocked = useBlockingOverlayStore((state) => state.visible);
  useCommandInput();
  usePageContextRules(pathname);
  useTrayAndDockSync();

  const onInspectorPage = isInspectorPage(pathname);
  const region: InspectorRegion = {
    shown: !mobile && onInspectorPage && detailPanelOpen,
    width: widths.right,
    onInspectorPage,
  };

  return (
    <InspectorRegionProvider value={region}>
      <SidebarProvider
        ref={root}
        data-layout-root=""
        className="h-full"
        style={{ '--sidebar-width': `${widths.left}px` } as CSSProperties}
        inert={blocked || undefined}
      >
        <SidebarSlot />
        {!mobile && <LeftResizeHandle onStart={startDrag} />}
        <SidebarInset className="min-h-0">
          <TopBar />
          <div data-slot="layout-content" className="min-h-0 flex-1 overflow-auto px-4 pt-3 pb-4">
            <Outlet />
          </div>
        </SidebarInset>
        {!mobile && (
          <InspectorRegionView region={region} onResizeStart={startDrag}>
            <InspectorSlot />
          </InspectorRegionView>
        )}
        <MonitorSlot />
        <OnboardingOverlay />
      </SidebarProvider>
      <BlockingOverlay />
    </InspectorRegionProvider>
  );
}
