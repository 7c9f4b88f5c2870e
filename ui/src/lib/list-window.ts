// The band of rows a virtualised list draws: the rows near the visible part of its scroll
// container, with spacers standing in for the rest. Pure; used by the item browser.

/** Lists shorter than this are drawn whole. */
export const VIRTUALIZE_MIN_ITEMS = 180;
/** A list row's height: banded rows are drawn exactly this high, so the spacers stand in for
 * the rows they replace and rows already drawn never move when the band does. */
export const DEFAULT_ROW_ESTIMATE_PX = 45;
export const DEFAULT_OVERSCAN = 10;

export interface ListWindow {
  first: number;
  /** One past the last row drawn. */
  end: number;
  topSpacerPx: number;
  bottomSpacerPx: number;
}

export function listWindow(
  itemCount: number, scrollTop: number, viewportHeight: number,
  estimatePx = DEFAULT_ROW_ESTIMATE_PX, overscan = DEFAULT_OVERSCAN,
): ListWindow {
  const viewport = Math.max(viewportHeight, estimatePx);
  const offset = Math.max(0, scrollTop);
  const first = Math.min(itemCount, Math.max(0, Math.floor(offset / estimatePx) - overscan));
  const end = Math.min(itemCount, Math.ceil((offset + viewport) / estimatePx) + overscan);
  return {
    first,
    end: Math.max(first, end),
    topSpacerPx: first * estimatePx,
    bottomSpacerPx: Math.max(0, (itemCount - Math.max(first, end)) * estimatePx),
  };
}

/** Whether a list of this length is virtualised. */
export function shouldVirtualize(viewMode: string, enabled: boolean, itemCount: number, hasContainer: boolean) {
  return viewMode === 'list' && enabled && itemCount >= VIRTUALIZE_MIN_ITEMS && hasContainer;
}
