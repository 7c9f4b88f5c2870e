// Drag-to-reorder for one list of sidebar entries: a pointer drag starts after 8 px (so a
// click still opens the entry), the target is the entry whose centre is closest, entries
// move only up and down, and a drop hands (dragged id, target id) to the owner. Page script thread only.
import { createContext, useContext, useState, type ReactNode } from 'react';
import {
  closestCenter, DndContext, PointerSensor, useSensor, useSensors, type DragEndEvent, type DragOverEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { SortableContext, useSortable, verticalListSortingStrategy } from '@dnd-kit/sortable';

export const DRAG_ACTIVATION_PX = 8;

interface DragState {
  activeId: string | null;
  overId: string | null;
  ring: 'solid' | 'dashed';
}

const DragStateContext = createContext<DragState>({ activeId: null, overId: null, ring: 'solid' });

/** The release that ends a drag also clicks the entry under it; that one click must not open it. */
function swallowNextClick(): void {
  const swallow = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
  };
  window.addEventListener('click', swallow, { capture: true, once: true });
  setTimeout(() => window.removeEventListener('click', swallow, { capture: true }), 0);
}

export interface SortableListProps {
  ids: string[];
  ring: 'solid' | 'dashed';
  onMove(activeId: string, overId: string): void;
  children: ReactNode;
}

export function SortableList({ ids, ring, onMove, children }: SortableListProps) {
  const [activeId, setActiveId] = useState<string | null>(null);
  const [overId, setOverId] = useState<string | null>(null);
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: DRAG_ACTIVATION_PX } }));
  const reset = () => {
    setActiveId(null);
    setOverId(null);
  };
  return (
    <DndContext
      sensors={sensors}
      collisionDetection={closestCenter}
      onDragStart={(event: DragStartEvent) => setActiveId(String(event.active.id))}
      onDragOver={(event: DragOverEvent) => setOverId(event.over ? String(event.over.id) : null)}
      onDragEnd={(event: DragEndEvent) => {
        reset();
        swallowNextClick();
        if (event.over && event.over.id !== event.active.id) onMove(String(event.active.id), String(event.over.id));
      }}
      onDragCancel={reset}
      accessibility={{ restoreFocus: false }}
    >
      <SortableContext items={ids} strategy={verticalListSortingStrategy}>
        <DragStateContext.Provider value={{ activeId, overId, ring }}>{children}</DragStateContext.Provider>
      </SortableContext>
    </DndContext>
  );
}

/** One draggable entry: the dragged one follows the pointer half transparent, the target is ringed. */
export function SortableEntry({ id, children }: { id: string; children: ReactNode }) {
  const { activeId, overId, ring } = useContext(DragStateContext);
  const { setNodeRef, attributes, listeners, transform } = useSortable({ id });
  const dragging = activeId === id;
  const target = activeId !== null && !dragging && overId === id;
  return (
    <li
      ref={setNodeRef}
      data-sidebar="menu-item"
      data-slot="sidebar-menu-item"
      data-sortable-id={id}
      data-dragging={dragging || undefined}
      data-drop-target={target || undefined}
      {...attributes}
      {...listeners}
      role={undefined}
      tabIndex={undefined}
      className={
        'group/menu-item relative rounded-md outline-none ' +
        (target ? (ring === 'solid' ? 'ring-2 ring-primary/70' : 'outline-2 outline-offset-0 outline-dashed outline-primary/70') : '')
      }
      style={{
        opacity: dragging ? 0.5 : undefined,
        transform: dragging && transform ? `translate3d(0, ${Math.round(transform.y)}px, 0)` : undefined,
        zIndex: dragging ? 20 : undefined,
        position: 'relative',
      }}
    >
      {children}
    </li>
  );
}
