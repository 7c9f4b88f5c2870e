import { describe, expect, it } from 'vitest';
import { colorPalette, contrastTextColor, normalizeHexColor, readRgb, tintPresetColor } from './colors';

describe('normalizeHexColor', () => {
  it.each([
    ['', ''],
    ['   ', ''],
    ['#0f766e', '#0f766e'],
    [' #0F766E ', '#0F766E'],
    ['0F766E', '#0F766E'],
    ['0f766e ', '#0f766e'],
    ['#0f76', '#0f76'],
    ['0f76', '0f76'],
    ['#0f766e00', '#0f766e00'],
    ['red', 'red'],
    ['zzzzzz', 'zzzzzz'],
  ])('%j -> %j', (input, output) => {
    expect(normalizeHexColor(input)).toBe(output);
  });
});

describe('contrastTextColor', () => {
  it.each([
    ['#eab308', 'black'],
    ['#fff', 'black'],
    ['fff', 'black'],
    ['#0f766e', 'white'],
    ['#334155', 'white'],
    ['#000', 'white'],
    ['rgb(255, 255, 255)', 'black'],
    ['rgba(0,0,0,0.5)', 'white'],
    ['hsl(0, 0%, 100%)', 'black'],
    ['hsl(220, 60%, 20%)', 'white'],
    ['hsla(48, 96%, 53%, 1)', 'black'],
    // Blank-separated and named colours cannot be read: black.
    ['rgb(16 185 129)', 'black'],
    ['tomato', 'black'],
    ['', 'black'],
  ])('%j -> %s', (color, text) => {
    expect(contrastTextColor(color)).toBe(text);
  });

  it('reads hsl with the standard conversion', () => {
    expect(readRgb('hsl(0, 0%, 50%)')).toEqual([128, 128, 128]);
    expect(readRgb('hsl(120, 100%, 25%)')).toEqual([0, 128, 0]);
    expect(readRgb('hsl(240, 100%, 50%)')).toEqual([0, 0, 255]);
  });
});

describe('palette and presets', () => {
  it('offers 15 distinct lower-case swatches starting with the teal one', () => {
    expect(colorPalette).toHaveLength(15);
    expect(new Set(colorPalette).size).toBe(15);
    expect(colorPalette[0]).toBe('#0d9488');
    for (const swatch of colorPalette) expect(swatch).toMatch(/^#[0-9a-f]{6}$/);
  });

  it.each([
    ['yellow', '#eab308'],
    ['primary', 'hsl(var(--primary))'],
    ['purple', undefined],
    ['toString', undefined],
  ])('preset %s -> %s', (preset, color) => {
    expect(tintPresetColor(preset)).toBe(color);
  });
});
