import type { ComponentProps, ReactNode } from 'react';
import { Accordion as AccordionPrimitive } from 'radix-ui';
import { CaretRight } from '@phosphor-icons/react';
import { joinClassNames } from '@/lib/class-names';

export const Accordion = (props: ComponentProps<typeof AccordionPrimitive.Root>) => (
  <AccordionPrimitive.Root data-slot="accordion" {...props} />
);
export const AccordionItem = ({ className, ...props }: ComponentProps<typeof AccordionPrimitive.Item>) => (
  <AccordionPrimitive.Item data-slot="accordion-item" className={className} {...props} />
);

/** Section header; the chevron points right when closed and down when open. */
export function AccordionTrigger({
  className, children, action, hideChevron = false, ...props
}: ComponentProps<typeof AccordionPrimitive.Trigger> & { action?: ReactNode; hideChevron?: boolean }) {
  return (
    <AccordionPrimitive.Header className="flex items-center">
      <AccordionPrimitive.Trigger
        data-slot="accordion-trigger"
        className={joinClassNames(
          'group flex flex-1 items-center gap-2 py-2 text-left text-sm font-medium outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50',
          className,
        )}
        {...props}
      >
        {!hideChevron && (
          <CaretRight className="size-3.5 shrink-0 transition-transform duration-200 group-data-[state=open]:rotate-90" />
        )}
        {children}
      </AccordionPrimitive.Trigger>
      {action && <div data-slot="accordion-action">{action}</div>}
    </AccordionPrimitive.Header>
  );
}

export function AccordionContent({ className, children, ...props }: ComponentProps<typeof AccordionPrimitive.Content>) {
  return (
    <AccordionPrimitive.Content data-slot="accordion-content" className="overflow-hidden text-sm" {...props}>
      <div className={className}>{children}</div>
    </AccordionPrimitive.Content>
  );
}
