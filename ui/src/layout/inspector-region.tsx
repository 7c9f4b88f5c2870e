// The inspector region on the right of the content column and the context that tells the
// inspector panel whether it is shown and how wide. The panel itself mounts in InspectorSlot.
import { createContext, useContext, type MouseEvent, type ReactNode } from 'react';
import { joinClassNames } from '@/lib/class-names';
import type { Pane } from './panel-widths';
import { ResizeHandle } from './resize-handle';

export interface InspectorRegion {
  /** The region is drawn: an inspector page with the inspector open, in a wide window. */
  shown: boolean;
  /** Its width in CSS pixels while shown. */
  width: number;
  /** The current page is one of the inspector pages (search, a volume, the timeline). */
  onInspectorPage: boolean;
}

const InspectorRegionContext = createContext<InspectorRegion>({ shown: false, width: 0, onInspectorPage: false });

export function useInspectorRegion(): InspectorRegion {
  return useContext(InspectorRegionContext);
}

export const InspectorRegionProvider = InspectorRegionContext.Provider;

export function InspectorRegionView({
  region, onResizeStart, children,
}: {
  region: InspectorRegion;
  onResizeStart(pane: Pane, event: MouseEvent): void;
  children: ReactNode;
}) {
  return (
    <aside
      data-slot="inspector-region"
      data-state={region.shown ? 'open' : 'closed'}
      className={joinClassNames(
        'inspector-shell relative h-full shrink-0 overflow-hidden',
        'transition-[width] duration-300 ease-[cubic-bezier(0.22,1,0.36,1)]',
      )}
      style={{ width: region.shown ? region.width : 0 }}
    >
      {region.shown && (
        <>
          <ResizeHandle pane="right" label="Resize inspector" onStart={onResizeStart} className="left-0" />
          <div className="inspector-panel h-full py-2 pr-2 pl-1" style={{ width: region.width }}>
            {children}
          </div>
        </>
      )}
    </aside>
  );
}
