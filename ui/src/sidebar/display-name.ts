// A volume as the interface names it: its name, then its label in square brackets.
import type { Volume } from '@/lib/types';

export function volumeDisplayName(volume: Pick<Volume, 'name' | 'label'>): string {
  return volume.label && volume.label.trim() !== '' ? `${volume.name} [${volume.label}]` : volume.name;
}
