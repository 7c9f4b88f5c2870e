// The two resizable panel widths (left sidebar, inspector): bounds, the stored value read
// once at start and every change written back at once. Page script thread.

export type Pane = 'left' | 'right';

export interface PaneBounds {
  key: string;
  fallback: number;
  min: number;
  max: number;
}

export const PANE_BOUNDS: Record<Pane, PaneBounds> = {
  left: { key: 'velmor.left-sidebar-width', fallback: 256, min: 220, max: 420 },
  right: { key: 'velmor.right-sidebar-width', fallback: 320, min: 260, max: 520 },
};

export function clampWidth(pane: Pane, width: number): number {
  const { min, max } = PANE_BOUNDS[pane];
  return Math.min(max, Math.max(min, width));
}

/** A stored text as a width: nothing or not a finite number gives the default, else it is clamped. */
export function parseStoredWidth(pane: Pane, stored: string | null): number {
  if (stored === null || stored.trim() === '') return PANE_BOUNDS[pane].fallback;
  const value = Number(stored);
  return Number.isFinite(value) ? clampWidth(pane, value) : PANE_BOUNDS[pane].fallback;
}

export function readStoredWidth(pane: Pane): number {
  try {
    return parseStoredWidth(pane, localStorage.getItem(PANE_BOUNDS[pane].key));
  } catch {
    return PANE_BOUNDS[pane].fallback;
  }
}

export function writeStoredWidth(pane: Pane, width: number): void {
  try {
    localStorage.setItem(PANE_BOUNDS[pane].key, String(width));
  } catch {
    // storage full or refused: the width still applies for this page's life
  }
}

/** The width while dragging: the inspector grows as the pointer moves left. */
export function draggedWidth(pane: Pane, startWidth: number, startX: number, x: number): number {
  const delta = x - startX;
  return clampWidth(pane, pane === 'left' ? startWidth + delta : startWidth - delta);
}
