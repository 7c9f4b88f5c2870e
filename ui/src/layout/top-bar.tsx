// TopBar: the content column's header, a window drag region with the sidebar trigger, Back
// and Forward, and by page class the catalog search field, the filters toggle, the list/grid
// switch and the inspector toggle. It also records every route change in the history.
import { useEffect, useLayoutEffect, useRef, type ReactNode } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { useTranslation } from 'react-i18next';
import { ArrowLeft, ArrowRight, FunnelSimple, ListBullets, SidebarSimple, SquaresFour, type Icon } from '@phosphor-icons/react';
import { AppIcon } from '@/components/ui/app-icon';
import { ActionButton } from '@/components/ui/button';
import { SidebarTrigger } from '@/components/ui/sidebar';
import { DRAG_REGION_ATTRIBUTE } from '@/lib/bridge';
import { joinClassNames } from '@/lib/class-names';
import { useAppStore } from '@/stores/app-store';
import { CATALOG_SEARCH_INPUT_ID, toggleInspector } from './menu-actions';
import { canGoBack, canGoForward, goBack, goForward } from './navigation';
import { isFilterPage, isInspectorPage, isViewSwitchPage, searchPlaceholderKey, selectionContextKey } from './page-classes';

const dragRegion = { [DRAG_REGION_ATTRIBUTE]: '' };

function BarButton({
  icon, label, title, active, disabled, onClick, children,
}: {
  icon: Icon;
  label: string;
  title?: string;
  active?: boolean;
  disabled?: boolean;
  onClick(): void;
  children?: ReactNode;
}) {
  return (
    <ActionButton
      className="no-drag"
      aria-label={label}
      title={title ?? label}
      aria-pressed={active === undefined ? undefined : active}
      active={active}
      disabled={disabled}
      onClick={onClick}
    >
      <AppIcon icon={icon} active={active} />
      {children}
    </ActionButton>
  );
}

/** Pushes the route (path and query) into the history unless it is the current entry. */
function useHistoryRecorder() {
  const { pathname, search } = useLocation();
  useEffect(() => {
    const path = `${pathname}${search}`;
    const state = useAppStore.getState();
    if (state.navHistory[state.navIndex]?.path !== path) state.pushNav({ path });
  }, [pathname, search]);
}

/**
 * The filter text belongs to the page it was typed on: another page starts without it (before
 * its own effects run, so the search page still shows its address's query).
 */
function useFilterTextPerPage() {
  const { pathname } = useLocation();
  const page = selectionContextKey(pathname);
  const shown = useRef(page);
  useLayoutEffect(() => {
    if (shown.current === page) return;
    shown.current = page;
    useAppStore.getState().setCatalogSearchValue('');
  }, [page]);
}

function CatalogSearchField() {
  const { t } = useTranslation();
  const { pathname, search } = useLocation();
  const value = useAppStore((state) => state.catalogSearchValue);
  const setValue = useAppStore((state) => state.setCatalogSearchValue);
  const submit = useAppStore((state) => state.submitCatalogSearch);
  return (
    <div className="flex min-w-0 flex-1 justify-center px-2">
      <input
        id={CATALOG_SEARCH_INPUT_ID}
        type="search"
        autoComplete="off"
        spellCheck={false}
        aria-label={t('topbar.catalogSearch')}
        placeholder={t(searchPlaceholderKey(pathname, search))}
        value={value}
        onChange={(event) => setValue(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== 'Enter') return;
          event.preventDefault();
          submit();
        }}
        className="ui-field no-drag h-8 w-full max-w-[42rem] rounded-xl px-3 text-sm outline-none placeholder:text-muted-foreground focus-visible:ring-[3px] focus-visible:ring-ring/40"
      />
    </div>
  );
}

export function TopBar() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  useHistoryRecorder();
  useFilterTextPerPage();
  const back = useAppStore(canGoBack);
  const forward = useAppStore(canGoForward);
  const filtersOpen = useAppStore((state) => state.filtersPanelOpen);
  const toggleFilters = useAppStore((state) => state.toggleFiltersPanel);
  const viewMode = useAppStore((state) => state.viewMode);
  const setViewMode = useAppStore((state) => state.setViewMode);
  const inspectorOpen = useAppStore((state) => state.detailPanelOpen);
  const inspectorPage = isInspectorPage(pathname);

  return (
    <header
      data-slot="topbar"
      className={joinClassNames(
        'drag-region native-glass mx-4 mt-0 flex h-14 shrink-0 items-center gap-2 rounded-t-none rounded-b-2xl border-t-0 px-3',
      )}
      {...dragRegion}
    >
      <SidebarTrigger className="no-drag" />
      <BarButton icon={ArrowLeft} label={t('topbar.back')} disabled={!back} onClick={() => goBack(navigate)} />
      <BarButton icon={ArrowRight} label={t('topbar.forward')} disabled={!forward} onClick={() => goForward(navigate)} />
      {inspectorPage ? <CatalogSearchField /> : <div className="flex-1" />}
      {isFilterPage(pathname) && (
        <BarButton
          icon={FunnelSimple}
          label={t('topbar.toggleFilters')}
          title={t(filtersOpen ? 'topbar.hideFilters' : 'topbar.showFilters')}
          active={filtersOpen}
          onClick={toggleFilters}
        />
      )}
      {isViewSwitchPage(pathname) && (
        <div data-slot="view-mode-switch" className="no-drag flex items-center gap-1">
          <BarButton icon={ListBullets} label={t('topbar.listView')} active={viewMode === 'list'} onClick={() => setViewMode('list')} />
          <BarButton icon={SquaresFour} label={t('topbar.gridView')} active={viewMode === 'grid'} onClick={() => setViewMode('grid')} />
        </div>
      )}
      {inspectorPage && (
        <BarButton
          icon={SidebarSimple}
          label={t('topbar.toggleInspector')}
          title={t(inspectorOpen ? 'topbar.hideInspector' : 'topbar.showInspector')}
          active={inspectorOpen}
          onClick={() => toggleInspector(pathname)}
        />
      )}
    </header>
  );
}
