// Readers of the filter form's free-text inputs: extension and folder lists, sizes in MB,
// calendar days and the "within the last n units" window. Plain functions; the clock is
// an argument so callers (and tests) decide what "now" is.

/** Extensions from free text: split at blanks, commas and semicolons, one leading "." removed, lower case. */
export function parseExtensionList(text: string): string[] {
  return text
    .split(/[\s,;]+/)
    .map((piece) => piece.trim().replace(/^\./, '').toLowerCase())
    .filter((piece) => piece !== '');
}

/** Folder paths from free text: one per line (or comma/semicolon), outer "/" removed, first of duplicates kept. */
export function parseFolderList(text: string): string[] {
  const seen = new Set<string>();
  for (const piece of text.split(/\r?\n|[,;]+/)) {
    const folder = piece.trim().replace(/^\/+|\/+$/g, '');
    if (folder !== '') seen.add(folder);
  }
  return [...seen];
}

export const BYTES_PER_MB = 1024 * 1024;

/** A size typed in MB as whole bytes (halves up); null unless it is a finite number above 0. */
export function mbTextToBytes(text: string): number | null {
  const trimmed = text.trim();
  const value = trimmed === '' ? NaN : Number(trimmed);
  if (!Number.isFinite(value) || value <= 0) return null;
  return Math.floor(value * BYTES_PER_MB + 0.5);
}

/**
 * A stored byte size as MB text that reads back to exactly the same bytes: the shortest decimal
 * form (trailing zeros trimmed; six places cover nearly every size, more only when needed).
 * Empty for no size.
 */
export function bytesToMbText(bytes: number | null | undefined): string {
  if (typeof bytes !== 'number' || !Number.isFinite(bytes) || bytes <= 0) return '';
  const whole = Math.round(bytes);
  for (let places = 0; places <= 20; places += 1) {
    const text = trimDecimalZeros((whole / BYTES_PER_MB).toFixed(places));
    if (mbTextToBytes(text) === whole) return text;
  }
  return trimDecimalZeros((whole / BYTES_PER_MB).toFixed(20));
}

/** Whole MB (halves up) for summaries that show a size at a glance, never for values read back. */
export function bytesToWholeMb(bytes: number): number {
  return Math.floor(bytes / BYTES_PER_MB + 0.5);
}

function trimDecimalZeros(text: string): string {
  return text.includes('.') ? text.replace(/\.?0+$/, '') : text;
}

const CALENDAR_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

function localTime(date: string, hours: number, minutes: number, seconds: number): string {
  const match = CALENDAR_DATE.exec(date.trim());
  if (!match) return '';
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const local = new Date(2000, 0, 1, hours, minutes, seconds, 0);
  local.setFullYear(year, month - 1, day);
  if (local.getFullYear() !== year || local.getMonth() !== month - 1 || local.getDate() !== day) return '';
  return local.toISOString();
}

/** True for a real day written YYYY-MM-DD (the date input's value). */
export function isCalendarDate(text: string): boolean {
  return localDayStart(text) !== '';
}

/** 00:00:00 local time of a calendar date (YYYY-MM-DD) as an ISO UTC instant; empty when not a date. */
export function localDayStart(date: string): string {
  return localTime(date, 0, 0, 0);
}

/** 23:59:59 local time of a calendar date as an ISO UTC instant; empty when not a date. */
export function localDayEnd(date: string): string {
  return localTime(date, 23, 59, 59);
}

/** The calendar date (UTC) of a stored instant; a text that is no instant keeps a leading date, else empty. */
export function utcCalendarDate(instant: string | null | undefined): string {
  const text = (instant ?? '').trim();
  if (text === '') return '';
  const time = Date.parse(text);
  if (Number.isFinite(time)) return new Date(time).toISOString().slice(0, 10);
  const leading = /^\d{4}-\d{2}-\d{2}/.exec(text);
  return leading && isCalendarDate(leading[0]) ? leading[0] : '';
}

export const WITHIN_UNITS = ['hours', 'days', 'weeks', 'months', 'years'] as const;
export type WithinUnit = (typeof WITHIN_UNITS)[number];

const HOUR_MS = 3_600_000;
const DAY_MS = 86_400_000;
const UNIT_MS: Record<WithinUnit, number> = {
  hours: HOUR_MS, days: DAY_MS, weeks: 7 * DAY_MS, months: 30 * DAY_MS, years: 365 * DAY_MS,
};

/** The within-the-last amount, or null unless it is a finite number above 0. */
export function parseWithinAmount(text: string): number | null {
  const trimmed = text.trim();
  const value = trimmed === '' ? NaN : Number(trimmed);
  return Number.isFinite(value) && value > 0 ? value : null;
}

/** Now minus amount × unit (any other unit counts as days), as an ISO UTC instant. */
export function withinToModifiedAfter(amount: number, unit: string, now: number = Date.now()): string {
  const step = Object.hasOwn(UNIT_MS, unit) ? UNIT_MS[unit as WithinUnit] : DAY_MS;
  return new Date(now - amount * step).toISOString();
}
