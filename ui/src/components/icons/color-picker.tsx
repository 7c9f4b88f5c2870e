// The colour field of the tag, smart-folder and volume forms: palette swatches, an optional
// "no colour" swatch, the system chooser and a hex text field that emits only whole colours.
import { useState } from 'react';
import { joinClassNames } from '@/lib/class-names';
import { colorPalette, EMPTY_CHOOSER_COLOR, isFullHexColor, normalizeHexColor } from '@/lib/colors';

export interface ColorPickerProps {
  value: string | null | undefined;
  /** Receives "" (only with allowClear) or "#" and six hex digits. */
  onChange: (color: string) => void;
  allowClear?: boolean;
  /** Accessible label of the whole group. */
  ariaLabel?: string;
  className?: string;
}

export function ColorPicker({ value, onChange, allowClear = false, ariaLabel, className }: ColorPickerProps) {
  const current = normalizeHexColor(value ?? '');
  const [pending, setPending] = useState<string | null>(null);
  const shown = current === '' ? EMPTY_CHOOSER_COLOR : current;
  const chooserValue = isFullHexColor(shown) ? shown.toLowerCase() : EMPTY_CHOOSER_COLOR;

  const emit = (color: string) => {
    setPending(null);
    onChange(color);
  };

  const onHexInput = (text: string) => {
    const next = text.trim();
    setPending(next);
    if (next === '') {
      if (allowClear) onChange('');
      return;
    }
    const normalized = normalizeHexColor(next);
    if (isFullHexColor(normalized)) onChange(normalized);
  };

  const swatchClass = (pressed: boolean) =>
    joinClassNames(
      'size-8 shrink-0 rounded-full border border-black/10 transition-transform duration-150 hover:scale-110 ' +
        'outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50 dark:border-white/15',
      pressed && 'shadow-md ring-2 ring-foreground/70 ring-offset-2 ring-offset-background',
    );

  return (
    <div role="group" aria-label={ariaLabel} data-slot="color-picker" className={joinClassNames('flex flex-col gap-3', className)}>
      <div className="flex flex-wrap gap-2">
        {colorPalette.map((swatch) => {
          const pressed = swatch.toLowerCase() === current.toLowerCase();
          return (
            <button
              key={swatch}
              type="button"
              aria-label={swatch}
              aria-pressed={pressed}
              data-swatch={swatch}
              className={swatchClass(pressed)}
              style={{ backgroundColor: swatch }}
              onClick={() => emit(swatch)}
            />
          );
        })}
        {allowClear && (
          <button
            type="button"
            aria-label="Remove color"
            aria-pressed={current === ''}
            data-swatch=""
            className={joinClassNames(
              swatchClass(current === ''),
              'flex items-center justify-center border-2 border-dashed border-muted-foreground/50 bg-transparent text-sm text-muted-foreground',
            )}
            onClick={() => emit('')}
          >
            —
          </button>
        )}
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <label className="ui-field flex h-9 cursor-pointer items-center gap-2 px-2 pr-3 text-sm">
          <span
            aria-hidden="true"
            data-slot="color-sample"
            className="size-6 shrink-0 rounded-full border border-black/10 dark:border-white/15"
            style={{ backgroundColor: shown }}
          />
          <input
            type="color"
            aria-label="Custom color"
            value={chooserValue}
            className="sr-only"
            onChange={(event) => emit(event.target.value)}
          />
          <span className="text-muted-foreground">Custom</span>
        </label>
        <input
          type="text"
          aria-label="Hex color"
          placeholder={allowClear ? '#hex or empty' : '#hex'}
          spellCheck={false}
          autoComplete="off"
          value={pending ?? current}
          className={
            'ui-field h-9 w-24 px-2 font-mono text-sm text-foreground outline-none placeholder:text-muted-foreground ' +
            'focus-visible:ring-[3px] focus-visible:ring-ring/50'
          }
          onChange={(event) => onHexInput(event.target.value)}
          onBlur={() => setPending(null)}
        />
      </div>
    </div>
  );
}
