// Which frame controls a route shows, decided on its path alone, and the selection context
// a path belongs to. Pure; used by the layout, the top bar, the key handler and the inspector.

/** Pages with the inspector, the catalog search field and the inspector toggle. */
export function isInspectorPage(pathname: string): boolean {
  return pathname.startsWith('/search') || pathname.startsWith('/volume/') || pathname === '/timeline';
}

/** Pages with the filters toggle. */
export function isFilterPage(pathname: string): boolean {
  return pathname.startsWith('/search') || pathname.startsWith('/volume/');
}

/** Pages with the list/grid switch. */
export function isViewSwitchPage(pathname: string): boolean {
  return isInspectorPage(pathname) || pathname === '/';
}

/**
 * The selection belongs to a context: the search, the timeline, or one volume (any folder of
 * it). Moving to another context clears the selection.
 */
export function selectionContextKey(pathname: string): string {
  if (pathname.startsWith('/search')) return '/search';
  if (pathname === '/timeline') return '/timeline';
  const volume = /^\/volume\/([^/]+)/.exec(pathname);
  if (volume) return `/volume/${volume[1]}`;
  return 'none';
}

/** The text key of the catalog search field's placeholder. */
export function searchPlaceholderKey(pathname: string, search: string): string {
  if (pathname.startsWith('/volume/')) return 'topbar.filterCurrentFolder';
  if (pathname.startsWith('/search') && (new URLSearchParams(search).get('tags') ?? '') !== '') {
    return 'topbar.filterCurrentTag';
  }
  return 'topbar.filterCurrentResults';
}
