import { describe, expect, it, vi } from 'vitest';
import type { ConnectedVolume, Volume } from '@/lib/types';
import {
  AUTO_REFRESH_GAP_MS, ConnectedVolumeMonitor, HIDDEN_REFRESH_MS, isStaleIndex, MONITOR_POLL_MS,
  MONITOR_THROTTLE_MS, catalogByMountPoint, type MonitorClock, type MonitorEnvironment,
} from './connected-volume-monitor';
import { volumeDisplayName } from '@/lib/volume-name';

const DAY = 86_400_000;
const START = Date.parse('2026-03-10T12:00:00Z');

/** A clock whose timers fire only when the test moves time on. */
class FakeClock implements MonitorClock {
  current = START;
  private timers: { id: number; at: number; fn: () => void; every?: number }[] = [];
  private next = 1;
  now = () => this.current;
  setTimeout = (fn: () => void, ms: number) => this.add(fn, ms);
  setInterval = (fn: () => void, ms: number) => this.add(fn, ms, ms);
  clearTimeout = (id: unknown) => void (this.timers = this.timers.filter((timer) => timer.id !== id));
  clearInterval = this.clearTimeout;
  get pending() {
    return this.timers.length;
  }
  private add(fn: () => void, ms: number, every?: number) {
    const id = this.next++;
    this.timers.push({ id, at: this.current + ms, fn, every });
    return id;
  }
  async advance(ms: number) {
    const end = this.current + ms;
    for (;;) {
      const due = this.timers.filter((timer) => timer.at <= end).sort((a, b) => a.at - b.at)[0];
      if (!due) break;
      this.current = due.at;
      if (due.every) due.at += due.every;
      else this.timers = this.timers.filter((timer) => timer !== due);
      due.fn();
      await settle();
    }
    this.current = end;
    await settle();
  }
}

async function settle() {
  for (let i = 0; i < 20; i += 1) await Promise.resolve();
}

function volume(fields: Partial<Volume>): Volume {
  return {
    id: 1, uuid: 'u-1', name: 'Archive', label: null, filesystem: 'ext4', mountPoint: '/media/archive',
    rootPath: '/media/archive', status: 'mounted', color: null, storageType: null, note: null,
    deviceTotalSpace: 1, fileCount: 0, folderCount: 0, totalSize: 0, lastScannedAt: iso(START - 3 * DAY),
    createdAt: '', updatedAt: '', indexStoreSize: true, indexStoreModified: true, indexStoreCreated: true,
    ...fields,
  };
}

function connected(fields: Partial<ConnectedVolume>): ConnectedVolume {
  return {
    signature: 's-1', name: 'Archive', filesystem: 'ext4', mountPoint: '/media/archive',
    deviceTotalSpace: 1, deviceAvailableSpace: 1, ...fields,
  };
}

const iso = (ms: number) => new Date(ms).toISOString();

interface Harness {
  monitor: ConnectedVolumeMonitor;
  clock: FakeClock;
  env: MonitorEnvironment;
  state: {
    catalog: Volume[];
    connected: ConnectedVolume[];
    visible: boolean;
    focused: boolean;
    granted: boolean;
    autoRefresh: boolean;
    reminderDays: number;
  };
  notices: { kind: string; message: string; action?: string; run?: () => void }[];
  native: { title: string; body: string }[];
  scans: string[];
  passes: () => number;
  /** Each time the views were told to reload their volumes. */
  volumesChanged: () => number;
  emitConnectedChange: () => void;
  fireVisibility: () => void;
  fireFocus: () => void;
  logs: string[];
}

const t = (key: string, values?: Record<string, unknown>) => (values ? `${key}(${String(values.name)})` : key);

function harness(initial: Partial<Harness['state']> = {}): Harness {
  const clock = new FakeClock();
  const state = {
    catalog: [] as Volume[], connected: [] as ConnectedVolume[], visible: true, focused: true, granted: true,
    autoRefresh: false, reminderDays: 14, ...initial,
  };
  const notices: Harness['notices'] = [];
  const native: Harness['native'] = [];
  const scans: string[] = [];
  const logs: string[] = [];
  const connectedHandlers: (() => void)[] = [];
  const visibilityHandlers: (() => void)[] = [];
  const focusHandlers: (() => void)[] = [];
  const listConnected = vi.fn(async () => state.connected.map((item) => ({ ...item })));
  const notifyVolumesChanged = vi.fn(() => {});
  const env: MonitorEnvironment = {
    clock,
    page: {
      visible: () => state.visible,
      focused: () => state.focused,
      onVisibilityChange: (fn) => (visibilityHandlers.push(fn), () => visibilityHandlers.splice(visibilityHandlers.indexOf(fn), 1)),
      onFocus: (fn) => (focusHandlers.push(fn), () => focusHandlers.splice(focusHandlers.indexOf(fn), 1)),
    },
    services: {
      isDesktopRuntime: () => true,
      listVolumes: async () => state.catalog.map((item) => ({ ...item })),
      listConnectedVolumes: listConnected,
      scanVolume: async (uuid) => void scans.push(uuid),
      notifyVolumesChanged,
      sendSystemNotification: async (title, body) => void native.push({ title, body }),
      onConnectedVolumesChanged: async (handler) => {
        connectedHandlers.push(handler);
        return () => connectedHandlers.splice(connectedHandlers.indexOf(handler), 1);
      },
      refreshVolumeList: async () => {},
      isOpticalMedia: (item) => /\.(iso|dmg)$/i.test(item.name) || item.filesystem.toLowerCase().includes('udf'),
      addAndIndexVolume: async () => true,
      permissionGranted: async () => state.granted,
      requestPermission: async () => (state.granted ? 'granted' : 'denied'),
    },
    notices: {
      info: (message, action) => void notices.push({ kind: 'info', message, action: action?.label, run: action?.run }),
      success: (message) => void notices.push({ kind: 'success', message }),
      error: (message) => void notices.push({ kind: 'error', message }),
    },
    settings: () => ({ autoRefreshConnectedVolumes: state.autoRefresh, staleIndexReminderDays: state.reminderDays }),
    t,
    log: (text) => void logs.push(text),
  };
  return {
    monitor: new ConnectedVolumeMonitor(env), clock, env, state, notices, native, scans, logs,
    passes: () => listConnected.mock.calls.length,
    volumesChanged: () => notifyVolumesChanged.mock.calls.length,
    emitConnectedChange: () => connectedHandlers.forEach((fn) => fn()),
    fireVisibility: () => visibilityHandlers.forEach((fn) => fn()),
    fireFocus: () => focusHandlers.forEach((fn) => fn()),
  };
}

/** A first pass on what is connected now, then the given disks connect and a second pass runs. */
async function connectAfterStart(h: Harness, disks: ConnectedVolume[]) {
  await h.monitor.requestMonitorPass({ bypassThrottle: true });
  h.state.connected = [...h.state.connected, ...disks];
  await h.monitor.requestMonitorPass({ bypassThrottle: true });
  await settle();
}

describe('stale rule and names', () => {
  it.each([
    ['scanned 3 days ago, reminder 14', iso(START - 3 * DAY), 14, false],
    ['scanned 20 days ago, reminder 14', iso(START - 20 * DAY), 14, true],
    ['exactly at the reminder', iso(START - 14 * DAY), 14, true],
    ['never scanned', null, 14, true],
    ['unreadable time', 'yesterday-ish', 14, true],
    ['scanned 3 days ago, in Unix seconds', (START - 3 * DAY) / 1000, 14, false],
    ['scanned 20 days ago, in Unix seconds', (START - 20 * DAY) / 1000, 14, true],
    ['reminder 0 counts as one day', iso(START - DAY - 1), 0, true],
    ['reminder -5 counts as one day, half a day old', iso(START - DAY / 2), -5, false],
  ])('%s', (_name, lastScannedAt, days, stale) => {
    expect(isStaleIndex({ lastScannedAt }, days, START)).toBe(stale);
  });

  it('shows the label in square brackets and takes the last volume of a shared mount point', () => {
    expect(volumeDisplayName({ name: 'Archive', label: 'Backup' })).toBe('Archive [Backup]');
    expect(volumeDisplayName({ name: 'Archive', label: null })).toBe('Archive');
    const byMount = catalogByMountPoint([volume({ uuid: 'a', mountPoint: 'E:\\' }), volume({ uuid: 'b', mountPoint: 'E:\\' })]);
    expect(byMount.get('E:\\')!.uuid).toBe('b');
  });
});

describe('a pass', () => {
  it('raises nothing at start for a known disk and announces an uncatalogued one once', async () => {
    const h = harness({
      catalog: [volume({})],
      connected: [connected({}), connected({ signature: 's-new', name: 'Stick', mountPoint: '/media/stick' })],
    });
    await h.monitor.requestMonitorPass({ bypassThrottle: true });
    expect(h.notices).toEqual([
      expect.objectContaining({ message: 'diskDetection.newDetected(Stick)', action: 'home.indexAction' }),
    ]);
    await h.monitor.requestMonitorPass({ bypassThrottle: true });
    expect(h.notices).toHaveLength(1);
  });

  it.each([
    ['3 days old, focused', 3, true, { message: 'diskDetection.knownDetected(Archive [Backup])' }, 0],
    ['20 days old, focused', 20, true, { message: 'diskDetection.staleDetected(Archive [Backup])' }, 0],
    ['never scanned, focused', null, true, { message: 'diskDetection.staleDetected(Archive [Backup])' }, 0],
    ['20 days old, not focused, permission granted', 20, false, null, 1],
    ['3 days old, not focused', 3, false, { message: 'diskDetection.knownDetected(Archive [Backup])' }, 0],
  ])('a catalogued disk that connects %s', async (_name, days, focused, notice, nativeCount) => {
    const h = harness({
      catalog: [volume({ label: 'Backup', lastScannedAt: days === null ? null : iso(START - days * DAY) })],
      focused,
    });
    await connectAfterStart(h, [connected({})]);
    expect(h.native).toHaveLength(nativeCount);
    if (nativeCount) expect(h.native[0]).toEqual({ title: 'notifications.staleIndexTitle', body: 'notifications.staleIndexBody(Archive [Backup])' });
    expect(h.notices).toEqual(notice ? [expect.objectContaining({ ...notice, action: 'diskDetection.rescanAction' })] : []);
  });

  it('falls back to the notice when the permission is denied, and asks again next time', async () => {
    const h = harness({ catalog: [volume({ lastScannedAt: iso(START - 20 * DAY) })], focused: false, granted: false });
    await connectAfterStart(h, [connected({})]);
    expect(h.native).toEqual([]);
    expect(h.notices.map((n) => n.message)).toEqual(['diskDetection.staleDetected(Archive)']);
    expect(h.monitor.permission).toBe('denied');
    h.state.granted = true;
    expect(await h.monitor.sendNativeNotification('a', 'b')).toBe(true);
    expect(h.monitor.permission).toBe('granted');
  });

  it('runs the rescan from the notice action with its success notice', async () => {
    const h = harness({ catalog: [volume({})] });
    await connectAfterStart(h, [connected({})]);
    h.notices[0].run!();
    await settle();
    expect(h.scans).toEqual(['u-1']);
    expect(h.notices[1]).toEqual({ kind: 'success', message: 'volume.scanOk(Archive)' });
  });

  it.each([
    ['focused', true, []],
    ['not focused', false, [{ title: 'notifications.autoRefreshStartedTitle', body: 'notifications.autoRefreshStartedBody(Archive)' }]],
  ])('auto-refresh rescans a stale mounted disk silently (%s)', async (_name, focused, native) => {
    const h = harness({ catalog: [volume({ label: 'Backup', lastScannedAt: iso(START - 20 * DAY) })], autoRefresh: true, focused });
    await connectAfterStart(h, [connected({})]);
    expect(h.scans).toEqual(['u-1']);
    expect(h.notices).toEqual([]);
    expect(h.native).toEqual(native);
  });

  it('offers a refresh instead when the stale disk is not mounted in the catalog', async () => {
    const h = harness({ catalog: [volume({ status: 'unmounted', lastScannedAt: null })], autoRefresh: true });
    await connectAfterStart(h, [connected({})]);
    expect(h.scans).toEqual([]);
    expect(h.notices.map((n) => n.message)).toEqual(['diskDetection.staleDetected(Archive)']);
  });

  it('ignores disk images and optical discs', async () => {
    const h = harness();
    await connectAfterStart(h, [
      connected({ signature: 'iso', name: 'Installer.ISO', mountPoint: '/media/iso' }),
      connected({ signature: 'dvd', name: 'Film', filesystem: 'UDF 2.01', mountPoint: '/media/dvd' }),
    ]);
    expect(h.notices).toEqual([]);
  });

  it('announces a disk that leaves and comes back again, one that stays only once', async () => {
    const stick = connected({ signature: 's-new', name: 'Stick', mountPoint: '/media/stick' });
    const h = harness({ connected: [stick] });
    const pass = () => h.monitor.requestMonitorPass({ bypassThrottle: true });
    await pass();
    await pass();
    h.state.connected = [];
    await pass();
    h.state.connected = [stick];
    await pass();
    await settle();
    expect(h.notices.map((n) => n.message)).toEqual(['diskDetection.newDetected(Stick)', 'diskDetection.newDetected(Stick)']);
  });

  it('treats a disk at a mount point a catalog volume used last as that volume', async () => {
    const h = harness({ catalog: [volume({ uuid: 'old', name: 'Old', mountPoint: 'E:\\' })] });
    await connectAfterStart(h, [connected({ signature: 'other', name: 'Other', mountPoint: 'E:\\' })]);
    expect(h.notices.map((n) => n.message)).toEqual(['diskDetection.knownDetected(Old)']);
  });

  it('changes no memory when a reading fails, so the next good pass is still the first', async () => {
    const h = harness({ catalog: [volume({})], connected: [connected({})] });
    h.env.services.listVolumes = async () => Promise.reject('database is locked');
    await expect(h.monitor.requestMonitorPass({ bypassThrottle: true })).rejects.toBe('database is locked');
    h.env.services.listVolumes = async () => h.state.catalog;
    await h.monitor.requestMonitorPass({ bypassThrottle: true });
    expect(h.notices).toEqual([]);
  });
});

describe('scheduling', () => {
  it('gathers three events within a second after a pass into one pass 3.5 s after it', async () => {
    const h = harness();
    const stop = h.monitor.start();
    await settle();
    const afterStart = h.passes();
    await h.clock.advance(300);
    for (let i = 0; i < 3; i += 1) {
      h.emitConnectedChange();
      await h.clock.advance(300);
    }
    expect(h.passes()).toBe(afterStart);
    await h.clock.advance(MONITOR_THROTTLE_MS - 1_200 - 1);
    expect(h.passes()).toBe(afterStart);
    await h.clock.advance(1);
    expect(h.passes()).toBe(afterStart + 1);
    stop();
  });

  it('folds requests during a running pass into one more pass right after it', async () => {
    const h = harness();
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const plain = h.env.services.listConnectedVolumes;
    let calls = 0;
    h.env.services.listConnectedVolumes = async () => {
      calls += 1;
      if (calls === 1) await gate;
      return plain();
    };
    const first = h.monitor.requestMonitorPass({ bypassThrottle: true });
    await settle();
    for (let i = 0; i < 3; i += 1) void h.monitor.requestMonitorPass({ bypassThrottle: true });
    release();
    await first;
    expect(calls).toBe(2);
  });

  it('polls every 45 s and releases every timer and the subscription on stop', async () => {
    const h = harness();
    const stop = h.monitor.start();
    await settle();
    const afterStart = h.passes();
    await h.clock.advance(MONITOR_POLL_MS);
    expect(h.passes()).toBe(afterStart + 1);
    h.emitConnectedChange();
    stop();
    expect(h.clock.pending).toBe(0);
    await h.clock.advance(MONITOR_POLL_MS * 3);
    expect(h.passes()).toBe(afterStart + 1);
  });

  it('refreshes on foreground at most every 8 s and only while visible', async () => {
    const h = harness();
    const refresh = vi.fn(async () => {});
    h.env.services.refreshVolumeList = refresh;
    const stop = h.monitor.start();
    await settle();
    expect(refresh).toHaveBeenCalledTimes(1);
    await h.clock.advance(5_000);
    h.fireFocus();
    expect(refresh).toHaveBeenCalledTimes(1);
    await h.clock.advance(3_000);
    h.state.visible = false;
    h.fireVisibility();
    expect(refresh).toHaveBeenCalledTimes(1);
    h.state.visible = true;
    h.fireVisibility();
    expect(refresh).toHaveBeenCalledTimes(2);
    stop();
  });

  it('does nothing without the desktop runtime', async () => {
    const h = harness({ connected: [connected({ signature: 'x', mountPoint: '/x' })] });
    h.env.services.isDesktopRuntime = () => false;
    h.monitor.start();
    await h.monitor.runMonitorPass();
    expect(h.passes()).toBe(0);
    expect(await h.monitor.sendNativeNotification('a', 'b')).toBe(false);
    expect(h.clock.pending).toBe(0);
  });
});

describe('live volume state', () => {
  it('tells the views at once when the core reports a change, even inside the throttle', async () => {
    const h = harness({ connected: [connected({})] });
    const stop = h.monitor.start();
    await settle();
    const before = h.volumesChanged();
    await h.clock.advance(300);
    h.state.connected = [];
    h.emitConnectedChange();
    expect(h.volumesChanged()).toBe(before + 1);
    await h.clock.advance(MONITOR_THROTTLE_MS);
    expect(h.volumesChanged()).toBe(before + 1);
    stop();
  });

  it.each([
    ['a disk that left', [connected({})], []],
    ['a disk that came', [], [connected({})]],
  ])('tells the views about %s that only a poll saw', async (_name, atStart, later) => {
    const h = harness({ connected: atStart });
    await h.monitor.requestMonitorPass({ bypassThrottle: true });
    await h.monitor.requestMonitorPass({ bypassThrottle: true });
    expect(h.volumesChanged()).toBe(0);
    h.state.connected = later;
    await h.monitor.requestMonitorPass({ bypassThrottle: true });
    expect(h.volumesChanged()).toBe(1);
  });
});

describe('hidden-window refresh', () => {
  it('rescans a stale mounted volume at most every 6 h while hidden; never-scanned and unmounted ones not', async () => {
    const h = harness({
      visible: false,
      autoRefresh: true,
      catalog: [
        volume({ uuid: 'stale', lastScannedAt: iso(START - 20 * DAY) }),
        volume({ uuid: 'never', lastScannedAt: null, mountPoint: '/n' }),
        volume({ uuid: 'away', status: 'unmounted', lastScannedAt: iso(START - 20 * DAY), mountPoint: '/a' }),
        volume({ uuid: 'fresh', lastScannedAt: iso(START - DAY), mountPoint: '/f' }),
      ],
    });
    const stop = h.monitor.start();
    await settle();
    expect(h.scans).toEqual(['stale']);
    await h.clock.advance(HIDDEN_REFRESH_MS);
    expect(h.scans).toEqual(['stale']);
    await h.clock.advance(AUTO_REFRESH_GAP_MS - HIDDEN_REFRESH_MS);
    expect(h.scans).toEqual(['stale', 'stale']);
    stop();
  });

  it('does nothing while the page is visible or when auto-refresh is off', async () => {
    const stale = volume({ lastScannedAt: iso(START - 20 * DAY) });
    const visible = harness({ autoRefresh: true, catalog: [stale] });
    const off = harness({ visible: false, catalog: [stale] });
    for (const h of [visible, off]) {
      const stop = h.monitor.start();
      await h.clock.advance(HIDDEN_REFRESH_MS * 2);
      expect(h.scans).toEqual([]);
      stop();
    }
  });

  it('shares the 6 h gap with the connection path', async () => {
    const h = harness({ autoRefresh: true, catalog: [volume({ lastScannedAt: iso(START - 20 * DAY) })] });
    await connectAfterStart(h, [connected({})]);
    expect(h.scans).toEqual(['u-1']);
    h.state.visible = false;
    await h.monitor.runHiddenRefresh();
    expect(h.scans).toEqual(['u-1']);
  });
});
