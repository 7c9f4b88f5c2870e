// The right-click menu around one item of the item browser: groups of entries with separators
// between the groups that have entries. Shared by the explorer and the search page.
import type { ReactNode } from 'react';
import { ContextMenu, ContextMenuContent, ContextMenuItem, ContextMenuSeparator, ContextMenuTrigger } from '@/components/ui/menu';

export interface MenuEntry {
  key: string;
  label: string;
  icon?: ReactNode;
  destructive?: boolean;
  run(): void;
}

export function EntryMenu({ groups, children }: { groups: MenuEntry[][]; children: ReactNode }) {
  const shown = groups.filter((group) => group.length > 0);
  if (shown.length === 0) return <>{children}</>;
  return (
    <ContextMenu>
      {/* A box-less wrapper: the item keeps its own attributes, the menu hears its right-click. */}
      <ContextMenuTrigger asChild>
        <div className="contents" data-slot="entry-menu-trigger">{children}</div>
      </ContextMenuTrigger>
      <ContextMenuContent data-slot="entry-menu" className="min-w-48">
        {shown.map((group, index) => (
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
