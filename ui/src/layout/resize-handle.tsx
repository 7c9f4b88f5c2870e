// A 4 px strip on a panel's edge that resizes it; transparent until hovered.
import type { MouseEvent } from 'react';
import { joinClassNames } from '@/lib/class-names';
import type { Pane } from './panel-widths';

export function ResizeHandle({
  pane, label, onStart, className,
}: {
  pane: Pane;
  label: string;
  onStart(pane: Pane, event: MouseEvent): void;
  className?: string;
}) {
  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={label}
      data-slot="resize-handle"
      data-pane={pane}
      onMouseDown={(event) => onStart(pane, event)}
      className={joinClassNames(
        'absolute inset-y-0 z-20 w-1 cursor-col-resize bg-transparent transition-colors hover:bg-primary/35',
        className,
      )}
    />
  );
}
