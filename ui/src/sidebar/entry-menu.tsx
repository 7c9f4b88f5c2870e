// The items of an entry's right-click menu and of its actions menu, described once and
// drawn in either kind of menu. Page script thread only.
import { Fragment, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { DotsThree } from '@phosphor-icons/react';
import {
  ContextMenu, ContextMenuContent, ContextMenuItem, ContextMenuSeparator, ContextMenuTrigger, DropdownMenu,
  DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger,
} from '@/components/ui/menu';
import { SidebarMenuAction } from '@/components/ui/sidebar';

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

function MenuItems({ items, kind }: { items: EntryMenuItem[]; kind: keyof typeof MENU_PARTS }) {
  const { Item, Separator } = MENU_PARTS[kind];
  return items.map((item) => (
    <Fragment key={item.id}>
      {item.separated && <Separator />}
      <Item
        data-item={item.id}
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

export function EntryContextMenu({ items, children, menu }: { items: EntryMenuItem[]; children: ReactNode; menu: string }) {
  if (items.length === 0) return <>{children}</>;
  return (
    <ContextMenu>
      <ContextMenuTrigger asChild>{children}</ContextMenuTrigger>
      <ContextMenuContent className="min-w-44" data-menu={menu}>
        <MenuItems items={items} kind="context" />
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
        <MenuItems items={items} kind="dropdown" />
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
