import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '@/i18n';
import { installFakeBridge, removeBridge } from '@/test/fake-bridge';
import type { UpdaterDownloadEvent } from './bridge';
import {
  checkForUpdate, createUpdateFlow, downloadPercent, runStartupUpdateCheck, updaterErrorMessage, type UpdateToaster,
} from './updater';

function recordingToaster() {
  const calls: [string, string, unknown][] = [];
  let nextId = 0;
  const toaster: UpdateToaster = {
    info: (title, options) => void calls.push(['info', title, options]),
    message: (title, options) => void calls.push(['message', title, options]),
    success: (title, options) => void calls.push(['success', title, options]),
    error: (title, options) => void calls.push(['error', title, options]),
    loading: (title, options) => {
      calls.push(['loading', title, options]);
      return options?.id ?? `t${++nextId}`;
    },
  };
  return { toaster, calls };
}

function installUpdater(options: {
  check?: () => Promise<unknown>;
  events?: UpdaterDownloadEvent[];
  install?: () => Promise<void>;
  relaunch?: () => Promise<void>;
} = {}) {
  const downloadAndInstall = vi.fn(async (_update: unknown, onEvent: (event: UpdaterDownloadEvent) => void) => {
    for (const event of options.events ?? []) onEvent(event);
    await (options.install?.() ?? Promise.resolve());
  });
  const relaunch = vi.fn(options.relaunch ?? (async () => {}));
  installFakeBridge(() => null, {
    updater: {
      check: vi.fn(options.check ?? (async () => ({ currentVersion: '0.1.7', version: '0.1.8' }))) as never,
      downloadAndInstall,
    },
    process: { relaunch },
  });
  return { downloadAndInstall, relaunch };
}

beforeEach(() => {
  void i18n.changeLanguage('en');
});

afterEach(() => removeBridge());

describe('updaterErrorMessage', () => {
  it.each<[unknown, string]>([
    ['  network down ', '  network down '],
    ['   ', 'Unknown updater error'],
    [new Error('  bad signature  '), 'bad signature'],
    [{ message: ' ' }, 'Unknown updater error'],
    [undefined, 'Unknown updater error'],
    [42, 'Unknown updater error'],
  ])('%j gives %j', (failure, text) => {
    expect(updaterErrorMessage(failure)).toBe(text);
  });
});

describe('downloadPercent', () => {
  it.each<[number, number | null, number | null]>([
    [12_345_678, 50_000_000, 25], [0, 100, 0], [1, 200, 1], [150, 100, 100], [5, 0, null], [5, null, null], [5, -1, null],
  ])('%d of %s is %s', (received, total, percent) => {
    expect(downloadPercent(received, total)).toBe(percent);
  });
});

describe('checkForUpdate', () => {
  it('is unsupported outside the desktop shell', async () => {
    removeBridge();
    expect(await checkForUpdate()).toEqual({ status: 'unsupported' });
  });

  it('reports no update, an update, or the failure text', async () => {
    installUpdater({ check: async () => null });
    expect(await checkForUpdate()).toEqual({ status: 'not-available' });
    installUpdater();
    expect(await checkForUpdate()).toMatchObject({ status: 'available', update: { currentVersion: '0.1.7', version: '0.1.8' } });
    installUpdater({ check: () => Promise.reject(new Error('')) });
    expect(await checkForUpdate()).toEqual({ status: 'error', errorMessage: 'Unknown updater error' });
  });

  it('turns the service events into progress reports', async () => {
    installUpdater({
      events: [
        { kind: 'started', contentLength: 200 }, { kind: 'progress', chunkLength: 50 },
        { kind: 'progress', chunkLength: 150 }, { kind: 'finished' },
      ],
    });
    const result = await checkForUpdate();
    const reports: unknown[] = [];
    if (result.status === 'available') await result.update.downloadAndInstall((p) => reports.push(p));
    expect(reports).toEqual([
      { downloadedBytes: 0, totalBytes: 200, percent: 0, state: 'started' },
      { downloadedBytes: 50, totalBytes: 200, percent: 25, state: 'progress' },
      { downloadedBytes: 200, totalBytes: 200, percent: 100, state: 'progress' },
      { downloadedBytes: 200, totalBytes: 200, percent: 100, state: 'finished' },
    ]);
  });
});

describe('start-up check', () => {
  it('shows an info toast for 12 s without a button', async () => {
    installUpdater();
    const { toaster, calls } = recordingToaster();
    await runStartupUpdateCheck(() => true, toaster);
    expect(calls).toEqual([
      ['info', 'Update available: v0.1.8', { description: 'Open Settings > App updates to install it.', duration: 12_000 }],
    ]);
  });

  it('is silent on failure, without an update, and once the root has closed', async () => {
    const { toaster, calls } = recordingToaster();
    installUpdater({ check: () => Promise.reject('offline') });
    await runStartupUpdateCheck(() => true, toaster);
    installUpdater({ check: async () => null });
    await runStartupUpdateCheck(() => true, toaster);
    installUpdater();
    await runStartupUpdateCheck(() => false, toaster);
    expect(calls).toEqual([]);
  });
});

describe('settings row flow', () => {
  it('offers the update for 20 s with an install action, and clears checking', async () => {
    installUpdater();
    const { toaster, calls } = recordingToaster();
    const states: unknown[] = [];
    const flow = createUpdateFlow((s) => states.push(s), toaster);
    await flow.runManualUpdateCheck();
    expect(calls[0][0]).toBe('message');
    expect(calls[0][1]).toBe('New version available: v0.1.8');
    expect(calls[0][2]).toMatchObject({ description: 'Current version: v0.1.7', duration: 20_000, action: { label: 'Install now' } });
    expect(states).toEqual([{ checking: true, installing: false }, { checking: false, installing: false }]);
  });

  it.each<[string, () => Promise<unknown>, [string, string], string | null]>([
    ['none', async () => null, ['success', 'No updates available'], null],
    [
      'error',
      () => Promise.reject('error sending request for url (https://updates.example/latest.json): dns error: failed to lookup address'),
      ['error', 'Could not check for updates'],
      'error sending request for url (https://updates.example/latest.json): dns error: failed to lookup address',
    ],
    ['blank error', () => Promise.reject({ message: '  ' }), ['error', 'Could not check for updates'], 'Unknown updater error'],
  ])('%s', async (_name, check, [kind, title], logged) => {
    installUpdater({ check });
    const { toaster, calls } = recordingToaster();
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    await createUpdateFlow(() => {}, toaster).runManualUpdateCheck();
    expect(calls.map(([k, t]) => [k, t])).toEqual([[kind, title]]);
    expect(log.mock.calls).toEqual(logged === null ? [] : [['Update check failed:', logged]]);
    log.mockRestore();
  });

  it('shows progress in one loading toast, then installed, then restarts', async () => {
    const { relaunch } = installUpdater({
      events: [
        { kind: 'started', contentLength: 50_000_000 }, { kind: 'progress', chunkLength: 12_345_678 }, { kind: 'finished' },
      ],
    });
    const { toaster, calls } = recordingToaster();
    const flow = createUpdateFlow(() => {}, toaster);
    const result = await checkForUpdate();
    if (result.status !== 'available') throw new Error('expected an update');
    await flow.installUpdate(result.update);
    expect(calls).toEqual([
      ['loading', 'Starting download v0.1.8...', undefined],
      ['loading', 'Downloading 0%', { id: 't1', description: '0 B / 48 MB' }],
      ['loading', 'Downloading 25%', { id: 't1', description: '12 MB / 48 MB' }],
      ['success', 'Update installed. Restarting app...', { id: 't1' }],
    ]);
    expect(relaunch).toHaveBeenCalledTimes(1);
  });

  it('says "unknown size" when the length is not announced', async () => {
    installUpdater({ events: [{ kind: 'started', contentLength: null }, { kind: 'progress', chunkLength: 12_582_912 }] });
    const { toaster, calls } = recordingToaster();
    const result = await checkForUpdate();
    if (result.status !== 'available') throw new Error('expected an update');
    await createUpdateFlow(() => {}, toaster).installUpdate(result.update);
    expect(calls[2]).toEqual(['loading', 'Downloading update...', { id: 't1', description: '12 MB / unknown size' }]);
  });

  it.each<[string, Partial<Parameters<typeof installUpdater>[0]>, string]>([
    ['a failed download', { install: () => Promise.reject('signature mismatch') }, 'signature mismatch'],
    ['a blank failure', { install: () => Promise.reject({ message: '' }) }, 'Failed to install update'],
    ['a failed restart', { relaunch: () => Promise.reject(new Error('restart refused')) }, 'restart refused'],
  ])('turns the toast into an error after %s', async (_name, options, text) => {
    const { relaunch } = installUpdater(options);
    const { toaster, calls } = recordingToaster();
    const states: { installing: boolean }[] = [];
    const flow = createUpdateFlow((s) => states.push(s), toaster);
    const result = await checkForUpdate();
    if (result.status !== 'available') throw new Error('expected an update');
    await flow.installUpdate(result.update);
    expect(calls.at(-1)).toEqual(['error', text, { id: 't1' }]);
    expect(states.at(-1)?.installing).toBe(false);
    if (!options?.relaunch) expect(relaunch).not.toHaveBeenCalled();
  });

  it('installs once when "Install now" is clicked on two toasts', async () => {
    let finish!: () => void;
    const { downloadAndInstall } = installUpdater({ install: () => new Promise<void>((resolve) => (finish = resolve)) });
    const { toaster, calls } = recordingToaster();
    const flow = createUpdateFlow(() => {}, toaster);
    await flow.runManualUpdateCheck();
    await flow.runManualUpdateCheck();
    const actions = calls.filter(([kind]) => kind === 'message').map(([, , o]) => (o as { action: { onClick(): void } }).action);
    actions[0].onClick();
    actions[1].onClick();
    await vi.waitFor(() => expect(downloadAndInstall).toHaveBeenCalledTimes(1));
    finish();
    await vi.waitFor(() => expect(calls.at(-1)?.[0]).toBe('success'));
    expect(downloadAndInstall).toHaveBeenCalledTimes(1);
  });

  it('does nothing outside the desktop shell', async () => {
    removeBridge();
    const { toaster, calls } = recordingToaster();
    await createUpdateFlow(() => {}, toaster).runManualUpdateCheck();
    expect(calls).toEqual([]);
  });
});
