import type { CSSProperties } from 'react';
import type { Icon, IconWeight } from '@phosphor-icons/react';
import { joinClassNames } from '@/lib/class-names';
import { parseHexColor } from '@/lib/colors';

export { parseHexColor };

const DEFAULT_SIZE = 16;

/** Pixel size: explicit, else 4 px per unit of a "size-N", "h-N" or "w-N" class, else 16. */
export function iconSizeFromClass(className: string | undefined, explicit?: number): number {
  if (typeof explicit === 'number' && explicit > 0) return explicit;
  const match = /(?:^|\s)(?:size|h|w)-(\d+(?:\.\d+)?)(?:\s|$)/.exec(className ?? '');
  return match ? Number(match[1]) * 4 : DEFAULT_SIZE;
}

function scaleColor([r, g, b]: [number, number, number], factors: [number, number, number]): string {
  const channel = (value: number, factor: number) => Math.min(255, Math.max(0, Math.round(value * factor)));
  return `rgb(${channel(r, factors[0])}, ${channel(g, factors[1])}, ${channel(b, factors[2])})`;
}

/** The two tones of a tinted icon: a lighter base and a darker overlay. */
export function iconTones(color: string): { base: string; overlay: string } {
  const rgb = parseHexColor(color);
  if (!rgb) return { base: color, overlay: color };
  return { base: scaleColor(rgb, [1.04, 1.01, 0.98]), overlay: scaleColor(rgb, [0.76, 0.84, 0.98]) };
}

const OVERLAY_MASK =
  'linear-gradient(120deg, transparent 8%, rgba(0,0,0,.08) 24%, rgba(0,0,0,.9) 72%, #000 100%)';

export interface AppIconProps {
  icon: Icon;
  size?: number;
  className?: string;
  color?: string;
  weight?: IconWeight;
  active?: boolean;
  filled?: boolean;
  /** Press feedback scales only, without the small turn. */
  noTurn?: boolean;
  /** Points the arrow the other way. */
  flipped?: boolean;
  label?: string;
}

export function AppIcon({
  icon: IconShape, size, className, color, weight = 'duotone', active, filled, noTurn, flipped, label,
}: AppIconProps) {
  const pixels = iconSizeFromClass(className, size);
  const shownWeight: IconWeight = active || filled ? 'fill' : weight;
  const wrapperStyle: CSSProperties = {
    width: pixels, height: pixels, top: -1, transform: flipped ? 'rotate(180deg)' : undefined,
  };
  const classes = joinClassNames(
    'relative inline-flex shrink-0 items-center justify-center app-icon-press',
    noTurn && 'app-icon-press-no-turn',
    className,
  );
  const a11y = label ? { role: 'img', 'aria-label': label } : { 'aria-hidden': true };
  if (!color) {
    return (
      <span data-slot="app-icon" className={classes} style={wrapperStyle} {...a11y}>
        <IconShape size={pixels} weight={shownWeight} color="currentColor" />
      </span>
    );
  }
  const tones = iconTones(color);
  return (
    <span data-slot="app-icon" className={classes} style={wrapperStyle} {...a11y}>
      <IconShape size={pixels} weight={shownWeight} color={tones.base} />
      <span
        className="absolute inset-0 inline-flex items-center justify-center"
        style={{ opacity: 0.96, maskImage: OVERLAY_MASK, WebkitMaskImage: OVERLAY_MASK }}
      >
        <IconShape size={pixels} weight={shownWeight} color={tones.overlay} />
      </span>
    </span>
  );
}
