// The right-click menu of a list of catalog items (explorer, search, timeline, disk map): one
// menu for the whole list, filled with the entries of the item under the pointer, so a list of
// thousands of rows mounts one menu and not one per row. Empty groups are dropped; separators
// stand between the rest. Page script thread.
import { useState, type MouseEvent, type ReactNode } from 'react';
import { ContextMenu, ContextMenuContent, ContextMenuItem, ContextMenuSeparator, ContextMenuTrigger } from '@/components/ui/menu';

export interface MenuEntry {
  key: string;
  label: string;
  icon?: ReactNode;
  destructive?: boolean;
  run(): void;
}

/** A menu's entries in groups. */
export type MenuGroups = MenuEntry[][];

const KEY_ATTRIBUTE = 'data-menu-key';

/**
 * Marks one drawn item as the target of the menu (a box-less wrapper keeps the item's own
 * layout); the key also keys the wrapper in a list.
 */
export function menuTarget(key: string, element: ReactNode) {
  return (
    <div key={key} className="contents" {...{ [KEY_ATTRIBUTE]: key }}>
      {element}
    </div>
  );
}

export function ItemMenuHost({
  menuOf, slot, entryAttribute = 'data-entry', children,
}: {
  /** The groups of the target marked with this key. */
  menuOf(key: string): MenuGroups;
  /** The menu's data-slot; the kit's own when not given. */
  slot?: string;
  /** The attribute that names each entry by its key. */
  entryAttribute?: 'data-entry' | 'data-menu';
  children: ReactNode;
}) {
  const [groups, setGroups] = useState<MenuGroups>([]);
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
      <ContextMenuContent {...(slot ? { 'data-slot': slot } : {})} className="min-w-48">
        {groups.map((group, index) => (
          <div key={group[0].key} role="group">
            {index > 0 && <ContextMenuSeparator />}
            {group.map((entry) => (
              <ContextMenuItem
                key={entry.key}
                {...{ [entryAttribute]: entry.key }}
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
