// The timeline's period: a local calendar day, Monday-to-Sunday week or calendar month around an
// anchor date (YYYY-MM-DD, read at 12:00 local time so a daylight-saving change never moves it to
// another day), its bounds as UTC instants, stepping and the range label. Pure functions.

export type Granularity = 'day' | 'week' | 'month';
export type TimeField = 'modified' | 'created';

const ANCHOR = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The anchor at 12:00 local time, or null when it is no real calendar day. */
export function readAnchor(anchor: string): Date | null {
  const match = ANCHOR.exec(anchor.trim());
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]) - 1, Number(match[3])];
  const date = new Date(2000, 0, 1, 12, 0, 0, 0);
  date.setFullYear(year, month, day);
  if (date.getFullYear() !== year || date.getMonth() !== month || date.getDate() !== day) return null;
  return date;
}

const pad = (value: number, width = 2) => String(value).padStart(width, '0');

/** A local date in the anchor's text form. */
export function anchorOf(date: Date): string {
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

export function todayAnchor(now: number = Date.now()): string {
  return anchorOf(new Date(now));
}

function localAt(year: number, month: number, day: number, end: boolean): Date {
  const date = end ? new Date(2000, 0, 1, 23, 59, 59, 999) : new Date(2000, 0, 1, 0, 0, 0, 0);
  date.setFullYear(year, month, day); // days past the month's end roll over, as the week needs
  return date;
}

export interface PeriodBounds {
  start: Date;
  end: Date;
}

/** First and last millisecond (local time) of the period holding the anchor; null for an invalid anchor. */
export function periodBounds(anchor: string, granularity: Granularity): PeriodBounds | null {
  const date = readAnchor(anchor);
  if (!date) return null;
  const [year, month, day] = [date.getFullYear(), date.getMonth(), date.getDate()];
  if (granularity === 'week') {
    const monday = day - ((date.getDay() + 6) % 7);
    return { start: localAt(year, month, monday, false), end: localAt(year, month, monday + 6, true) };
  }
  if (granularity === 'month') {
    return { start: localAt(year, month, 1, false), end: localAt(year, month + 1, 0, true) };
  }
  return { start: localAt(year, month, day, false), end: localAt(year, month, day, true) };
}

/** The anchor moved by `steps` periods; a month step keeps the day or clamps it to the month's last. */
export function stepAnchor(anchor: string, granularity: Granularity, steps: number): string | null {
  const date = readAnchor(anchor);
  if (!date) return null;
  const [year, month, day] = [date.getFullYear(), date.getMonth(), date.getDate()];
  if (granularity === 'month') {
    const lastDay = new Date(2000, 0, 1, 12);
    lastDay.setFullYear(year, month + steps + 1, 0);
    const moved = new Date(2000, 0, 1, 12);
    moved.setFullYear(year, month + steps, Math.min(day, lastDay.getDate()));
    return anchorOf(moved);
  }
  const moved = new Date(2000, 0, 1, 12);
  moved.setFullYear(year, month, day + steps * (granularity === 'week' ? 7 : 1));
  return anchorOf(moved);
}

function formatter(locale: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  try {
    return new Intl.DateTimeFormat(locale, options);
  } catch {
    return new Intl.DateTimeFormat(undefined, options);
  }
}

/** The label under the header: the day with its weekday, or the period's first and last day. */
export function rangeLabel(anchor: string, granularity: Granularity, locale: string): string {
  const bounds = periodBounds(anchor, granularity);
  if (!bounds) return '';
  if (granularity === 'day') {
    return formatter(locale, { weekday: 'long', day: '2-digit', month: 'short', year: 'numeric' }).format(bounds.start);
  }
  const format = formatter(locale, { day: '2-digit', month: 'short', year: 'numeric' });
  return `${format.format(bounds.start)} - ${format.format(bounds.end)}`;
}
