// Small building blocks of the inspector's cards: the card frame with its caption and pills.
import type { ComponentProps, ReactNode } from 'react';
import { joinClassNames } from '@/lib/class-names';

export function InspectorCard({
  caption, action, className, children, ...rest
}: { caption?: ReactNode; action?: ReactNode } & ComponentProps<'section'>) {
  return (
    <section
      className={joinClassNames('rounded-[14px] border border-sidebar-border/80 bg-background/45 p-3', className)}
      {...rest}
    >
      {(caption || action) && (
        <div className="mb-2 flex min-h-6 items-center justify-between gap-2">
          {caption && <h3 className="native-section-title">{caption}</h3>}
          {action}
        </div>
      )}
      {children}
    </section>
  );
}

export function Pill({ className, ...rest }: ComponentProps<'span'>) {
  return (
    <span
      className={joinClassNames('inline-flex h-5 items-center rounded-full px-2 text-[11px] font-medium whitespace-nowrap', className)}
      {...rest}
    />
  );
}
