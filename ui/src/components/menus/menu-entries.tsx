// The entries of a small action menu, described once and drawn in a right-click menu or in a
// drop-down menu alike (sidebar entries, tags and smart-folders rows). Page script thread.
import { Fragment, type ReactNode } from 'react';
import {
  ContextMenuItem, ContextMenuSeparator, DropdownMenuItem, DropdownMenuSeparator,
} from '@/components/ui/menu';

export interface EntryMenuItem {
  id: string;
  label: string;
  icon?: ReactNode;
  onSelect(): void;
  disabled?: boolean;
  destructive?: boolean;
  /** A separator comes before this item. */
  separated?: boolean;
}

const MENU_PARTS = {
  context: { Item: ContextMenuItem, Separator: ContextMenuSeparator },
  dropdown: { Item: DropdownMenuItem, Separator: DropdownMenuSeparator },
};

export function MenuEntries({
  items, kind, attribute = 'data-item',
}: {
  items: readonly EntryMenuItem[];
  kind: keyof typeof MENU_PARTS;
  /** The attribute that names each item by its id. */
  attribute?: 'data-item' | 'data-action';
}) {
  const { Item, Separator } = MENU_PARTS[kind];
  return items.map((item) => (
    <Fragment key={item.id}>
      {item.separated && <Separator />}
      <Item
        {...{ [attribute]: item.id }}
        disabled={item.disabled}
        variant={item.destructive ? 'destructive' : 'default'}
        onSelect={() => item.onSelect()}
      >
        {item.icon}
        {item.label}
      </Item>
    </Fragment>
  ));
}
