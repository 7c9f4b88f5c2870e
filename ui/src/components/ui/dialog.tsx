import type { ComponentProps } from 'react';
import { AlertDialog as AlertPrimitive, Dialog as DialogPrimitive } from 'radix-ui';
import { X } from '@phosphor-icons/react';
import { joinClassNames } from '@/lib/class-names';
import { buttonVariants } from './button';

const overlayClass = 'fixed inset-0 z-50 bg-black/50';
const contentClass =
  'fixed top-1/2 left-1/2 z-50 grid w-full max-w-[calc(100%-2rem)] -translate-x-1/2 -translate-y-1/2 gap-4 ' +
  'rounded-lg border bg-popover p-6 text-popover-foreground shadow-lg duration-200 sm:max-w-lg';

export const Dialog = (props: ComponentProps<typeof DialogPrimitive.Root>) => <DialogPrimitive.Root data-slot="dialog" {...props} />;
export const DialogTrigger = (props: ComponentProps<typeof DialogPrimitive.Trigger>) => (
  <DialogPrimitive.Trigger data-slot="dialog-trigger" {...props} />
);
export const DialogClose = (props: ComponentProps<typeof DialogPrimitive.Close>) => (
  <DialogPrimitive.Close data-slot="dialog-close" {...props} />
);

export function DialogContent({
  className, children, showCloseButton = true, ...props
}: ComponentProps<typeof DialogPrimitive.Content> & { showCloseButton?: boolean }) {
  return (
    <DialogPrimitive.Portal data-slot="dialog-portal">
      <DialogPrimitive.Overlay data-slot="dialog-overlay" className={overlayClass} />
      <DialogPrimitive.Content data-slot="dialog-content" className={joinClassNames(contentClass, className)} {...props}>
        {children}
        {showCloseButton && (
          <DialogPrimitive.Close
            data-slot="dialog-close"
            className="absolute top-4 right-4 rounded-xs opacity-70 hover:opacity-100 data-[state=open]:bg-secondary"
          >
            <X className="size-4" />
            <span className="sr-only">Close</span>
          </DialogPrimitive.Close>
        )}
      </DialogPrimitive.Content>
    </DialogPrimitive.Portal>
  );
}

export const DialogHeader = ({ className, ...props }: ComponentProps<'div'>) => (
  <div data-slot="dialog-header" className={joinClassNames('flex flex-col gap-2 text-center sm:text-left', className)} {...props} />
);
export const DialogFooter = ({ className, ...props }: ComponentProps<'div'>) => (
  <div
    data-slot="dialog-footer"
    className={joinClassNames('flex flex-col-reverse gap-2 sm:flex-row sm:justify-end', className)}
    {...props}
  />
);
export const DialogTitle = ({ className, ...props }: ComponentProps<typeof DialogPrimitive.Title>) => (
  <DialogPrimitive.Title data-slot="dialog-title" className={joinClassNames('text-lg leading-none font-semibold', className)} {...props} />
);
export const DialogDescription = ({ className, ...props }: ComponentProps<typeof DialogPrimitive.Description>) => (
  <DialogPrimitive.Description
    data-slot="dialog-description"
    className={joinClassNames('text-sm text-muted-foreground', className)}
    {...props}
  />
);

export const AlertDialog = (props: ComponentProps<typeof AlertPrimitive.Root>) => (
  <AlertPrimitive.Root data-slot="alert-dialog" {...props} />
);
export const AlertDialogTrigger = (props: ComponentProps<typeof AlertPrimitive.Trigger>) => (
  <AlertPrimitive.Trigger data-slot="alert-dialog-trigger" {...props} />
);
export function AlertDialogContent({ className, ...props }: ComponentProps<typeof AlertPrimitive.Content>) {
  return (
    <AlertPrimitive.Portal data-slot="alert-dialog-portal">
      <AlertPrimitive.Overlay data-slot="alert-dialog-overlay" className={overlayClass} />
      <AlertPrimitive.Content data-slot="alert-dialog-content" className={joinClassNames(contentClass, className)} {...props} />
    </AlertPrimitive.Portal>
  );
}
export const AlertDialogHeader = ({ className, ...props }: ComponentProps<'div'>) => (
  <div data-slot="alert-dialog-header" className={joinClassNames('flex flex-col gap-2 text-center sm:text-left', className)} {...props} />
);
export const AlertDialogFooter = ({ className, ...props }: ComponentProps<'div'>) => (
  <div
    data-slot="alert-dialog-footer"
    className={joinClassNames('flex flex-col-reverse gap-2 sm:flex-row sm:justify-end', className)}
    {...props}
  />
);
export const AlertDialogTitle = ({ className, ...props }: ComponentProps<typeof AlertPrimitive.Title>) => (
  <AlertPrimitive.Title data-slot="alert-dialog-title" className={joinClassNames('text-lg font-semibold', className)} {...props} />
);
export const AlertDialogDescription = ({ className, ...props }: ComponentProps<typeof AlertPrimitive.Description>) => (
  <AlertPrimitive.Description
    data-slot="alert-dialog-description"
    className={joinClassNames('text-sm text-muted-foreground', className)}
    {...props}
  />
);
export const AlertDialogAction = ({ className, ...props }: ComponentProps<typeof AlertPrimitive.Action>) => (
  <AlertPrimitive.Action data-slot="alert-dialog-action" className={joinClassNames(buttonVariants(), className)} {...props} />
);
export const AlertDialogCancel = ({ className, ...props }: ComponentProps<typeof AlertPrimitive.Cancel>) => (
  <AlertPrimitive.Cancel
    data-slot="alert-dialog-cancel"
    className={joinClassNames(buttonVariants({ variant: 'outline' }), className)}
    {...props}
  />
);
