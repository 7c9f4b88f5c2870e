// The side column that holds a host page's filters panel: 340 px wide while open (or the host's
// width), folded to nothing (and out of the pointer's way) while closed, with a width and
// opacity animation.
import type { ReactNode } from 'react';
import { joinClassNames } from '@/lib/class-names';

export const FILTERS_COLUMN_WIDTH = 340;

export function FiltersColumn({
  open, children, className, width = FILTERS_COLUMN_WIDTH,
}: {
  open: boolean;
  children: ReactNode;
  className?: string;
  /** The open width: px, or a CSS length the host computes. */
  width?: number | string;
}) {
  return (
    <aside
      data-slot="filters-column"
      data-state={open ? 'open' : 'closed'}
      aria-hidden={open ? undefined : true}
      inert={!open}
      className={joinClassNames(
        'h-full shrink-0 overflow-hidden transition-[width,opacity] duration-300 ease-[cubic-bezier(0.22,1,0.36,1)]',
        open ? 'opacity-100' : 'pointer-events-none opacity-0',
        className,
      )}
      style={{ width: open ? width : 0 }}
    >
      <div className="h-full" style={{ width }}>
        {children}
      </div>
    </aside>
  );
}
