// The frame around every page: sidebar with the main destinations and the content area.
// A first frame; the full layout with top bar and inspector grows from here.
import { Link, Outlet, useLocation } from 'react-router';
import { useTranslation } from 'react-i18next';
import {
  ChartPieSlice, ClockCounterClockwise, FolderSimpleStar, GearSix, HardDrives, House, MagnifyingGlass, Tag,
  type Icon,
} from '@phosphor-icons/react';
import { AppIcon } from '@/components/ui/app-icon';
import { Logo } from '@/components/ui/logo';
import {
  Sidebar, SidebarContent, SidebarFooter, SidebarGroup, SidebarGroupContent, SidebarHeader, SidebarInset, SidebarMenu,
  SidebarMenuButton, SidebarMenuItem, SidebarProvider, SidebarTrigger,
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

export function AppLayout() {
  const { pathname } = useLocation();
  const settings: NavItem = { to: '/settings', label: 'sidebar.settings', icon: GearSix };
  return (
    <SidebarProvider className="h-full">
      <Sidebar collapsible="icon">
        <SidebarHeader className="drag-region h-12 flex-row items-center" {...dragRegion}>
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
            <NavLink item={settings} active={pathname === settings.to} />
          </SidebarMenu>
        </SidebarFooter>
      </Sidebar>
      <SidebarInset>
        <header data-slot="topbar" className="drag-region flex h-12 shrink-0 items-center gap-2 px-3" {...dragRegion}>
          <SidebarTrigger className="no-drag" />
        </header>
        <div data-slot="layout-content" className="min-h-0 flex-1 overflow-auto px-4 pb-4">
          <Outlet />
        </div>
      </SidebarInset>
    </SidebarProvider>
  );
}
