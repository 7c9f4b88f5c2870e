// How the timeline shows its hits: which are shown, which date each shows and its entry in the
// item browser (the search page's entry, see search-results). Pure functions for the timeline page.
import type { BrowserItem } from '@/components/items/browser-item';
import { hitToBrowserItem as searchHitToBrowserItem } from './search-results';
import type { TimeField } from './timeline-period';
import type { SearchItem, Volume } from './types';
import { isHiddenPath } from './volume-paths';

export function hitTime(hit: SearchItem, timeField: TimeField): number | null {
  return timeField === 'created' ? hit.createdAt ?? hit.modifiedAt : hit.modifiedAt ?? hit.createdAt;
}

export function visibleHits(hits: readonly SearchItem[], showHidden: boolean): SearchItem[] {
  return showHidden ? [...hits] : hits.filter((hit) => !isHiddenPath(hit.relativePath, hit.name));
}

/** The hit's entry, dated by the time field the timeline is read by. */
export function hitToBrowserItem(
  hit: SearchItem, volume: Volume | undefined, timeField: TimeField, folderLabel: string,
): BrowserItem<SearchItem> {
  return searchHitToBrowserItem(hit, volume, folderLabel, hitTime(hit, timeField));
}
