import { describe, expect, it } from 'vitest';
import type { Volume } from '@/lib/types';
import { volumeSettingsForm, volumeSettingsRequest, type VolumeSettingsForm } from './volume-settings-dialog';

const form = (changes: Partial<VolumeSettingsForm>): VolumeSettingsForm => ({
  label: 'Archive', storageType: 'ssd', color: '#dc2626', note: 'n', storeSize: true, storeModified: true, storeCreated: true,
  ...changes,
});

describe('the volume settings form', () => {
  it('opens a bare record with empty texts and every index flag on', () => {
    const bare = { uuid: 'v', label: null, storageType: null, color: null, note: null } as unknown as Volume;
    expect(volumeSettingsForm(bare)).toEqual({
      label: '', storageType: '', color: '', note: '', storeSize: true, storeModified: true, storeCreated: true,
    });
  });

  it.each<[string, Partial<VolumeSettingsForm>, Record<string, unknown>]>([
    ['blanks become null', { label: '   ', color: ' ', storageType: '' }, { label: null, color: null, storageType: null }],
    ['texts are trimmed, the note is not', { label: ' A ', color: ' #0f766e ', storageType: ' usb ', note: '  x\n' },
      { label: 'A', color: '#0f766e', storageType: 'usb', note: '  x\n' }],
    ['flags go as set', { storeSize: false, storeCreated: false }, { storeSize: false, storeModified: true, storeCreated: false }],
  ])('%s', (_name, changes, expected) => {
    expect(volumeSettingsRequest('vol-1', form(changes))).toMatchObject({ volumeUuid: 'vol-1', ...expected });
  });
});
