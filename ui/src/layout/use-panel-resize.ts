// The two panel widths and their drag: read once at start (and written back), one drag at a
// time, every new width stored at once, the drag ended when the layout goes away.
import { useCallback, useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type RefObject } from 'react';
import { draggedWidth, readStoredWidth, writeStoredWidth, type Pane } from './panel-widths';

export const RESIZING_CLASS = 'resizing-layout';

interface Drag {
  pane: Pane;
  startX: number;
  startWidth: number;
  stop(): void;
}

export function usePanelResize(root: RefObject<HTMLElement | null>) {
  const [widths, setWidths] = useState<Record<Pane, number>>(() => ({
    left: readStoredWidth('left'),
    right: readStoredWidth('right'),
  }));
  const current = useRef(widths);
  current.current = widths;
  const drag = useRef<Drag | null>(null);

  useEffect(() => {
    writeStoredWidth('left', current.current.left);
    writeStoredWidth('right', current.current.right);
    return () => drag.current?.stop();
  }, []);

  const startDrag = useCallback(
    (pane: Pane, event: ReactMouseEvent) => {
      if (event.button !== 0) return;
      event.preventDefault();
      drag.current?.stop();
      const body = document.body;
      const onMove = (move: MouseEvent) => {
        const active = drag.current;
        if (!active) return;
        const width = draggedWidth(active.pane, active.startWidth, active.startX, move.clientX);
        writeStoredWidth(active.pane, width);
        setWidths((previous) => (previous[active.pane] === width ? previous : { ...previous, [active.pane]: width }));
      };
      const stop = () => {
        drag.current = null;
        root.current?.classList.remove(RESIZING_CLASS);
        body.style.removeProperty('cursor');
        body.style.removeProperty('user-select');
        window.removeEventListener('mousemove', onMove);
        window.removeEventListener('mouseup', stop);
      };
      drag.current = { pane, startX: event.clientX, startWidth: current.current[pane], stop };
      root.current?.classList.add(RESIZING_CLASS);
      body.style.cursor = 'col-resize';
      body.style.userSelect = 'none';
      window.addEventListener('mousemove', onMove);
      window.addEventListener('mouseup', stop);
    },
    [root],
  );

  return { widths, startDrag };
}
