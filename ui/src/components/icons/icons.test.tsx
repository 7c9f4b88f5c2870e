import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { ColorPicker } from './color-picker';
import { resolveTint, TintedIcon, tintOverlay, VolumeIcon } from './tinted-icon';

function overlayOf(container: HTMLElement) {
  return container.querySelector('[data-slot="tint-overlay"]');
}

describe('TintedIcon', () => {
  it.each([
    [{ color: '#dc2626' }, '#dc2626'],
    [{ color: '   ', overlayPreset: 'yellow' }, '#eab308'],
    [{ color: ' #0284c7 ', overlayPreset: 'yellow', active: true }, '#0284c7'],
    [{ overlayPreset: 'nope', active: true }, undefined],
    [{ active: true }, 'hsl(var(--primary))'],
    [{ active: false }, undefined],
    [{}, undefined],
  ])('%j tints with %s', (options, tint) => {
    expect(resolveTint(options)).toBe(tint);
  });

  it('draws the decorative picture and an overlay only when tinted', () => {
    const plain = render(<TintedIcon name="folder" size={44} />);
    const image = plain.container.querySelector('img')!;
    expect(image.getAttribute('src')).toBe('/icons/folder.png');
    expect(image.getAttribute('alt')).toBe('');
    expect(image.getAttribute('loading')).toBe('eager');
    expect((plain.container.firstChild as HTMLElement).style.width).toBe('44px');
    expect(overlayOf(plain.container)).toBeNull();
    plain.unmount();

    const tinted = render(<TintedIcon name="tag" color="  " overlayPreset="yellow" />);
    const overlay = overlayOf(tinted.container) as HTMLElement;
    expect(overlay.getAttribute('aria-hidden')).toBe('true');
    expect((tinted.container.firstChild as HTMLElement).style.height).toBe('16px');
  });

  it('masks the tint layer with the picture itself', () => {
    const style = tintOverlay('/icons/hdd.png', ' #dc2626 ');
    expect(style).toMatchObject({
      backgroundColor: '#dc2626', mixBlendMode: 'color', opacity: 0.65, pointerEvents: 'none',
      maskImage: 'url("/icons/hdd.png")', maskSize: 'contain', maskRepeat: 'no-repeat', maskPosition: 'center',
      WebkitMaskImage: 'url("/icons/hdd.png")', WebkitMaskSize: 'contain',
    });
  });
});

describe('VolumeIcon', () => {
  it.each([
    [{ storageType: 'NETWORK', color: null, status: 'mounted' }, 'cloud'],
    [{ storageType: 'tape', color: null, status: 'mounted' }, 'hdd'],
    [{ storageType: null, color: '#dc2626', status: 'unmounted' }, 'hdd'],
  ])('%j shows the %s picture, always tinted', (volume, icon) => {
    const { container } = render(<VolumeIcon volume={volume} size={56} />);
    expect(container.querySelector('img')!.getAttribute('src')).toBe(`/icons/${icon}.png`);
    expect(overlayOf(container)).not.toBeNull();
  });
});

function Harness({ initial = '', allowClear = false, onChange }: { initial?: string; allowClear?: boolean; onChange: (c: string) => void }) {
  const [value, setValue] = useState(initial);
  return (
    <ColorPicker
      value={value}
      allowClear={allowClear}
      ariaLabel="Tag color"
      onChange={(color) => {
        onChange(color);
        setValue(color);
      }}
    />
  );
}

describe('ColorPicker', () => {
  it('emits swatches and marks the current one pressed regardless of case', () => {
    const onChange = vi.fn();
    render(<Harness initial="#0F766E" onChange={onChange} />);
    expect(screen.getByRole('group', { name: 'Tag color' })).toBeTruthy();
    expect(screen.getAllByRole('button')).toHaveLength(15);
    expect(screen.getByRole('button', { name: '#0f766e' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(screen.getByRole('button', { name: '#dc2626' }));
    expect(onChange).toHaveBeenLastCalledWith('#dc2626');
    expect(screen.getByRole('button', { name: '#dc2626' }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.queryByRole('button', { name: 'Remove color' })).toBeNull();
    expect(screen.getByLabelText('Hex color').getAttribute('placeholder')).toBe('#hex');
  });

  it('offers the clear swatch only when allowed, pressed while empty', () => {
    const onChange = vi.fn();
    render(<Harness initial="#dc2626" allowClear onChange={onChange} />);
    const clear = screen.getByRole('button', { name: 'Remove color' });
    expect(clear.getAttribute('aria-pressed')).toBe('false');
    fireEvent.click(clear);
    expect(onChange).toHaveBeenLastCalledWith('');
    expect(clear.getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByLabelText('Hex color').getAttribute('placeholder')).toBe('#hex or empty');
    // The chooser and its sample show the first swatch while the field is empty.
    expect((screen.getByLabelText('Custom color') as HTMLInputElement).value).toBe('#0d9488');
  });

  it.each([
    // typed text, clearing allowed, what is emitted (undefined: nothing)
    ['0F766E', false, '#0F766E'],
    ['#abcdef', false, '#abcdef'],
    [' 123456 ', false, '#123456'],
    ['0f76', false, undefined],
    ['#12345g', false, undefined],
    ['', false, undefined],
    ['', true, ''],
  ])('hex field %j (clear %s) emits %j', (typed, allowClear, emitted) => {
    const onChange = vi.fn();
    render(<Harness initial="#dc2626" allowClear={allowClear} onChange={onChange} />);
    const field = screen.getByLabelText('Hex color') as HTMLInputElement;
    fireEvent.change(field, { target: { value: typed } });
    if (emitted === undefined) expect(onChange).not.toHaveBeenCalled();
    else expect(onChange).toHaveBeenCalledWith(emitted);
  });

  it('keeps a partial hex text while typing and drops it on leaving the field', () => {
    const onChange = vi.fn();
    render(<Harness initial="#dc2626" onChange={onChange} />);
    const field = screen.getByLabelText('Hex color') as HTMLInputElement;
    fireEvent.change(field, { target: { value: '0f76' } });
    expect(field.value).toBe('0f76');
    expect(screen.getByRole('button', { name: '#dc2626' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.blur(field);
    expect(field.value).toBe('#dc2626');
    fireEvent.change(field, { target: { value: '0F766E' } });
    expect(screen.getByRole('button', { name: '#0f766e' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.change(screen.getByLabelText('Custom color'), { target: { value: '#112233' } });
    expect(onChange).toHaveBeenLastCalledWith('#112233');
    expect(field.value).toBe('#112233');
  });
});
