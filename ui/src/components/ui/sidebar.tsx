// Sidebar kit: open state kept in the "sidebar_state" cookie, Ctrl/Cmd+B toggles, and
// narrow windows show the sidebar as a sheet.
import {
  createContext, useCallback, useContext, useEffect, useMemo, useState,
  type ComponentProps, type CSSProperties, type ReactNode,
} from 'react';
import { Slot } from 'radix-ui';
import { cva, type VariantProps } from 'class-variance-authority';
import { SidebarSimple } from '@phosphor-icons/react';
import { joinClassNames } from '@/lib/class-names';
import { useIsMobileLayout } from '@/hooks/use-mobile-layout';
import { ActionButton } from './button';
import { AppIcon } from './app-icon';
import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from './sheet';
import { Tooltip, TooltipContent, TooltipTrigger } from './popover';

export const SIDEBAR_COOKIE = 'sidebar_state';
export const SIDEBAR_COOKIE_MAX_AGE = 60 * 60 * 24 * 7;
const SIDEBAR_WIDTH = '16rem';
const SIDEBAR_WIDTH_MOBILE = '18rem';
const SIDEBAR_WIDTH_ICON = '3rem';
const MOTION = 'duration-300 ease-[cubic-bezier(0.22,1,0.36,1)]';

/** The stored open state: "true"/"false" in any case, otherwise the fallback. */
export function readSidebarCookie(cookie: string, fallback: boolean): boolean {
  for (const part of cookie.split(';')) {
    const [name, ...rest] = part.trim().split('=');
    if (name !== SIDEBAR_COOKIE) continue;
    const value = rest.join('=').trim().toLowerCase();
    if (value === 'true') return true;
    if (value === 'false') return false;
  }
  return fallback;
}

export function writeSidebarCookie(open: boolean): void {
  document.cookie = `${SIDEBAR_COOKIE}=${open ? 'true' : 'false'}; path=/; max-age=${SIDEBAR_COOKIE_MAX_AGE}`;
}

interface SidebarContextValue {
  state: 'expanded' | 'collapsed';
  open: boolean;
  setOpen(open: boolean): void;
  openMobile: boolean;
  setOpenMobile(open: boolean): void;
  isMobile: boolean;
  toggleSidebar(): void;
}

const SidebarContext = createContext<SidebarContextValue | null>(null);

export function useSidebar(): SidebarContextValue {
  const value = useContext(SidebarContext);
  if (!value) throw new Error('useSidebar must be used inside SidebarProvider');
  return value;
}

export function SidebarProvider({
  defaultOpen = true, open: controlledOpen, onOpenChange, className, style, children, ...props
}: ComponentProps<'div'> & { defaultOpen?: boolean; open?: boolean; onOpenChange?: (open: boolean) => void }) {
  const isMobile = useIsMobileLayout();
  const [openMobile, setOpenMobile] = useState(false);
  const [ownOpen, setOwnOpen] = useState(() =>
    typeof document === 'undefined' ? defaultOpen : readSidebarCookie(document.cookie, defaultOpen),
  );
  const open = controlledOpen ?? ownOpen;
  const setOpen = useCallback(
    (next: boolean) => {
      if (onOpenChange) onOpenChange(next);
      else setOwnOpen(next);
      writeSidebarCookie(next);
    },
    [onOpenChange],
  );
  const toggleSidebar = useCallback(() => {
    if (isMobile) setOpenMobile((value) => !value);
    else setOpen(!open);
  }, [isMobile, open, setOpen]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key.toLowerCase() === 'b' && (event.ctrlKey || event.metaKey)) {
        event.preventDefault();
        toggleSidebar();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [toggleSidebar]);

  const value = useMemo<SidebarContextValue>(
    () => ({ state: open ? 'expanded' : 'collapsed', open, setOpen, openMobile, setOpenMobile, isMobile, toggleSidebar }),
    [open, setOpen, openMobile, isMobile, toggleSidebar],
  );
  return (
    <SidebarContext.Provider value={value}>
      <div
        data-slot="sidebar-wrapper"
        style={{ '--sidebar-width': SIDEBAR_WIDTH, '--sidebar-width-icon': SIDEBAR_WIDTH_ICON, ...style } as CSSProperties}
        className={joinClassNames('group/sidebar-wrapper flex min-h-full w-full', className)}
        {...props}
      >
        {children}
      </div>
    </SidebarContext.Provider>
  );
}

export function Sidebar({
  side = 'left', variant = 'sidebar', collapsible = 'offcanvas', className, children, ...props
}: ComponentProps<'div'> & {
  side?: 'left' | 'right';
  variant?: 'sidebar' | 'floating' | 'inset';
  collapsible?: 'offcanvas' | 'icon' | 'none';
}) {
  const { isMobile, state, openMobile, setOpenMobile } = useSidebar();
  if (collapsible === 'none') {
    return (
      <div
        data-slot="sidebar"
        className={joinClassNames('flex h-full w-(--sidebar-width) flex-col bg-sidebar text-sidebar-foreground', className)}
        {...props}
      >
        {children}
      </div>
    );
  }
  if (isMobile) {
    return (
      <Sheet open={openMobile} onOpenChange={setOpenMobile}>
        <SheetContent
          data-sidebar="sidebar"
          data-slot="sidebar"
          data-mobile="true"
          side={side}
          className="w-(--sidebar-width) bg-sidebar p-0 text-sidebar-foreground backdrop-blur-xl [&>button]:hidden"
          style={{ '--sidebar-width': SIDEBAR_WIDTH_MOBILE } as CSSProperties}
        >
          <SheetHeader className="sr-only">
            <SheetTitle>Sidebar</SheetTitle>
            <SheetDescription>Displays the mobile sidebar.</SheetDescription>
          </SheetHeader>
          <div className="flex h-full w-full flex-col">{children}</div>
        </SheetContent>
      </Sheet>
    );
  }
  const padded = variant === 'floating' || variant === 'inset';
  return (
    <div
      className="group peer hidden text-sidebar-foreground md:block"
      data-state={state}
      data-collapsible={state === 'collapsed' ? collapsible : ''}
      data-variant={variant}
      data-side={side}
      data-slot="sidebar"
    >
      <div
        data-slot="sidebar-gap"
        className={joinClassNames(
          'relative w-(--sidebar-width) bg-transparent transition-[width]', MOTION,
          'group-data-[collapsible=offcanvas]:w-0',
          padded
            ? 'group-data-[collapsible=icon]:w-[calc(var(--sidebar-width-icon)+1rem)]'
            : 'group-data-[collapsible=icon]:w-(--sidebar-width-icon)',
        )}
      />
      <div
        data-slot="sidebar-container"
        className={joinClassNames(
          'absolute inset-y-0 z-10 hidden h-full w-(--sidebar-width) transition-[left,right,width] md:flex', MOTION,
          side === 'left'
            ? 'left-0 group-data-[collapsible=offcanvas]:left-[calc(var(--sidebar-width)*-1)]'
            : 'right-0 group-data-[collapsible=offcanvas]:right-[calc(var(--sidebar-width)*-1)]',
          padded
            ? 'p-2 group-data-[collapsible=icon]:w-[calc(var(--sidebar-width-icon)+1rem+2px)]'
            : 'group-data-[collapsible=icon]:w-(--sidebar-width-icon)',
          className,
        )}
        {...props}
      >
        <div
          data-sidebar="sidebar"
          data-slot="sidebar-inner"
          className="flex h-full w-full flex-col bg-sidebar group-data-[variant=floating]:rounded-lg group-data-[variant=floating]:border"
        >
          {children}
        </div>
      </div>
    </div>
  );
}

export function SidebarTrigger({ className, onClick, ...props }: ComponentProps<typeof ActionButton>) {
  const { toggleSidebar, open } = useSidebar();
  return (
    <ActionButton
      data-sidebar="trigger"
      active={open}
      className={className}
      onClick={(event) => {
        onClick?.(event);
        toggleSidebar();
      }}
      {...props}
      data-slot="sidebar-trigger"
    >
      <AppIcon icon={SidebarSimple} />
      <span className="sr-only">Toggle Sidebar</span>
    </ActionButton>
  );
}

export const SidebarInset = ({ className, ...props }: ComponentProps<'main'>) => (
  <main data-slot="sidebar-inset" className={joinClassNames('relative flex w-full min-w-0 flex-1 flex-col', className)} {...props} />
);

const part = (slot: string, base: string) =>
  function SidebarPart({ className, ...props }: ComponentProps<'div'>) {
    return <div data-slot={slot} data-sidebar={slot.replace('sidebar-', '')} className={joinClassNames(base, className)} {...props} />;
  };

export const SidebarHeader = part('sidebar-header', 'flex flex-col gap-2 p-2');
export const SidebarFooter = part('sidebar-footer', 'flex flex-col gap-2 p-2');
export const SidebarContent = part(
  'sidebar-content',
  'flex min-h-0 flex-1 flex-col gap-2 overflow-auto group-data-[collapsible=icon]:overflow-hidden',
);
export const SidebarGroup = part('sidebar-group', 'relative flex w-full min-w-0 flex-col p-2');
export const SidebarGroupContent = part('sidebar-group-content', 'w-full text-sm');

export const SidebarMenu = ({ className, ...props }: ComponentProps<'ul'>) => (
  <ul data-slot="sidebar-menu" data-sidebar="menu" className={joinClassNames('flex w-full min-w-0 flex-col gap-1', className)} {...props} />
);
export const SidebarMenuItem = ({ className, ...props }: ComponentProps<'li'>) => (
  <li data-slot="sidebar-menu-item" data-sidebar="menu-item" className={joinClassNames('group/menu-item relative', className)} {...props} />
);

const menuButtonVariants = cva(
  'peer/menu-button flex w-full items-center gap-2 overflow-hidden rounded-md p-2 text-left text-sm outline-hidden ' +
    'hover:bg-sidebar-accent hover:text-sidebar-accent-foreground focus-visible:ring-2 focus-visible:ring-sidebar-ring ' +
    'disabled:pointer-events-none disabled:opacity-50 data-[active=true]:bg-sidebar-accent data-[active=true]:font-medium ' +
    'data-[active=true]:text-sidebar-accent-foreground group-data-[collapsible=icon]:size-8! group-data-[collapsible=icon]:p-2! ' +
    '[&>span:last-child]:truncate [&>svg]:size-4 [&>svg]:shrink-0',
  {
    variants: {
      variant: {
        default: '',
        outline: 'bg-background shadow-[0_0_0_1px_var(--sidebar-border)]',
      },
      size: { default: 'h-8 text-sm', sm: 'h-7 text-xs', lg: 'h-12 text-sm group-data-[collapsible=icon]:p-0!' },
    },
    defaultVariants: { variant: 'default', size: 'default' },
  },
);

export function SidebarMenuButton({
  asChild = false, isActive = false, variant, size, tooltip, className, ...props
}: ComponentProps<'button'> & VariantProps<typeof menuButtonVariants> & {
  asChild?: boolean;
  isActive?: boolean;
  tooltip?: ReactNode;
}) {
  const Component = asChild ? Slot.Root : 'button';
  const { isMobile, state } = useSidebar();
  const button = (
    <Component
      data-slot="sidebar-menu-button"
      data-sidebar="menu-button"
      data-size={size ?? 'default'}
      data-active={isActive}
      className={joinClassNames(menuButtonVariants({ variant, size }), className)}
      {...props}
    />
  );
  if (!tooltip) return button;
  return (
    <Tooltip>
      <TooltipTrigger asChild>{button}</TooltipTrigger>
      <TooltipContent side="right" align="center" hidden={state !== 'collapsed' || isMobile}>
        {tooltip}
      </TooltipContent>
    </Tooltip>
  );
}

export function SidebarMenuAction({
  className, asChild = false, showOnHover = false, ...props
}: ComponentProps<'button'> & { asChild?: boolean; showOnHover?: boolean }) {
  const Component = asChild ? Slot.Root : 'button';
  return (
    <Component
      data-slot="sidebar-menu-action"
      data-sidebar="menu-action"
      className={joinClassNames(
        'absolute top-1.5 right-1 flex aspect-square w-5 items-center justify-center rounded-md p-0 outline-hidden ' +
          'hover:bg-sidebar-accent focus-visible:ring-2 group-data-[collapsible=icon]:hidden [&>svg]:size-4',
        showOnHover && 'group-focus-within/menu-item:opacity-100 group-hover/menu-item:opacity-100 data-[state=open]:opacity-100 md:opacity-0',
        className,
      )}
      {...props}
    />
  );
}
