// The right-click menu of the item browser's entries: one menu for the whole list, filled with
// the entries of the item under the pointer, so a list of thousands of rows mounts one menu and
// not one per row. Groups are drawn with separators between those that have entries. Shared
// by the explorer and the search page.
import { useState, type MouseEvent, type ReactNode } from 'react';
import { ContextMenu, ContextMenuContent, ContextMenuItem, ContextMenuSeparator, ContextMenuTrigger } from '@/components/ui/menu';

export interface MenuEntry {
  key: string;
  label: string;
  icon?: ReactNode;
  destructive?: boolean;
  run(): void;
}

const KEY_ATTRIBUTE = 'data-menu-key';

/** Marks one drawn item as the target of the menu (a box-less wrapper keeps the item's own layout). */
export function menuTarget(key: string, element: ReactNode) {
  return (
    <div className="contents" {...{ [KEY_ATTRIBUTE]: key }}>
      {element}
    </div>
  );
}

export function EntryMenuHost({ menuOf, children }: { menuOf(key: string): MenuEntry[][]; children: ReactNode }) {
  const [groups, setGroups] = useState<MenuEntry[][]>([]);
  const choose = (event: MouseEvent) => {
    const target = (event.target as Element).closest(`[${KEY_ATTRIBUTE}]`);
    const shown = target ? menuOf(target.getAttribute(KEY_ATTRIBUTE)!).filter((group) => group.length > 0) : [];
    // No item, or nothing to offer: no menu (and no browser menu either).
    if (shown.length === 0) event.preventDefault();
    else setGroups(shown);
  };
  return (
    <ContextMenu>
      <ContextMenuTrigger asChild>
        <div className="contents" onContextMenu={choose}>
          {children}
        </div>
      </ContextMenuTrigger>
      <ContextMenuContent data-slot="entry-menu" className="min-w-48">
        {groups.map((group, index) => (
          <div key={group[0].key} role="group">
            {index > 0 && <ContextMenuSeparator />}
            {group.map((entry) => (
              <ContextMenuItem
                key={entry.key}
                data-entry={entry.key}
                variant={entry.destructive ? 'destructive' : 'default'}
                onSelect={() => entry.run()}
              >
                {entry.icon}
                {entry.label}
              </ContextMenuItem>
            ))}
          </div>
        ))}
      </ContextMenuContent>
    </ContextMenu>
  );
}
