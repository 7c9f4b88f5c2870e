// The timeline's right-click menu: one menu for the whole list, filled with the entries of the
// item under the pointer, so a page mounts one menu and not one per row. Groups are separated;
// empty groups are dropped.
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

/** Marks one drawn item as a menu target (a box-less wrapper keeps the item's own layout). */
export function menuTarget(key: string, element: ReactNode) {
  return (
    <div className="contents" {...{ [KEY_ATTRIBUTE]: key }}>
      {element}
    </div>
  );
}

export function ItemMenuHost({ menuOf, children }: { menuOf(key: string): MenuEntry[][]; children: ReactNode }) {
  const [groups, setGroups] = useState<MenuEntry[][]>([]);
  const choose = (event: MouseEvent) => {
    const target = (event.target as Element).closest(`[${KEY_ATTRIBUTE}]`);
    const shown = target ? menuOf(target.getAttribute(KEY_ATTRIBUTE)!).filter((group) => group.length > 0) : [];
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
      <ContextMenuContent data-slot="item-menu" className="min-w-48">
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
