import { act, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '@/i18n';
import { EVENT_VOLUMES_CHANGED, resetBackendClientState } from '@/lib/backend';
import type { ConnectedVolume } from '@/lib/types';
import { useIndexPreferencesStore } from '@/stores/index-preferences-store';
import { installFakeBridge, removeBridge } from '@/test/fake-bridge';
import { addAndIndexVolume, isOpticalMedia } from './add-and-index-volume';
import { BlockingOverlay, OVERLAY_FADE_MS } from './blocking-overlay';
import { createBlockingOverlayStore, useBlockingOverlayStore } from './blocking-overlay-store';
import { progressOfPayload, scanStatsLine } from './scan-progress';

beforeEach(() => {
  void i18n.changeLanguage('en');
  resetBackendClientState();
});
afterEach(() => removeBridge());

const disk = (over: Partial<ConnectedVolume> = {}): ConnectedVolume => ({
  signature: 's1', name: 'Travel', filesystem: 'ext4', mountPoint: '/media/travel', deviceTotalSpace: 1, deviceAvailableSpace: 1,
  ...over,
});

describe('isOpticalMedia', () => {
  it.each([
    [{}, false],
    [{ filesystem: 'UDF' }, true],
    [{ filesystem: 'udf2.60' }, true],
    [{ filesystem: 'ISO9660' }, true],
    [{ filesystem: 'cd9660' }, true],
    [{ filesystem: 'CDFS' }, true],
    [{ filesystem: 'exfat' }, false],
    [{ name: 'Installer.ISO' }, true],
    [{ name: 'backup.dmg' }, true],
    [{ name: 'iso' }, false],
    [{ mountPoint: '/media/disk.dmg' }, true],
    [{ mountPoint: '/media/disk.iso/' }, false],
  ])('%o → %s', (over, optical) => {
    expect(isOpticalMedia(disk(over))).toBe(optical);
  });
});

describe('scan progress lines', () => {
  it.each([
    [{ estimatedProgress: 37.5 }, 37.5], [{}, 0], [{ estimatedProgress: null }, 0], [{ estimatedProgress: 'x' }, null],
    [{ estimatedProgress: Number.NaN }, null], [{ estimatedProgress: 100 }, 100],
  ])('%o sets the bar to %s', (payload, value) => {
    expect(progressOfPayload(payload as never)).toBe(value);
  });

  it('reads "1200 files · 3.3 MB"', () => {
    expect(scanStatsLine({ scannedFiles: 1200, scannedBytes: 3_500_000 })).toBe('1200 files · 3.3 MB');
  });
});

describe('BlockingOverlayStore', () => {
  it('shows the newest running operation and hides only when every one has ended', () => {
    const store = createBlockingOverlayStore();
    const first = store.getState().showOverlay({ type: 'scan', label: 'A', description: 'd', progress: 0 });
    store.getState().updateProgress(first, 40);
    const second = store.getState().showOverlay({ type: 'export', label: '', description: 'e' });
    expect(store.getState()).toMatchObject({ visible: true, type: 'export', progress: null, stats: null });
    store.getState().updateProgress(first, 60);
    expect(store.getState().progress).toBeNull();
    store.getState().hideOverlay(first);
    expect(store.getState()).toMatchObject({ visible: true, type: 'export' });
    store.getState().hideOverlay(first);
    store.getState().updateStats(first, 'late');
    expect(store.getState()).toMatchObject({ visible: true, type: 'export', stats: null });
    store.getState().hideOverlay(second);
    expect(store.getState()).toMatchObject({ visible: false, type: null, label: '', progress: null, description: '', stats: null });
  });

  it('brings back the earlier operation, with its own progress, when the later one ends first', () => {
    const store = createBlockingOverlayStore();
    const first = store.getState().showOverlay({ type: 'scan', label: 'A', description: 'd', progress: 0 });
    const second = store.getState().showOverlay({ type: 'optimize', label: '', description: 'o' });
    store.getState().updateProgress(first, 55);
    store.getState().updateStats(first, '3 files · 12 B');
    store.getState().hideOverlay(second);
    expect(store.getState()).toMatchObject({ visible: true, type: 'scan', label: 'A', progress: 55, stats: '3 files · 12 B' });
    store.getState().hideOverlay(first);
    const third = store.getState().showOverlay({ type: 'import', label: '', description: 'i' });
    expect(store.getState()).toMatchObject({ visible: true, progress: null, stats: null });
    store.getState().hideOverlay(third);
  });
});

describe('BlockingOverlay', () => {
  it.each([
    ['scan', 'Travel', 'Indexing: Travel'],
    ['delete_volume', 'Travel', 'Removing volume: Travel'],
    ['reset_catalog', '', 'Resetting catalog'],
    ['export', '', 'Exporting'],
    ['import', '', 'Importing'],
    ['optimize', '', 'Optimizing database'],
    ['mystery', 'X', ': X'],
  ])('type %s with label %j reads %j', (type, label, title) => {
    render(<BlockingOverlay />);
    let token = 0;
    act(() => {
      token = useBlockingOverlayStore.getState().showOverlay({ type: type as never, label, description: 'Working…' });
    });
    expect(screen.getByRole('alertdialog').getAttribute('aria-busy')).toBe('true');
    expect(document.getElementById('blocking-overlay-title')?.textContent).toBe(title);
    expect(screen.getByRole('progressbar').getAttribute('data-state')).toBe('indeterminate');
    act(() => useBlockingOverlayStore.getState().hideOverlay(token));
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it.each([
    [150, '100'], [-3, '0'], [37.5, '37.5'], [Number.NaN, null],
  ])('a progress of %d shows %s on the bar', (value, shown) => {
    render(<BlockingOverlay />);
    let token = 0;
    act(() => {
      token = useBlockingOverlayStore.getState().showOverlay({ type: 'scan', label: 'A', description: 'd', progress: 0 });
      useBlockingOverlayStore.getState().updateProgress(token, value);
    });
    expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBe(shown);
    act(() => useBlockingOverlayStore.getState().hideOverlay(token));
  });
});

describe('BlockingOverlay fading out', () => {
  afterEach(() => vi.useRealTimers());

  it('fades out without blocking once its operation ends, and a new operation replaces the fading copy', () => {
    vi.useFakeTimers();
    render(<BlockingOverlay />);
    const store = useBlockingOverlayStore.getState();
    let token = 0;
    act(() => void (token = store.showOverlay({ type: 'scan', label: 'Travel', description: 'Working…' })));
    expect(screen.getByRole('alertdialog').className).toContain('velmor-fade-in');
    act(() => store.hideOverlay(token));
    const leaving = document.querySelector<HTMLElement>('[data-slot="blocking-overlay-leaving"]');
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(leaving?.className).toContain('velmor-fade-out');
    expect(leaving?.className).toContain('pointer-events-none');
    expect(leaving?.textContent).toContain('Indexing: Travel');
    expect(document.getElementById('blocking-overlay-title')).toBeNull();
    act(() => void vi.advanceTimersByTime(OVERLAY_FADE_MS));
    expect(document.querySelector('[data-slot="blocking-overlay-leaving"]')).toBeNull();

    act(() => void (token = store.showOverlay({ type: 'export', label: '', description: 'Working…' })));
    act(() => store.hideOverlay(token));
    act(() => void (token = store.showOverlay({ type: 'scan', label: 'B', description: 'Working…' })));
    expect(document.querySelector('[data-slot="blocking-overlay-leaving"]')).toBeNull();
    expect(document.getElementById('blocking-overlay-title')?.textContent).toBe('Indexing: B');
    act(() => store.hideOverlay(token));
  });
});

interface Gate { resolve(): void; promise: Promise<void> }
const gate = (): Gate => {
  let resolve!: () => void;
  const promise = new Promise<void>((r) => (resolve = r));
  return { resolve, promise };
};
const volumeOf = (uuid: string, name: string) => ({ volume: { uuid, name }, alreadyIndexed: false });

describe('addAndIndexVolume', () => {
  it('adds with the default options, shows the overlay, follows only its volume and tells the views', async () => {
    useIndexPreferencesStore.getState().setDefaultIndexOptions({ storeCreated: false });
    const scan = gate();
    const steps: string[] = [];
    const fake = installFakeBridge(async (cmd) => {
      steps.push(`${cmd} overlay=${useBlockingOverlayStore.getState().visible}`);
      if (cmd === 'add_volume') return volumeOf('u1', 'Travel');
      if (cmd === 'scan_volume') {
        await scan.promise;
        return { volumeUuid: 'u1' };
      }
      return null;
    });
    let changes = 0;
    window.addEventListener(EVENT_VOLUMES_CHANGED, () => changes++);
    render(<BlockingOverlay />);
    const running = addAndIndexVolume(disk());
    await waitFor(() => expect(steps.length).toBe(2));
    expect(steps).toEqual(['add_volume overlay=false', 'scan_volume overlay=true']);
    expect(fake.invoke.mock.calls.map(([cmd, args]) => [cmd, args])).toEqual([
      ['add_volume', { request: { rootPath: '/media/travel', storeSize: true, storeModified: true, storeCreated: false } }],
      ['scan_volume', { request: { volumeUuid: 'u1' } }],
    ]);
    expect(document.getElementById('blocking-overlay-title')?.textContent).toBe('Indexing: Travel');
    expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBe('0');
    act(() => {
      fake.emit('scan://progress', { volumeUuid: 'other', estimatedProgress: 80, scannedFiles: 1, scannedBytes: 1 });
      fake.emit('scan://progress', { volumeUuid: 'u1', estimatedProgress: 37.5, scannedFiles: 1200, scannedBytes: 3_500_000 });
    });
    expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBe('37.5');
    expect(screen.getByText('1200 files · 3.3 MB')).toBeTruthy();
    expect(changes).toBe(0);
    scan.resolve();
    await act(async () => expect(await running).toBe(true));
    expect(changes).toBe(1);
    expect(screen.queryByRole('alertdialog')).toBeNull();
    // The subscription is gone: a late event changes nothing.
    act(() => fake.emit('scan://progress', { volumeUuid: 'u1', estimatedProgress: 50, scannedFiles: 2, scannedBytes: 2 }));
    expect(useBlockingOverlayStore.getState().visible).toBe(false);
  });

  it.each([
    ['add_volume', false],
    ['scan_volume', true],
  ])('a failed %s answers false and leaves no overlay', async (failing) => {
    installFakeBridge((cmd) => {
      if (cmd === failing) throw 'Path not found: /media/travel';
      if (cmd === 'add_volume') return volumeOf('u1', 'Travel');
      return null;
    });
    let changes = 0;
    window.addEventListener(EVENT_VOLUMES_CHANGED, () => changes++);
    expect(await addAndIndexVolume(disk())).toBe(false);
    expect(useBlockingOverlayStore.getState().visible).toBe(false);
    expect(changes).toBe(0);
  });

  it('two flows at once: the first to end leaves the overlay up for the other', async () => {
    const scans = new Map<string, Gate>([['u1', gate()], ['u2', gate()]]);
    const started: string[] = [];
    installFakeBridge(async (cmd, args) => {
      const request = (args as { request: Record<string, string> }).request;
      if (cmd === 'add_volume') return request.rootPath === '/a' ? volumeOf('u1', 'A') : volumeOf('u2', 'B');
      if (cmd === 'scan_volume') {
        started.push(request.volumeUuid);
        await scans.get(request.volumeUuid)!.promise;
      }
      return null;
    });
    render(<BlockingOverlay />);
    const first = addAndIndexVolume(disk({ mountPoint: '/a' }));
    await waitFor(() => expect(started).toEqual(['u1']));
    const second = addAndIndexVolume(disk({ mountPoint: '/b' }));
    await waitFor(() => expect(started).toEqual(['u1', 'u2']));
    expect(document.getElementById('blocking-overlay-title')?.textContent).toBe('Indexing: B');
    scans.get('u1')!.resolve();
    await act(async () => expect(await first).toBe(true));
    expect(document.getElementById('blocking-overlay-title')?.textContent).toBe('Indexing: B');
    scans.get('u2')!.resolve();
    await act(async () => expect(await second).toBe(true));
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });
});
