// Display rules of files and folders in the item views and the inspector: the extension badge,
// the grid title, the fallback picture, which files get a thumbnail, and the date texts.
// Pure functions; any view may call them.

/** Extensions that get an image thumbnail in the item views. */
export const THUMBNAIL_EXTENSIONS: readonly string[] = [
  'jpg', 'jpeg', 'png', 'gif', 'webp', 'svg', 'bmp', 'tif', 'tiff', 'avif', 'heic', 'heif',
];
const ARCHIVE_EXTENSIONS: readonly string[] = ['zip', 'rar', '7z', 'tar', 'gz', 'bz2', 'xz'];

/** Lower-cased text after the last "."; empty without one or when the "." ends the name. */
export function fileExtension(fileName: string): string {
  const name = fileName.trim();
  const dot = name.lastIndexOf('.');
  if (dot < 0 || dot === name.length - 1) return '';
  return name.slice(dot + 1).toLowerCase();
}

/** A file's title in a grid: the name without its last extension, unless the "." starts or ends it. */
export function fileBaseName(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  if (dot <= 0 || dot === fileName.length - 1) return fileName;
  return fileName.slice(0, dot);
}

/** Extension after the last "." of an untrimmed name, for the picture rules. */
function pictureExtension(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot < 0 ? '' : fileName.slice(dot + 1).toLowerCase();
}

export type FallbackIcon = 'folder' | 'image' | 'zip' | 'file';

export function fallbackIcon(kind: 'file' | 'folder', fileName: string): FallbackIcon {
  if (kind === 'folder') return 'folder';
  const extension = pictureExtension(fileName);
  if (THUMBNAIL_EXTENSIONS.includes(extension)) return 'image';
  if (ARCHIVE_EXTENSIONS.includes(extension)) return 'zip';
  return 'file';
}

export function wantsThumbnail(kind: 'file' | 'folder', fileName: string, previewPath: string | undefined, allowPreview: boolean) {
  return kind === 'file' && allowPreview && !!previewPath && THUMBNAIL_EXTENSIONS.includes(pictureExtension(fileName));
}

const NO_DATE = '—';

/**
 * A number is Unix seconds, a text is parsed as a date; no value gives "—" and a text that does
 * not parse comes back unchanged. With `withTime` the hour and minute follow the date.
 */
export function formatItemDate(value: number | string | null | undefined, locale?: string, withTime = false): string {
  if (value === null || value === undefined || value === '') return NO_DATE;
  const date = typeof value === 'number' ? new Date(value * 1000) : new Date(value);
  if (Number.isNaN(date.getTime())) return String(value);
  return dateFormat(locale, withTime).format(date);
}

// Building a formatter costs far more than formatting with one, and lists format thousands of
// dates: one formatter per locale and shape.
const dateFormats = new Map<string, Intl.DateTimeFormat>();

function dateFormat(locale: string | undefined, withTime: boolean): Intl.DateTimeFormat {
  const key = `${locale ?? ''}\u0001${withTime ? 1 : 0}`;
  let format = dateFormats.get(key);
  if (!format) {
    const options: Intl.DateTimeFormatOptions = { day: '2-digit', month: 'short', year: 'numeric' };
    if (withTime) Object.assign(options, { hour: '2-digit', minute: '2-digit' });
    try {
      format = new Intl.DateTimeFormat(locale, options);
    } catch {
      format = new Intl.DateTimeFormat(undefined, options);
    }
    dateFormats.set(key, format);
  }
  return format;
}
