// handleMenuAction: the one dispatcher of action ids, for the menu bar's events and the key
// handler. Page script thread; the caller hands in the router's navigate and current path.
import { useAppStore } from '@/stores/app-store';
import { goBack, goForward, type Navigate } from './navigation';
import { isInspectorPage, isViewSwitchPage } from './page-classes';
import { applyZoom } from './zoom';

export const CATALOG_SEARCH_INPUT_ID = 'catalog-search-input';
/** Time for the search page to draw its field before it is focused. */
export const SEARCH_FOCUS_DELAY_MS = 80;

export const MENU_ACTION_IDS = [
  'new_disk', 'new_tag', 'new_smart_folder', 'open_search', 'open_settings', 'toggle_sidebar', 'toggle_filters',
  'toggle_inspector', 'toggle_hidden_files', 'view_list', 'view_grid', 'toggle_hide_grid_size', 'zoom_in',
  'zoom_out', 'zoom_reset', 'nav_back', 'nav_forward',
] as const;

export type MenuActionId = (typeof MENU_ACTION_IDS)[number];

export interface MenuActionContext {
  navigate: Navigate;
  /** The current route path (without the query). */
  pathname(): string;
}

export function focusCatalogSearch(): void {
  const input = document.getElementById(CATALOG_SEARCH_INPUT_ID);
  if (!(input instanceof HTMLInputElement)) return;
  input.focus();
  input.select();
}

/** Longest wait for a page still drawing its field; past it the request lapses. */
export const SEARCH_FIELD_WAIT_MS = 10_000;

/**
 * Focuses the field 80 ms after a navigation to the search page. A page that has not drawn the
 * field by then (a slow machine, a page file still loading) gets it focused once it appears,
 * unless the user pressed somewhere else meanwhile.
 */
export function focusCatalogSearchSoon(): void {
  window.setTimeout(focusCatalogSearchOnceDrawn, SEARCH_FOCUS_DELAY_MS);
}

function focusCatalogSearchOnceDrawn(): void {
  if (document.getElementById(CATALOG_SEARCH_INPUT_ID)) return focusCatalogSearch();
  const observer = new MutationObserver(() => {
    if (!document.getElementById(CATALOG_SEARCH_INPUT_ID)) return;
    stop();
    focusCatalogSearch();
  });
  const lapse = window.setTimeout(() => stop(), SEARCH_FIELD_WAIT_MS);
  function stop() {
    observer.disconnect();
    window.clearTimeout(lapse);
    document.removeEventListener('pointerdown', stop, true);
  }
  document.addEventListener('pointerdown', stop, true);
  observer.observe(document.body, { childList: true, subtree: true });
}

/** The inspector button's rule: only on inspector pages, open ↔ closed, never left collapsed. */
export function toggleInspector(pathname: string): void {
  if (!isInspectorPage(pathname)) return;
  const store = useAppStore.getState();
  store.setDetailPanelOpen(!store.detailPanelOpen);
  store.setDetailPanelCollapsed(false);
}

export function handleMenuAction(id: string, context: MenuActionContext): void {
  const store = useAppStore.getState();
  const path = context.pathname();
  switch (id) {
    case 'new_disk':
      return context.navigate('/add-volume');
    case 'new_tag':
      return context.navigate('/tags');
    case 'new_smart_folder':
      return context.navigate('/smart-folders');
    case 'open_search':
      context.navigate('/search');
      return focusCatalogSearchSoon();
    case 'open_settings':
      return context.navigate('/settings');
    case 'toggle_sidebar':
      return (document.querySelector('[data-sidebar="trigger"]') as HTMLElement | null)?.click();
    case 'toggle_filters':
      if (isInspectorPage(path)) store.toggleFiltersPanel();
      return;
    case 'toggle_inspector':
      return toggleInspector(path);
    case 'toggle_hidden_files':
      return store.toggleShowHiddenFiles();
    case 'view_list':
    case 'view_grid':
      if (isViewSwitchPage(path)) store.setViewMode(id === 'view_list' ? 'list' : 'grid');
      return;
    case 'toggle_hide_grid_size':
      return store.toggleHideGridSize();
    case 'zoom_in':
    case 'zoom_out':
    case 'zoom_reset':
      applyZoom(id);
      return;
    case 'nav_back':
      return goBack(context.navigate);
    case 'nav_forward':
      return goForward(context.navigate);
    default:
      // ids of other menus (the tray's) never act here
      return;
  }
}
