// The grey entity pictures with their display-time tint, and a volume's picture. Any view
// may draw them; the tint colour is catalog text and only ever reaches a style value.
import type { CSSProperties } from 'react';
import { joinClassNames } from '@/lib/class-names';
import { tintPresetColor, tintPresets } from '@/lib/colors';
import { iconUrl, storageTypeIcon, volumeTintColor, type IconName } from '@/lib/storage-types';
import type { Volume } from '@/lib/types';

export interface TintedIconProps {
  name: IconName;
  /** A CSS colour; blanks count as none. */
  color?: string | null;
  /** A preset of the tint table, used when no colour is given. */
  overlayPreset?: string;
  /** Edge of the square box in px. */
  size?: number;
  /** Without a colour or preset, tint with the primary colour. */
  active?: boolean;
  className?: string;
}

/** The tint a TintedIcon draws with, or undefined for none. */
export function resolveTint({ color, overlayPreset, active }: Pick<TintedIconProps, 'color' | 'overlayPreset' | 'active'>) {
  const own = (color ?? '').trim();
  if (own !== '') return own;
  if (overlayPreset !== undefined) return tintPresetColor(overlayPreset);
  return active ? tintPresets.primary : undefined;
}

/** Style of the layer that colours only the picture's opaque pixels, keeping its light and shade. */
export function tintOverlay(imageUrl: string, color: string): CSSProperties {
  const mask = `url("${imageUrl}")`;
  return {
    position: 'absolute',
    inset: 0,
    pointerEvents: 'none',
    backgroundColor: color.trim(),
    mixBlendMode: 'color',
    opacity: 0.65,
    maskImage: mask,
    maskSize: 'contain',
    maskRepeat: 'no-repeat',
    maskPosition: 'center',
    WebkitMaskImage: mask,
    WebkitMaskSize: 'contain',
    WebkitMaskRepeat: 'no-repeat',
    WebkitMaskPosition: 'center',
  };
}

export function TintedIcon({ name, color, overlayPreset, size = 16, active = false, className }: TintedIconProps) {
  const url = iconUrl(name);
  const tint = resolveTint({ color, overlayPreset, active });
  return (
    <span
      data-slot="tinted-icon"
      data-icon={name}
      className={joinClassNames('relative inline-block shrink-0 overflow-hidden rounded-[2px] align-middle', className)}
      style={{ width: size, height: size }}
    >
      <img src={url} alt="" loading="eager" draggable={false} className="block size-full object-contain" />
      {tint !== undefined && <span data-slot="tint-overlay" aria-hidden="true" style={tintOverlay(url, tint)} />}
    </span>
  );
}

export interface VolumeIconProps {
  volume: Pick<Volume, 'storageType' | 'color' | 'status'>;
  size?: number;
  className?: string;
}

/** A volume's storage-type picture, always tinted: its colour, else green (mounted) or grey. */
export function VolumeIcon({ volume, size = 16, className }: VolumeIconProps) {
  return (
    <TintedIcon name={storageTypeIcon(volume.storageType)} color={volumeTintColor(volume)} size={size} className={className} />
  );
}
