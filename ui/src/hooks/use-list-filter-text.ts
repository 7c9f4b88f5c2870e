// The top bar's filter text as one list sees it. The text belongs to the list it was typed over
// (a page, a folder): a list shown anew starts unfiltered and clears the text another one left,
// so a new folder never looks empty because of a filter typed over its parent. Page script thread.
import { useEffect, useState } from 'react';
import { useAppStore } from '@/stores/app-store';

/** The filter text typed over the list named `scope`, or '' while the text was typed elsewhere. */
export function useListFilterText(scope: string): string {
  const text = useAppStore((state) => state.catalogSearchValue);
  const setText = useAppStore((state) => state.setCatalogSearchValue);
  // The scope the current text was typed in; null for a text found on arrival.
  const [owner, setOwner] = useState<{ scope: string | null; text: string }>(() => ({ scope: null, text }));
  const typedHere = owner.text !== text;
  if (typedHere) setOwner({ scope, text });
  const own = typedHere || owner.scope === scope ? text : '';
  useEffect(() => {
    if (own === '' && text !== '') setText('');
  }, [own, text, setText]);
  return own;
}
