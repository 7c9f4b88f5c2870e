// A sidebar entry's right-click menu and its actions button, both drawing the same items.
// Page script thread only.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { DotsThree } from '@phosphor-icons/react';
import { MenuEntries, type EntryMenuItem } from '@/components/menus/menu-entries';
import {
  ContextMenu, ContextMenuContent, ContextMenuTrigger, DropdownMenu, DropdownMenuContent, DropdownMenuTrigger,
} from '@/components/ui/menu';
import { SidebarMenuAction } from '@/components/ui/sidebar';

export function EntryContextMenu({ items, children, menu }: { items: EntryMenuItem[]; children: ReactNode; menu: string }) {
  if (items.length === 0) return <>{children}</>;
  return (
    <ContextMenu>
      <ContextMenuTrigger asChild>{children}</ContextMenuTrigger>
      <ContextMenuContent className="min-w-44" data-menu={menu}>
        <MenuEntries items={items} kind="context" />
      </ContextMenuContent>
    </ContextMenu>
  );
}

/** The "Open actions" button shown on hover at the row's right, opening to the right. */
export function EntryActionsMenu({ items, menu }: { items: EntryMenuItem[]; menu: string }) {
  const { t } = useTranslation();
  return (
    <DropdownMenu modal={false}>
      <DropdownMenuTrigger asChild>
        <SidebarMenuAction
          showOnHover
          aria-label={t('sidebar.openActions')}
          title={t('sidebar.openActions')}
          className="top-1/2 right-1.5 size-6 -translate-y-1/2 rounded-lg text-muted-foreground hover:text-foreground"
        >
          <DotsThree weight="bold" />
        </SidebarMenuAction>
      </DropdownMenuTrigger>
      <DropdownMenuContent side="right" align="start" className="min-w-44" data-menu={menu}>
        <MenuEntries items={items} kind="dropdown" />
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
