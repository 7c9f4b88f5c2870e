import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { applyLanguage } from '@/i18n';
import { resetBackendClientState } from '@/lib/backend';
import { installFakeBridge, removeBridge, type CommandHandler } from '@/test/fake-bridge';
import { useAppStore } from '@/stores/app-store';
import { useIndexPreferencesStore } from '@/stores/index-preferences-store';
import { ThemeProvider } from '@/theme/theme';
import type { Volume } from '@/lib/types';
import SettingsPage from './settings';
import { useBlockingOverlayStore } from '@/overlays/blocking-overlay-store';

const volume = (uuid: string, name: string, label: string | null = null) =>
  ({ uuid, name, label, status: 'mounted', color: null, storageType: 'usb' }) as Volume;

const STATS = { totalFileCount: 1234567, totalSizeBytes: 3 * 1024 ** 3, indexDataSizeBytes: 5 * 1024 ** 2, userVersion: 4 };

let events: string[] = [];
const EVENTS = ['velmor://volumes-changed', 'velmor://tags-changed', 'velmor://smart-folders-changed', 'velmor://sidebar-visibility-changed'];
const record = (event: Event) => events.push(event.type);

function handlerWith(overrides: Record<string, CommandHandler> = {}): CommandHandler {
  return (cmd, args) => {
    if (overrides[cmd]) return overrides[cmd](cmd, args);
    switch (cmd) {
      case 'list_volumes': return [volume('u2', 'Zeta'), volume('u1', 'Alpha', 'Work')];
      case 'list_smart_folders': return [{ id: 7, name: 'Raw', color: '#ff0000' }];
      case 'get_catalog_stats': return STATS;
      default: throw `no answer for ${cmd}`;
    }
  };
}

function renderPage() {
  return render(
    <MemoryRouter>
      <ThemeProvider>
        <SettingsPage />
      </ThemeProvider>
    </MemoryRouter>,
  );
}

beforeEach(() => {
  window.matchMedia = vi.fn().mockReturnValue({ matches: false, addEventListener() {}, removeEventListener() {} });
  useAppStore.setState({ language: 'en', showMenuBarIcon: true, showDockIcon: true, staleIndexReminderDays: 14 });
  useIndexPreferencesStore.setState({ hiddenUnindexedSignatures: [] });
  resetBackendClientState();
  applyLanguage('en');
  events = [];
  EVENTS.forEach((name) => window.addEventListener(name, record));
});

afterEach(() => {
  EVENTS.forEach((name) => window.removeEventListener(name, record));
  removeBridge();
});

describe('settings page', () => {
  it('shows the statistics line and the footer with the catalog version', async () => {
    installFakeBridge(handlerWith());
    const { container } = renderPage();
    const line = await waitFor(() => {
      const found = container.querySelector('[data-slot="catalog-stats"]');
      if (!found) throw new Error('not yet');
      return found as HTMLElement;
    });
    expect(line.textContent).toContain('1234567 files indexed');
    expect(line.textContent).toContain('3.0 GB indexed');
    expect(line.textContent).toContain('5.0 MB Velmor data on disk');
    const footer = container.querySelector('[data-slot="settings-footer"]')!;
    expect(footer.textContent).toBe('Velmor v0.1.7 · DB v4');
    expect(footer.querySelector('[title]')?.getAttribute('title')).toBe('Database migration version (V10=epoch, V11=folder_id)');
  });

  it('runs the reset behind the overlay, then reloads the statistics and tells the other views in order', async () => {
    const seen: string[] = [];
    const { invoke } = installFakeBridge(handlerWith({
      reset_catalog_data: () => {
        const overlay = useBlockingOverlayStore.getState();
        seen.push(`reset with overlay ${overlay.visible ? overlay.type : 'hidden'}: ${overlay.description}`);
        return { deletedVolumes: 2, deletedFiles: 12345, deletedFolders: 3, deletedTags: 1, deletedSmartFolders: 1 };
      },
    }));
    const success = vi.spyOn(toast, 'success');
    const { container } = renderPage();
    const reset = await screen.findByRole('button', { name: 'Reset data' });
    fireEvent.click(reset);
    const dialog = await screen.findByRole('alertdialog');
    expect(within(dialog).getByText('Delete all indexed data?')).toBeTruthy();
    invoke.mockClear();
    events = [];
    fireEvent.click(within(dialog).getByRole('button', { name: 'Reset data' }));
    await waitFor(() => expect(success).toHaveBeenCalledWith('Reset completed (2 volumes, 12,345 files removed).'));
    expect(seen).toEqual(['reset with overlay reset_catalog: Removing all indexed data…']);
    expect(invoke.mock.calls.map(([cmd]) => cmd)).toEqual(['reset_catalog_data', 'get_catalog_stats']);
    expect(events).toEqual(['velmor://volumes-changed', 'velmor://tags-changed', 'velmor://smart-folders-changed']);
    expect(useBlockingOverlayStore.getState().visible).toBe(false);
    fireEvent.mouseDown(container.querySelector('[data-tab="visibility"]')!);
    await screen.findByText('No disks');
  });

  it('exports to the chosen path with the extension and the UTC date in the proposal', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-01-01T00:30:00+01:00'));
    const save = vi.fn(async () => '/home/me/all');
    const { invoke } = installFakeBridge(handlerWith({
      export_all_indexes: () => ({ filePath: '/home/me/all.velmor', volumes: 2, files: 4321, folders: 9, tags: 1, smartFolders: 1 }),
    }), { dialog: { save, open: vi.fn() } });
    const success = vi.spyOn(toast, 'success');
    renderPage();
    fireEvent.click(await screen.findByRole('button', { name: 'Export all' }));
    await waitFor(() => expect(success).toHaveBeenCalledWith('Export completed (2 volumes, 4,321 files).'));
    vi.useRealTimers();
    expect(save).toHaveBeenCalledWith(expect.objectContaining({ defaultPath: 'velmor-all-2025-12-31.velmor' }));
    expect(invoke.mock.calls.filter(([cmd]) => cmd === 'export_all_indexes')).toEqual([
      ['export_all_indexes', { request: { filePath: '/home/me/all.velmor' } }],
    ]);
  });

  it.each<[string, unknown, string]>([
    ['a core message', 'Cannot write export file /x.velmor', 'Cannot write export file /x.velmor'],
    ['a blank message', '  ', 'Export failed'],
  ])('shows %s of a failed export and frees the buttons', async (_, failure, shown) => {
    installFakeBridge(handlerWith({ export_all_indexes: () => Promise.reject(failure) }), {
      dialog: { save: vi.fn(async () => '/x.velmor'), open: vi.fn() },
    });
    const error = vi.spyOn(toast, 'error');
    renderPage();
    const button = await screen.findByRole('button', { name: 'Export all' });
    fireEvent.click(button);
    await waitFor(() => expect(error).toHaveBeenCalledWith(shown));
    await waitFor(() => expect((button as HTMLButtonElement).disabled).toBe(false));
    expect(useBlockingOverlayStore.getState().visible).toBe(false);
  });

  it('does nothing when the save dialog is cancelled or no file is picked', async () => {
    const { invoke } = installFakeBridge(handlerWith(), { dialog: { save: vi.fn(async () => null), open: vi.fn(async () => []) } });
    renderPage();
    await screen.findByRole('button', { name: 'Export all' });
    await waitFor(() => expect(invoke.mock.calls.some(([cmd]) => cmd === 'get_catalog_stats')).toBe(true));
    invoke.mockClear();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Export all' }));
      fireEvent.click(screen.getByRole('button', { name: 'Import .velmor' }));
    });
    expect(invoke).not.toHaveBeenCalled();
    expect(useBlockingOverlayStore.getState().visible).toBe(false);
  });

  it('imports several files, reloads the volumes past the cache and tells the other views', async () => {
    const open = vi.fn(async () => ['/a.velmor', '/b.velmor']);
    const { invoke } = installFakeBridge(handlerWith({
      import_indexes: () => ({ filesProcessed: 2, importedVolumes: 1, updatedVolumes: 1, importedFiles: 9, importedFolders: 2, importedTags: 0, importedSmartFolders: 0 }),
    }), { dialog: { open, save: vi.fn() } });
    const success = vi.spyOn(toast, 'success');
    renderPage();
    await screen.findByRole('button', { name: 'Import .velmor' });
    await waitFor(() => expect(invoke.mock.calls.some(([cmd]) => cmd === 'get_catalog_stats')).toBe(true));
    invoke.mockClear();
    events = [];
    fireEvent.click(screen.getByRole('button', { name: 'Import .velmor' }));
    await waitFor(() => expect(success).toHaveBeenCalledWith('Import completed: 2 .velmor files, 1 new volumes, 1 updated.'));
    expect(open).toHaveBeenCalledWith(expect.objectContaining({ multiple: true }));
    expect(invoke.mock.calls[0]).toEqual(['import_indexes', { request: { filePaths: ['/a.velmor', '/b.velmor'] } }]);
    expect(invoke.mock.calls.map(([cmd]) => cmd).sort()).toEqual(['get_catalog_stats', 'import_indexes', 'list_smart_folders', 'list_volumes']);
    expect(events).toEqual(['velmor://volumes-changed', 'velmor://tags-changed', 'velmor://smart-folders-changed']);
  });

  it('never lets both the menu bar and the dock icon be off', async () => {
    installFakeBridge(handlerWith());
    const { container } = renderPage();
    const box = (id: string) => container.querySelector(`[data-switch="${id}"]`) as HTMLElement;
    await waitFor(() => expect(box('showDockIcon')).toBeTruthy());
    fireEvent.click(box('showDockIcon'));
    expect(useAppStore.getState()).toMatchObject({ showMenuBarIcon: true, showDockIcon: false });
    fireEvent.click(box('showMenuBarIcon'));
    expect(useAppStore.getState()).toMatchObject({ showMenuBarIcon: false, showDockIcon: true });
    fireEvent.click(box('showDockIcon'));
    expect(useAppStore.getState()).toMatchObject({ showMenuBarIcon: true, showDockIcon: false });
  });

  it('hands the threshold field to the store as typed and shows the stored value after leaving it', async () => {
    installFakeBridge(handlerWith());
    const { container } = renderPage();
    const field = await waitFor(() => container.querySelector('[data-field="stale-days"]') as HTMLInputElement);
    for (const [typed, stored] of [['500', 180], ['2.6', 3], ['', 1], ['0', 1], ['45', 45]] as const) {
      fireEvent.change(field, { target: { value: typed } });
      expect(useAppStore.getState().staleIndexReminderDays).toBe(stored);
    }
    fireEvent.change(field, { target: { value: '500' } });
    fireEvent.blur(field);
    expect(field.value).toBe('180');
  });

  it('resets the onboarding after confirming and the hidden disks list at once', async () => {
    installFakeBridge(handlerWith());
    useAppStore.setState({ onboardingCompleted: true });
    useIndexPreferencesStore.setState({ hiddenUnindexedSignatures: ['windows-serial:1|ext4|9'] });
    const success = vi.spyOn(toast, 'success');
    const { container } = renderPage();
    fireEvent.click(await screen.findByRole('button', { name: 'Reset onboarding' }));
    const dialog = await screen.findByRole('alertdialog');
    expect(within(dialog).getByText('The onboarding intro will be shown again immediately.')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Reset' }));
    expect(useAppStore.getState().onboardingCompleted).toBe(false);
    expect(success).toHaveBeenCalledWith('Onboarding reset');
    const resetHidden = container.querySelector('[data-action="reset-hidden-disks"]') as HTMLElement;
    fireEvent.click(resetHidden);
    expect(useIndexPreferencesStore.getState().hiddenUnindexedSignatures).toEqual([]);
    expect(success).toHaveBeenCalledWith('Reset hidden disks list');
    expect(container.querySelector('[data-action="reset-hidden-disks"]')).toBeNull();
  });

  it('outside the desktop shell leaves out the desktop rows but still writes the preferences', async () => {
    const { container } = renderPage();
    await screen.findByText('Hidden files');
    for (const row of ['updates', 'default-index-options']) expect(container.querySelector(`[data-row="${row}"]`)).toBeNull();
    expect(container.querySelector('[data-slot="catalog-stats"]')).toBeNull();
    expect(container.querySelector('[data-slot="settings-footer"]')!.textContent).toBe('Velmor v0.1.7');
    fireEvent.click(container.querySelector('[data-switch="hideGridSize"]')!);
    expect(useAppStore.getState().hideGridSize).toBe(true);
  });

  it('binds the visibility switches to the sidebar lists and dims a hidden section', async () => {
    installFakeBridge(handlerWith());
    localStorage.setItem('velmor.sidebar.hidden.smart-groups', JSON.stringify(['audio']));
    const { container } = renderPage();
    const tab = container.querySelector('[data-tab="visibility"]')!;
    fireEvent.mouseDown(tab);
    fireEvent.click(tab);
    await screen.findByText('Alpha [Work]');
    const names = [...container.querySelectorAll('[data-section="disks"] [data-entry] .truncate')].map((node) => node.textContent);
    expect(names).toEqual(['Alpha [Work]', 'Zeta']);
    const toggle = (name: string) => container.querySelector(`[data-visibility="${name}"]`) as HTMLElement;
    expect(toggle('smartGroups:audio').getAttribute('aria-label')).toBe('Show');
    events = [];
    fireEvent.click(toggle('volumes:u2'));
    expect(JSON.parse(localStorage.getItem('velmor.sidebar.hidden.volumes')!)).toEqual(['u2']);
    expect(toggle('volumes:u2').getAttribute('aria-label')).toBe('Show');
    fireEvent.click(toggle('smartGroups:audio'));
    expect(JSON.parse(localStorage.getItem('velmor.sidebar.hidden.smart-groups')!)).toEqual([]);
    fireEvent.click(toggle('section:analytics'));
    expect(JSON.parse(localStorage.getItem('velmor.sidebar.hidden.sections')!)).toEqual(['analytics']);
    const analytics = container.querySelector('[data-section="analytics"]')!;
    expect(analytics.className).toContain('opacity-20');
    expect(toggle('section:analytics').getAttribute('aria-label')).toBe('Show');
    fireEvent.click(toggle('staticItems:diskMap'));
    expect(JSON.parse(localStorage.getItem('velmor.sidebar.hidden.static-items')!)).toEqual(['diskMap']);
    expect(events).toEqual(Array(4).fill('velmor://sidebar-visibility-changed'));
    localStorage.setItem('velmor.sidebar.hidden.volumes', '[]');
    act(() => void window.dispatchEvent(new Event('velmor://sidebar-visibility-changed')));
    expect(toggle('volumes:u2').getAttribute('aria-label')).toBe('Hide');
  });
});
