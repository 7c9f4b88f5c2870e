// The layout's sidebar mount point. AppLayout renders <SidebarSlot /> inside the sidebar frame
// (SidebarProvider), so the component may use useSidebar() and must render the kit's
// <Sidebar collapsible="icon">. Until the full sidebar lands this is the plain list of the
// main destinations; the sidebar replaces this file's body with a re-export of its own.
import { Link, useLocation } from 'react-router';
import { useTranslation } from 'react-i18next';
import {
  ChartPieSlice, ClockCounterClockwise, FolderSimpleStar, GearSix, HardDrives, House, MagnifyingGlass, Tag,
  type Icon,
} from '@phosphor-icons/react';
import { AppIcon } from '@/components/ui/app-icon';
import { Logo } from '@/components/ui/logo';
import {
  Sidebar, SidebarContent, SidebarFooter, SidebarGroup, SidebarGroupContent, SidebarHeader, SidebarMenu,
  SidebarMenuButton, SidebarMenuItem,
} from '@/components/ui/sidebar';
import { DRAG_REGION_ATTRIBUTE } from '@/lib/bridge';

interface NavItem {
  to: string;
  label: string;
  icon: Icon;
}

const MAIN_NAV: NavItem[] = [
  { to: '/', label: 'sidebar.home', icon: House },
  { to: '/search', label: 'search.title', icon: MagnifyingGlass },
  { to: '/add-volume', label: 'sidebar.addVolume', icon: HardDrives },
  { to: '/tags', label: 'sidebar.tagsManage', icon: Tag },
  { to: '/smart-folders', label: 'sidebar.smartFolders', icon: FolderSimpleStar },
  { to: '/timeline', label: 'sidebar.timeline', icon: ClockCounterClockwise },
  { to: '/disk-map', label: 'sidebar.diskMap', icon: ChartPieSlice },
];

const SETTINGS: NavItem = { to: '/settings', label: 'sidebar.settings', icon: GearSix };

const dragRegion = { [DRAG_REGION_ATTRIBUTE]: '' };

function NavLink({ item, active }: { item: NavItem; active: boolean }) {
  const { t } = useTranslation();
  const label = t(item.label);
  return (
    <SidebarMenuItem>
      <SidebarMenuButton asChild isActive={active} tooltip={label}>
        <Link to={item.to} data-nav={item.to}>
          <AppIcon icon={item.icon} active={active} />
          <span>{label}</span>
        </Link>
      </SidebarMenuButton>
    </SidebarMenuItem>
  );
}

export function SidebarSlot() {
  const { pathname } = useLocation();
  return (
    <Sidebar collapsible="icon">
      <SidebarHeader className="drag-region h-14 flex-row items-center" {...dragRegion}>
        <Logo size={22} />
        <span className="font-display text-base font-semibold group-data-[collapsible=icon]:hidden">Velmor</span>
      </SidebarHeader>
      <SidebarContent className="sidebar-scroll-hide">
        <SidebarGroup>
          <SidebarGroupContent>
            <SidebarMenu>
              {MAIN_NAV.map((item) => (
                <NavLink key={item.to} item={item} active={pathname === item.to} />
              ))}
            </SidebarMenu>
          </SidebarGroupContent>
        </SidebarGroup>
      </SidebarContent>
      <SidebarFooter>
        <SidebarMenu>
          <NavLink item={SETTINGS} active={pathname === SETTINGS.to} />
        </SidebarMenu>
      </SidebarFooter>
    </Sidebar>
  );
}
