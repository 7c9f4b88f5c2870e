import type { ComponentProps } from 'react';
import { Slot } from 'radix-ui';
import { cva, type VariantProps } from 'class-variance-authority';
import { joinClassNames } from '@/lib/class-names';

export const buttonVariants = cva(
  'inline-flex shrink-0 items-center justify-center gap-2 whitespace-nowrap text-sm font-medium shadow-none outline-none ' +
    'focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:pointer-events-none disabled:opacity-50 ' +
    "[&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4",
  {
    variants: {
      variant: {
        default: 'ui-button-primary text-primary-foreground',
        destructive: 'ui-button-primary text-white',
        outline: 'ui-button-surface text-foreground',
        secondary: 'ui-button-surface text-foreground',
        ghost: 'ui-button-surface text-foreground',
        link: 'text-primary underline-offset-4 hover:underline',
      },
      size: {
        default: 'h-8 px-3',
        sm: 'h-7 gap-1.5 px-2.5',
        lg: 'h-10 px-5',
        icon: 'size-9',
        'icon-sm': 'size-8',
        'icon-lg': 'size-10',
      },
    },
    defaultVariants: { variant: 'default', size: 'default' },
  },
);

export type ButtonProps = ComponentProps<'button'> & VariantProps<typeof buttonVariants> & { asChild?: boolean };

export function Button({ className, variant, size, asChild = false, ...props }: ButtonProps) {
  const Component = asChild ? Slot.Root : 'button';
  return (
    <Component
      data-slot="button"
      data-variant={variant ?? 'default'}
      className={joinClassNames(buttonVariants({ variant, size }), className)}
      {...props}
    />
  );
}

export function ActionButton({ className, active = false, ...props }: ButtonProps & { active?: boolean }) {
  return (
    <Button
      variant="ghost"
      size="icon-sm"
      data-active={active || undefined}
      className={joinClassNames('app-action-button', active && 'app-action-button-active', className)}
      {...props}
      data-slot="action-button"
    />
  );
}
