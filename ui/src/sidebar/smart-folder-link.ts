// The search address that opens a smart folder: its id and every criterion that is set,
// in the order the search page reads them. Plain function, any thread.
import { bytesToMbText } from '@/lib/filter-inputs';
import type { SmartFolder } from '@/lib/types';

export function smartFolderLink(folder: SmartFolder): string {
  const query = new URLSearchParams();
  query.set('sf', String(folder.id));
  const text = (folder.query ?? '').trim();
  if (text !== '') query.set('q', text);
  if (folder.volumeUuid) query.set('volume', folder.volumeUuid);
  if (folder.folderPaths?.length) query.set('folders', folder.folderPaths.join('\n'));
  if (folder.extensions?.length) query.set('ext', folder.extensions.join(','));
  // Exact MB text: a rounded bound would open the smart folder as another search.
  if ((folder.minSizeBytes ?? 0) > 0) query.set('min', bytesToMbText(folder.minSizeBytes));
  if ((folder.maxSizeBytes ?? 0) > 0) query.set('max', bytesToMbText(folder.maxSizeBytes));
  if (folder.modifiedAfter) query.set('after', folder.modifiedAfter.slice(0, 10));
  if (folder.modifiedBefore) query.set('before', folder.modifiedBefore.slice(0, 10));
  if ((folder.modifiedWithinAmount ?? 0) > 0 && folder.modifiedWithinUnit) {
    query.set('within', `${folder.modifiedWithinAmount}:${folder.modifiedWithinUnit}`);
  }
  if (folder.includeMissing) query.set('missing', '1');
  if (folder.tagIds?.length) query.set('tags', folder.tagIds.join(','));
  if (folder.itemTypes?.length === 1) query.set('types', folder.itemTypes[0] || 'file');
  if (folder.sortBy && folder.sortBy !== 'modified') query.set('sortBy', folder.sortBy);
  if (folder.sortDirection && folder.sortDirection !== 'desc') query.set('sortDir', folder.sortDirection);
  return `/search?${query.toString()}`;
}
