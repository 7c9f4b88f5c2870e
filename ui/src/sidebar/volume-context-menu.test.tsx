import { fireEvent, render, screen } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { i18n } from '@/i18n';
import type { Volume } from '@/lib/types';
import { VolumeContextMenu } from './volume-context-menu';

const volume = { uuid: 'u', name: 'Archive', label: 'Backup', status: 'mounted' } as Volume;

function open(flags: { rescanning?: boolean; exporting?: boolean; deleting?: boolean }, optional = true) {
  const actions = { onOpen: vi.fn(), onRescan: vi.fn(), onEdit: vi.fn(), onDelete: vi.fn(), onExport: vi.fn(), onHide: vi.fn() };
  render(
    <VolumeContextMenu
      volume={volume}
      {...actions}
      onExport={optional ? actions.onExport : undefined}
      onHide={optional ? actions.onHide : undefined}
      {...flags}
    >
      <div>row</div>
    </VolumeContextMenu>,
  );
  fireEvent.contextMenu(screen.getByText('row'));
  const items = screen.getAllByRole('menuitem');
  return Object.fromEntries(items.map((item) => [item.textContent, item.hasAttribute('data-disabled')]));
}

describe('VolumeContextMenu', () => {
  beforeAll(() => i18n.changeLanguage('en'));

  it.each([
    ['idle', {}, { 'Open Explorer': false, Rescan: false, 'Export index (.velmor)': false, 'Edit volume': false, Hide: false, 'Remove from catalog': false }],
    ['rescanning', { rescanning: true }, { 'Open Explorer': false, 'Scanning...': true, 'Export index (.velmor)': true, 'Edit volume': false, Hide: true, 'Remove from catalog': true }],
    ['exporting', { exporting: true }, { 'Open Explorer': false, Rescan: false, 'Exporting...': true, 'Edit volume': false, Hide: true, 'Remove from catalog': true }],
    ['deleting', { deleting: true }, { 'Open Explorer': false, Rescan: true, 'Export index (.velmor)': true, 'Edit volume': true, Hide: true, 'Remove from catalog': true }],
  ])('%s', (_name, flags, expected) => {
    expect(open(flags)).toEqual(expected);
    expect(screen.getByText('Archive [Backup]')).toBeTruthy();
  });

  it('leaves out Export and Hide when the host gives no such action', () => {
    expect(Object.keys(open({}, false))).toEqual(['Open Explorer', 'Rescan', 'Edit volume', 'Remove from catalog']);
  });
});
