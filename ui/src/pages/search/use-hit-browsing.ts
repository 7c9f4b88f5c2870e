// How the hit lists of the search page and the timeline answer the pointer: a click selects the
// hit for the inspector with its path on disk, a double click opens its folder in the explorer.
// Page script thread.
import { useNavigate } from 'react-router';
import type { BrowserItem } from '@/components/items/browser-item';
import { hitFolderLink, hitFullPath, sameHit } from '@/lib/search-results';
import type { SelectedItem } from '@/lib/selected-item';
import type { SearchItem, Volume } from '@/lib/types';
import { useAppStore } from '@/stores/app-store';

/** Whether the inspector's selection is the hit. */
export function selectsHit(selection: SelectedItem | null, hit: SearchItem): boolean {
  return selection?.kind === 'search' && sameHit(selection.search, hit);
}

export function useHitBrowsing(volumesByUuid: ReadonlyMap<string, Volume>) {
  const navigate = useNavigate();
  const selectedItem = useAppStore((state) => state.selectedItem);
  const setSelectedItem = useAppStore((state) => state.setSelectedItem);
  const fullPathOf = (hit: SearchItem) => hitFullPath(hit, volumesByUuid.get(hit.volumeUuid));
  return {
    fullPathOf,
    select: (item: BrowserItem<SearchItem>) => setSelectedItem({ kind: 'search', search: item.data, fullPath: fullPathOf(item.data) }),
    isSelected: (item: BrowserItem<SearchItem>) => selectsHit(selectedItem, item.data),
    open: (item: BrowserItem<SearchItem>) => void navigate(hitFolderLink(item.data)),
  };
}
