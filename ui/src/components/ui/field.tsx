import type { ComponentProps } from 'react';
import { Checkbox as CheckboxPrimitive, Label as LabelPrimitive } from 'radix-ui';
import { Check } from '@phosphor-icons/react';
import { joinClassNames } from '@/lib/class-names';

export function Input({ className, type = 'text', ...props }: ComponentProps<'input'>) {
  return (
    <input
      type={type}
      data-slot="input"
      className={joinClassNames(
        'ui-field h-9 w-full min-w-0 px-3 py-1 text-sm text-foreground outline-none placeholder:text-muted-foreground ' +
          'focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:pointer-events-none disabled:opacity-50',
        className,
      )}
      {...props}
    />
  );
}

/** Multi-line field that grows with its content. */
export function Textarea({ className, ...props }: ComponentProps<'textarea'>) {
  return (
    <textarea
      data-slot="textarea"
      className={joinClassNames(
        'ui-field flex min-h-16 w-full px-3 py-2 text-sm outline-none [field-sizing:content] ' +
          'placeholder:text-muted-foreground focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:opacity-50',
        className,
      )}
      {...props}
    />
  );
}

export function Label({ className, ...props }: ComponentProps<typeof LabelPrimitive.Root>) {
  return (
    <LabelPrimitive.Root
      data-slot="label"
      className={joinClassNames('flex items-center gap-2 text-sm font-medium leading-none select-none', className)}
      {...props}
    />
  );
}

export function Checkbox({ className, ...props }: ComponentProps<typeof CheckboxPrimitive.Root>) {
  return (
    <CheckboxPrimitive.Root
      data-slot="checkbox"
      className={joinClassNames(
        'peer size-4 shrink-0 rounded-[4px] border border-input bg-[var(--surface-interactive)] outline-none ' +
          'data-[state=checked]:border-primary data-[state=checked]:bg-primary data-[state=checked]:text-primary-foreground ' +
          'focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:opacity-50',
        className,
      )}
      {...props}
    >
      <CheckboxPrimitive.Indicator data-slot="checkbox-indicator" className="flex items-center justify-center">
        <Check weight="bold" className="size-3.5" />
      </CheckboxPrimitive.Indicator>
    </CheckboxPrimitive.Root>
  );
}
