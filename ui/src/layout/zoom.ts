// Page zoom: the body's CSS zoom between 0.75 and 2, in steps of 0.1; not stored.

import { withoutTransitions } from '@/theme/instant-change';

export const ZOOM_MIN = 0.75;
export const ZOOM_MAX = 2;
export const ZOOM_STEP = 0.1;

export type ZoomAction = 'zoom_in' | 'zoom_out' | 'zoom_reset';

/** The zoom a text of the body's style stands for: unset, not a number or 0 count as 1. */
export function parseZoom(text: string): number {
  const value = Number.parseFloat(text);
  return Number.isFinite(value) && value !== 0 ? value : 1;
}

export function nextZoom(current: number, action: ZoomAction): number {
  // Rounded to the step so that repeated steps do not gather floating-point dust.
  const round = (value: number) => Math.round(value * 100) / 100;
  if (action === 'zoom_in') return Math.min(ZOOM_MAX, round(current + ZOOM_STEP));
  if (action === 'zoom_out') return Math.max(ZOOM_MIN, round(current - ZOOM_STEP));
  return 1;
}

export function applyZoom(action: ZoomAction): number {
  const body = document.body;
  const next = nextZoom(parseZoom(body.style.getPropertyValue('zoom')), action);
  // The panels' widths follow the zoom at once: animating them would redraw the window for
  // the length of their transitions.
  withoutTransitions(() => body.style.setProperty('zoom', String(next)));
  return next;
}
