// The layout's sidebar mount point. AppLayout renders <SidebarSlot /> inside the sidebar frame
// (SidebarProvider); the sidebar itself lives in src/sidebar.
export { AppSidebar as SidebarSlot } from '@/sidebar/app-sidebar';
