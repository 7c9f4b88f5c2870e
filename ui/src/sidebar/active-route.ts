// Which sidebar entry the current address shows: the volume of an explorer page and the
// search address's tags, sf and sg. Plain functions of the route, any thread.

/** The uuid of "/volume/{uuid}" and of anything below it, else null. */
export function routeVolumeUuid(pathname: string): string | null {
  const match = /^\/volume\/([^/]+)/.exec(pathname);
  return match ? decodeURIComponent(match[1]) : null;
}

/** A comma-separated list of which only finite numbers above 0 count. */
export function tagIdsOfQuery(value: string | null): number[] {
  if (!value) return [];
  return value
    .split(',')
    .map((part) => Number(part.trim()))
    .filter(isPositiveId);
}

function isPositiveId(id: number): boolean {
  return Number.isFinite(id) && id > 0;
}

/** The smart folder id of `sf`, counted only as a finite number above 0. */
export function smartFolderIdOfQuery(value: string | null): number | null {
  if (value === null || value.trim() === '') return null;
  const id = Number(value);
  return isPositiveId(id) ? id : null;
}

export interface SearchRoute {
  onSearch: boolean;
  tagIds: number[];
  smartFolderId: number | null;
  smartGroupId: string | null;
}

export function searchRoute(pathname: string, search: string): SearchRoute {
  const query = new URLSearchParams(search);
  const onSearch = pathname === '/search';
  return {
    onSearch,
    tagIds: onSearch ? tagIdsOfQuery(query.get('tags')) : [],
    smartFolderId: onSearch ? smartFolderIdOfQuery(query.get('sf')) : null,
    smartGroupId: onSearch ? query.get('sg') : null,
  };
}
