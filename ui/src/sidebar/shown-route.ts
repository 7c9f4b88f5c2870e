// The address whose entry the sidebar marks active, kept outside React's props: a new address
// then draws again only the entries whose mark changes, not the whole sidebar with its
// hundreds of menus and tooltips. Written by AppSidebar, read by the entries; page script thread.
import { createContext, useCallback, useContext, useSyncExternalStore } from 'react';
import { routeVolumeUuid, searchRoute } from './active-route';

export interface ShownRoute {
  pathname: string;
  /** The explorer's volume, or null. */
  volumeUuid: string | null;
  tagIds: number[];
  smartFolderId: number | null;
  smartGroupId: string | null;
}

export function shownRoute(pathname: string, search: string): ShownRoute {
  const { tagIds, smartFolderId, smartGroupId } = searchRoute(pathname, search);
  return { pathname, volumeUuid: routeVolumeUuid(pathname), tagIds, smartFolderId, smartGroupId };
}

export class ShownRouteStore {
  private listeners = new Set<() => void>();

  constructor(private route: ShownRoute) {}

  get = (): ShownRoute => this.route;

  set(route: ShownRoute): void {
    if (route === this.route) return;
    this.route = route;
    for (const listener of this.listeners) listener();
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}

export const ShownRouteContext = createContext<ShownRouteStore | null>(null);

/** Whether the shown address passes `test`; the caller draws again only when that answer changes. */
export function useShownRouteIs(test: (route: ShownRoute) => boolean): boolean {
  const store = useContext(ShownRouteContext);
  if (!store) throw new Error('useShownRouteIs needs a ShownRouteContext');
  const snapshot = useCallback(() => test(store.get()), [store, test]);
  return useSyncExternalStore(store.subscribe, snapshot);
}
