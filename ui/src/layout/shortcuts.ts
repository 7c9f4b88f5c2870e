// The window's keyboard shortcuts: a table read top to bottom (first match wins) and the
// capture-phase key handler that runs it before any element of the page sees the key.
// Page script thread.
import { toast } from 'sonner';
import { t } from '@/i18n';
import { quickLook } from '@/lib/backend';
import { isEditableTarget } from '@/lib/editable';
import type { SelectedItem } from '@/lib/selected-item';
import { useAppStore } from '@/stores/app-store';
import { focusCatalogSearch, focusCatalogSearchSoon, handleMenuAction, type MenuActionContext } from './menu-actions';
import { refreshVolumeList } from './refresh-volume-list';

export type ShortcutAction =
  | { kind: 'menu'; id: string }
  | { kind: 'search' }
  | { kind: 'refresh' }
  | { kind: 'quick-look' };

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
  repeat: boolean;
}

const menu = (id: string): ShortcutAction => ({ kind: 'menu', id });

/** The action of a key press, or null. "Ctrl" is Ctrl or Meta; keys compare by value, lower-cased. */
export function matchShortcut(press: KeyPress): ShortcutAction | null {
  const key = press.key.toLowerCase();
  const ctrl = press.ctrlKey || press.metaKey;
  const shift = press.shiftKey;
  if (ctrl && shift) {
    if (key === 'n' || key === 'd') return menu('new_disk');
    if (key === 't') return menu('new_tag');
    if (key === 'g') return menu('new_smart_folder');
    if (key === 'f') return menu('toggle_filters');
  }
  if (ctrl && !shift && key === ',') return menu('open_settings');
  if (ctrl && !shift && key === 'f') return { kind: 'search' };
  if (ctrl && key === 'r') return { kind: 'refresh' };
  if (ctrl && shift) {
    if (key === 'i') return menu('toggle_inspector');
    // Shift+. reads ">" on most layouts
    if (key === '.' || key === '>') return menu('toggle_hidden_files');
  }
  if (ctrl && !shift && key === '1') return menu('view_list');
  if (ctrl && !shift && key === '2') return menu('view_grid');
  if (press.altKey && !ctrl && key === 'arrowleft') return menu('nav_back');
  if (press.altKey && !ctrl && key === 'arrowright') return menu('nav_forward');
  if (key === ' ' && !ctrl && !press.altKey && !press.repeat) return { kind: 'quick-look' };
  return null;
}

/** The path Quick Look opens for the selection, or null when its volume is not mounted. */
export function quickLookPath(item: SelectedItem | null): string | null {
  if (!item) return null;
  const status = item.kind === 'search' ? item.search.volumeStatus : item.volumeStatus;
  return status === 'mounted' ? item.fullPath : null;
}

export interface KeyHandlerContext extends MenuActionContext {
  /** True while the blocking overlay holds the window: no shortcut acts. */
  blocked(): boolean;
}

export function createKeyHandler(context: KeyHandlerContext): (event: KeyboardEvent) => void {
  return (event) => {
    if (isEditableTarget(event.target) || isEditableTarget(document.activeElement)) return;
    const action = matchShortcut(event);
    if (!action) return;
    if (action.kind === 'quick-look') {
      const path = quickLookPath(useAppStore.getState().selectedItem);
      if (path === null) return;
      event.preventDefault();
      if (context.blocked()) return;
      quickLook(path).catch((failure: unknown) =>
        toast.error(failure instanceof Error ? failure.message : t('details.quickLookKo')),
      );
      return;
    }
    event.preventDefault();
    if (context.blocked()) return;
    if (action.kind === 'menu') return handleMenuAction(action.id, context);
    if (action.kind === 'refresh') return void refreshVolumeList({ notices: true });
    searchShortcut(context);
  };
}

/** Ctrl+F: the field in place on the search and volume pages, else the search page first. */
function searchShortcut(context: MenuActionContext): void {
  const path = context.pathname();
  if (path.startsWith('/search') || path.startsWith('/volume/')) return focusCatalogSearch();
  context.navigate('/search');
  focusCatalogSearchSoon();
}

/**
 * A menu id the shell sent for a key press (an accelerator of its hidden menu bar, which the
 * page's own key handler never sees): the key table's rules apply, so a field keeps its keys
 * (Ctrl+B excepted) and Ctrl+F focuses the field in place.
 */
export function handleMenuActionFromKeys(id: string, context: MenuActionContext): void {
  if (id !== 'toggle_sidebar' && isEditableTarget(document.activeElement)) return;
  if (id === 'open_search') return searchShortcut(context);
  handleMenuAction(id, context);
}
