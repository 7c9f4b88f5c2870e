import { createContext, useCallback, useContext, useEffect, useRef, useState, type ComponentProps } from 'react';
import { ContextMenu as ContextPrimitive, DropdownMenu as DropdownPrimitive } from 'radix-ui';
import { joinClassNames } from '@/lib/class-names';

/** A choice made this soon after a right-click menu opens is the opening click's release. */
export const CONTEXT_MENU_GUARD_MS = 250;

const itemClass =
  'relative flex cursor-default items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-none select-none ' +
  'focus:bg-accent focus:text-accent-foreground data-[disabled]:pointer-events-none data-[disabled]:opacity-50 ' +
  'data-[variant=destructive]:text-destructive data-[variant=destructive]:focus:bg-destructive/10 ' +
  "[&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4";
const contentClass = 'z-50 min-w-32 overflow-hidden rounded-md border bg-popover p-1 text-popover-foreground shadow-md';
const separatorClass = '-mx-1 my-1 h-px bg-border';

type ItemVariant = 'default' | 'destructive';

const OpenedAt = createContext<{ current: number }>({ current: 0 });
/** Whether the open menu's guard has passed; the content shows it as `data-armed`. */
const Armed = createContext(false);

export function ContextMenu({ onOpenChange, ...props }: ComponentProps<typeof ContextPrimitive.Root>) {
  const openedAt = useRef(0);
  const [armed, setArmed] = useState(false);
  const armTimer = useRef<number | undefined>(undefined);
  const handleOpenChange = useCallback(
    (open: boolean) => {
      window.clearTimeout(armTimer.current);
      setArmed(false);
      if (open) {
        openedAt.current = Date.now();
        armTimer.current = window.setTimeout(() => setArmed(true), CONTEXT_MENU_GUARD_MS);
      }
      onOpenChange?.(open);
    },
    [onOpenChange],
  );
  useEffect(() => () => window.clearTimeout(armTimer.current), []);
  return (
    <OpenedAt.Provider value={openedAt}>
      <Armed.Provider value={armed}>
        <ContextPrimitive.Root data-slot="context-menu" onOpenChange={handleOpenChange} {...props} />
      </Armed.Provider>
    </OpenedAt.Provider>
  );
}

export const ContextMenuTrigger = (props: ComponentProps<typeof ContextPrimitive.Trigger>) => (
  <ContextPrimitive.Trigger data-slot="context-menu-trigger" {...props} />
);

export function ContextMenuContent({ className, ...props }: ComponentProps<typeof ContextPrimitive.Content>) {
  // Marked once its items take a choice (the timer fires no sooner than the items' own check passes).
  const armed = useContext(Armed);
  return (
    <ContextPrimitive.Portal>
      <ContextPrimitive.Content
        data-slot="context-menu-content"
        data-popup=""
        data-armed={armed ? '' : undefined}
        className={joinClassNames(contentClass, className)}
        {...props}
      />
    </ContextPrimitive.Portal>
  );
}

export function ContextMenuItem({
  className, variant = 'default', onSelect, onClick, ...props
}: ComponentProps<typeof ContextPrimitive.Item> & { variant?: ItemVariant }) {
  const openedAt = useContext(OpenedAt);
  const tooSoon = () => Date.now() - openedAt.current < CONTEXT_MENU_GUARD_MS;
  return (
    <ContextPrimitive.Item
      data-slot="context-menu-item"
      data-variant={variant}
      className={joinClassNames(itemClass, className)}
      onSelect={(event) => {
        if (tooSoon()) {
          event.preventDefault();
          return;
        }
        onSelect?.(event);
      }}
      onClick={(event) => {
        if (tooSoon()) {
          event.preventDefault();
          event.stopPropagation();
          return;
        }
        onClick?.(event);
      }}
      {...props}
    />
  );
}

export const ContextMenuSeparator = ({ className, ...props }: ComponentProps<typeof ContextPrimitive.Separator>) => (
  <ContextPrimitive.Separator data-slot="context-menu-separator" className={joinClassNames(separatorClass, className)} {...props} />
);

export const DropdownMenu = (props: ComponentProps<typeof DropdownPrimitive.Root>) => (
  <DropdownPrimitive.Root data-slot="dropdown-menu" {...props} />
);
export const DropdownMenuTrigger = (props: ComponentProps<typeof DropdownPrimitive.Trigger>) => (
  <DropdownPrimitive.Trigger data-slot="dropdown-menu-trigger" {...props} />
);
export const DropdownMenuContent = ({ className, sideOffset = 4, ...props }: ComponentProps<typeof DropdownPrimitive.Content>) => (
  <DropdownPrimitive.Portal>
    <DropdownPrimitive.Content
      data-slot="dropdown-menu-content"
      data-popup=""
      sideOffset={sideOffset}
      className={joinClassNames(contentClass, className)}
      {...props}
    />
  </DropdownPrimitive.Portal>
);
export const DropdownMenuItem = ({
  className, variant = 'default', ...props
}: ComponentProps<typeof DropdownPrimitive.Item> & { variant?: ItemVariant }) => (
  <DropdownPrimitive.Item data-slot="dropdown-menu-item" data-variant={variant} className={joinClassNames(itemClass, className)} {...props} />
);
export const DropdownMenuSeparator = ({ className, ...props }: ComponentProps<typeof DropdownPrimitive.Separator>) => (
  <DropdownPrimitive.Separator data-slot="dropdown-menu-separator" className={joinClassNames(separatorClass, className)} {...props} />
);
