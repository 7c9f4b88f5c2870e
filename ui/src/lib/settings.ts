// Display-free rules of the settings page: the export file name, the error text of a
// failed maintenance action, the coupled tray and dock switches and the threshold field.
// Pure functions, called by the settings page on the page's script thread.

export const PACKAGE_EXTENSION = '.velmor';

/** "velmor-all-" + the UTC date as YYYY-MM-DD + ".velmor". */
export function exportAllFileName(now: Date): string {
  const pad = (value: number, digits = 2) => String(value).padStart(digits, '0');
  const date = `${pad(now.getUTCFullYear(), 4)}-${pad(now.getUTCMonth() + 1)}-${pad(now.getUTCDate())}`;
  return `velmor-all-${date}${PACKAGE_EXTENSION}`;
}

/** A chosen save path gets ".velmor" unless it already ends so. */
export function withPackageExtension(path: string): string {
  return path.endsWith(PACKAGE_EXTENSION) ? path : `${path}${PACKAGE_EXTENSION}`;
}

/** A non-blank text failure as it came, an error's non-blank message trimmed, else the fallback. */
export function actionErrorText(failure: unknown, fallback: string): string {
  if (typeof failure === 'string') return failure.trim() !== '' ? failure : fallback;
  if (typeof failure === 'object' && failure !== null) {
    const message = (failure as { message?: unknown }).message;
    if (typeof message === 'string' && message.trim() !== '') return message.trim();
  }
  return fallback;
}

export interface IconSwitches {
  showMenuBarIcon: boolean;
  showDockIcon: boolean;
}

/** Sets one switch; turning one off while the other is off turns the other on. */
export function coupleIconSwitches(current: IconSwitches, changed: keyof IconSwitches, value: boolean): IconSwitches {
  const next = { ...current, [changed]: value };
  if (!next.showMenuBarIcon && !next.showDockIcon) {
    if (changed === 'showMenuBarIcon') next.showDockIcon = true;
    else next.showMenuBarIcon = true;
  }
  return next;
}

/** The threshold field's text as the number handed to the store; an empty field reads as 0. */
export function thresholdFieldNumber(text: string): number | null {
  const value = Number(text.trim());
  return Number.isFinite(value) ? value : null;
}

/** A count with the locale's digit grouping. */
export function formatCount(value: number, language: string): string {
  return new Intl.NumberFormat(language === 'it' ? 'it-IT' : 'en-US').format(value);
}

/** Radius of the theme reveal: from the button's corner to the farthest viewport corner. */
export function revealRadius(left: number, top: number, viewportWidth: number, viewportHeight: number): number {
  return Math.hypot(Math.max(left, viewportWidth - left), Math.max(top, viewportHeight - top));
}
