// Colours of the catalog's things: the swatch palette, the fixed fallback colours, the
// named tint presets, the hex normaliser and the black-or-white text rule for coloured
// badges. Plain functions for any view, on the page's script thread.

/** The swatches offered wherever a colour is picked, in display order. */
export const colorPalette = [
  '#0d9488', '#0284c7', '#6366f1', '#7c3aed', '#c026d3', '#db2777', '#dc2626', '#ea580c',
  '#ca8a04', '#65a30d', '#059669', '#0f766e', '#1e40af', '#334155', '#475569',
] as const;

/** Colour of a new tag or smart folder, and of one edited without a colour. */
export const DEFAULT_ENTITY_COLOR = '#0f766e';
/** Dots, chips and icons of a tag that has no colour. */
export const UNCOLORED_TAG_COLOR = '#64748b';
/** A volume without a colour while it is mounted, and while it is not. */
export const MOUNTED_VOLUME_COLOR = 'rgb(16 185 129)';
export const UNMOUNTED_VOLUME_COLOR = 'rgb(113 113 122)';
/** What the native colour chooser shows while the field is empty (the first swatch). */
export const EMPTY_CHOOSER_COLOR = colorPalette[0];

export const tintPresets = {
  primary: 'hsl(var(--primary))',
  yellow: '#eab308',
  green: '#22c55e',
  blue: '#3b82f6',
  red: '#ef4444',
} as const;

export type TintPreset = keyof typeof tintPresets;

/** The preset's colour; undefined for a name outside the table. */
export function tintPresetColor(preset: string | undefined): string | undefined {
  return preset !== undefined && Object.hasOwn(tintPresets, preset) ? tintPresets[preset as TintPreset] : undefined;
}

const FULL_HEX = /^#[0-9a-f]{6}$/i;

/** True for "#" followed by exactly six hexadecimal digits. */
export function isFullHexColor(text: string): boolean {
  return FULL_HEX.test(text);
}

/** Trims; six bare hex digits get a leading "#"; anything else comes back as it is (trimmed). */
export function normalizeHexColor(text: string): string {
  const trimmed = text.trim();
  if (trimmed === '' || FULL_HEX.test(trimmed)) return trimmed;
  if (/^[0-9a-f]{6}$/i.test(trimmed)) return `#${trimmed}`;
  return trimmed;
}

/** "#abc", "abc", "#aabbcc" or "aabbcc" as [r, g, b]; null when not hexadecimal. */
export function parseHexColor(color: string): [number, number, number] | null {
  const hex = color.trim().replace(/^#/, '');
  if (!/^([0-9a-f]{3}|[0-9a-f]{6})$/i.test(hex)) return null;
  const full = hex.length === 3 ? [...hex].map((c) => c + c).join('') : hex;
  return [0, 2, 4].map((i) => parseInt(full.slice(i, i + 2), 16)) as [number, number, number];
}

const INTEGER = '\\s*(-?\\d+)\\s*';
const NUMBER = '\\s*(-?\\d+(?:\\.\\d+)?)\\s*';
const RGB = new RegExp(`^rgba?\\(${INTEGER},${INTEGER},${INTEGER}(?:,[^)]*)?\\)$`, 'i');
const HSL = new RegExp(`^hsla?\\(${NUMBER},${NUMBER}%,${NUMBER}%(?:,[^)]*)?\\)$`, 'i');

function clampChannel(value: number): number {
  return Math.min(255, Math.max(0, value));
}

function hslToRgb(hue: number, saturation: number, lightness: number): [number, number, number] {
  const s = Math.min(1, Math.max(0, saturation / 100));
  const l = Math.min(1, Math.max(0, lightness / 100));
  if (s === 0) {
    const grey = Math.round(l * 255);
    return [grey, grey, grey];
  }
  const h = (((hue % 360) + 360) % 360) / 360;
  const q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const p = 2 * l - q;
  const channel = (t0: number) => {
    const t = t0 < 0 ? t0 + 1 : t0 > 1 ? t0 - 1 : t0;
    if (t < 1 / 6) return p + (q - p) * 6 * t;
    if (t < 1 / 2) return q;
    if (t < 2 / 3) return p + (q - p) * (2 / 3 - t) * 6;
    return p;
  };
  return [channel(h + 1 / 3), channel(h), channel(h - 1 / 3)].map((c) => Math.round(c * 255)) as [number, number, number];
}

/** Red, green and blue (0..255) of a hex, comma-separated rgb()/rgba() or hsl()/hsla() text; null otherwise. */
export function readRgb(color: string): [number, number, number] | null {
  const text = color.trim();
  const hex = parseHexColor(text);
  if (hex) return hex;
  const rgb = RGB.exec(text);
  if (rgb) return [1, 2, 3].map((i) => clampChannel(Number(rgb[i]))) as [number, number, number];
  const hsl = HSL.exec(text);
  if (hsl) return hslToRgb(Number(hsl[1]), Number(hsl[2]), Number(hsl[3]));
  return null;
}

/** Relative luminance (0..1) of red, green and blue. */
export function relativeLuminance([r, g, b]: [number, number, number]): number {
  const linear = (c: number) => {
    const v = c / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

/** Text colour for a badge filled with the colour: black on light fills (and unreadable ones), else white. */
export function contrastTextColor(color: string): 'black' | 'white' {
  const rgb = readRgb(color);
  if (!rgb) return 'black';
  return relativeLuminance(rgb) > 0.4 ? 'black' : 'white';
}
