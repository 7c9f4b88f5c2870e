// The result list of the browsing pages (explorer, search, timeline): the list view's column
// header, then the item browser with one right-click menu for all its items. Page script
// thread; catalog names reach the screen as text only.
import { useMemo, type ReactNode, type RefObject } from 'react';
import {
  CatalogItemBrowser, type BrowserItem, type ListColumn, type ListLayout, type ListVariant,
} from '@/components/items/catalog-item-browser';
import { ItemMenuHost, menuTarget, type MenuGroups } from '@/components/menus/item-menu';

/** The menu's data-slot on the browsing pages. */
const MENU_SLOT = 'entry-menu';

export function ItemResults<T>({
  items, viewMode, listVariant, listFirstColumn, header, scrollRef, isSelected, onSelect, onOpen, menuOf,
}: {
  items: BrowserItem<T>[];
  viewMode: 'grid' | 'list';
  listVariant: ListVariant;
  /** The optional column kept longest as the list narrows. */
  listFirstColumn?: ListColumn;
  /** The column header on the columns chosen for the list's width, shown in the list view only. */
  header(layout: ListLayout): ReactNode;
  scrollRef: RefObject<HTMLElement | null>;
  isSelected(item: BrowserItem<T>): boolean;
  onSelect(item: BrowserItem<T>): void;
  onOpen(item: BrowserItem<T>): void;
  menuOf(item: BrowserItem<T>): MenuGroups;
}) {
  const itemsByKey = useMemo(() => new Map(items.map((item) => [item.key, item])), [items]);
  const menuOfKey = (key: string): MenuGroups => {
    const item = itemsByKey.get(key);
    return item ? menuOf(item) : [];
  };
  return (
    <ItemMenuHost menuOf={menuOfKey} slot={MENU_SLOT}>
        <CatalogItemBrowser
          items={items}
          viewMode={viewMode}
          listVariant={listVariant}
          listScrollContainerRef={scrollRef}
          isSelected={isSelected}
          onSelect={onSelect}
          onOpen={onOpen}
          wrapItem={(element, item) => menuTarget(item.key, element)}
          listHeader={header}
          listFirstColumn={listFirstColumn}
        />
      </ItemMenuHost>
  );
}
