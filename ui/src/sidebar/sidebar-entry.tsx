// One row of the sidebar: a link with its picture, name and trailing marks, a tooltip
// while the sidebar is an icon rail, and an optional actions menu. Page script thread only.
import type { ReactNode } from 'react';
import { Link } from 'react-router';
import type { EntryMenuItem } from '@/components/menus/menu-entries';
import { SidebarMenuButton } from '@/components/ui/sidebar';
import { joinClassNames } from '@/lib/class-names';
import { EntryActionsMenu } from './entry-menu';
import { useShownRouteIs, type ShownRoute } from './shown-route';

export interface SidebarEntryProps {
  kind: string;
  entryId?: string;
  /** A route, or an action for entries that first have to find their address. */
  to?: string;
  onOpen?(): void;
  icon: ReactNode;
  label: string;
  tooltip?: string;
  /** Whether the shown address marks this entry; the entry alone is drawn again when that changes. */
  activeWhen(route: ShownRoute): boolean;
  /** Shown after the name (pill, dot, spinner). */
  trailing?: ReactNode;
  actions?: EntryMenuItem[];
  faded?: boolean;
  className?: string;
}

export function SidebarEntryButton({
  kind, entryId, to, onOpen, icon, label, tooltip, activeWhen, trailing, actions, faded, className,
}: SidebarEntryProps) {
  const active = useShownRouteIs(activeWhen);
  const content = (
    <>
      {icon}
      <span data-slot="entry-label" className="min-w-0 flex-1 truncate">
        {label}
      </span>
      {trailing}
    </>
  );
  const classes = joinClassNames(
    'h-8 gap-2.5 rounded-[10px] px-2 font-medium text-sidebar-foreground/85 data-[active=true]:text-sidebar-accent-foreground',
    '[&_[data-slot=entry-trailing]]:group-data-[collapsible=icon]:hidden',
    actions && actions.length > 0 && 'pr-8',
    faded && 'opacity-85',
    className,
  );
  const shared = { 'data-sidebar-entry': kind, 'data-entry-id': entryId, 'data-nav': to };
  return (
    <>
      <SidebarMenuButton asChild isActive={active} tooltip={tooltip ?? label} className={classes}>
        {to !== undefined ? (
          <Link to={to} draggable={false} {...shared}>
            {content}
          </Link>
        ) : (
          <button type="button" onClick={onOpen} {...shared}>
            {content}
          </button>
        )}
      </SidebarMenuButton>
      {actions && actions.length > 0 && <EntryActionsMenu items={actions} menu={kind} />}
    </>
  );
}
