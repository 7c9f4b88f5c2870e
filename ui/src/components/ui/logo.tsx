import type { CSSProperties } from 'react';
import { useId } from 'react';
import { joinClassNames } from '@/lib/class-names';
import { LOGO_SHAPES, LOGO_VIEW_BOX } from './logo-shapes';

export type LogoForm = 'color' | 'inherit' | 'spinning';

export interface LogoProps {
  form?: LogoForm;
  size?: number;
  speed?: 'slow' | 'fast';
  /** Spinning form only: the light gradient, or the current text colour. */
  tone?: 'gradient' | 'current';
  /** Spinning form only: turn for as long as shown, or one round that ends at rest. */
  spin?: 'endless' | 'once';
  className?: string;
}

export function Logo({ form = 'color', size = 24, speed = 'slow', tone = 'gradient', spin = 'endless', className }: LogoProps) {
  const gradientId = useId();
  const box: CSSProperties = { width: size, height: size };
  if (form === 'color') {
    return <img data-slot="logo" src="/logo.svg" alt="Velmor" width={size} height={size} className={className} draggable={false} />;
  }
  if (form === 'inherit') {
    const mask = 'url(/logo.svg) center / contain no-repeat';
    return (
      <span
        data-slot="logo"
        role="img"
        aria-label="Velmor"
        className={joinClassNames('inline-block bg-current', className)}
        style={{ ...box, mask, WebkitMask: mask }}
      />
    );
  }
  const fill = tone === 'gradient' ? `url(#${gradientId})` : 'currentColor';
  return (
    <svg
      data-slot="logo"
      viewBox={LOGO_VIEW_BOX}
      style={box}
      className={joinClassNames(spin === 'once' && 'logo-spin-once', className)}
      aria-hidden="true"
    >
      {tone === 'gradient' && (
        <defs>
          <linearGradient id={gradientId} x1="0" y1="0" x2="1" y2="1">
            <stop offset="0" stopColor="#dcf3fa" />
            <stop offset="1" stopColor="#a8abb8" />
          </linearGradient>
        </defs>
      )}
      {LOGO_SHAPES.map((d, index) => (
        <path key={d} d={d} fill={fill} className={`logo-spin-shape-${index + 1}-${speed}`} />
      ))}
    </svg>
  );
}

/** Busy mark: the fast-spinning logo. */
export function Spinner({ size = 16, className }: { size?: number; className?: string }) {
  return (
    <span data-slot="spinner" role="status" aria-label="Loading" className={joinClassNames('inline-flex', className)}>
      <Logo form="spinning" speed="fast" tone="current" size={size} />
    </span>
  );
}
