// ConnectedVolumeMonitor: compares the connected disks with the catalog whenever the core
// reports a change, every 45 s and when the window comes to the foreground; offers to
// refresh known disks and to index new ones, and refreshes stale indexes while hidden.
// Page script thread only. Everything it touches comes in through MonitorEnvironment, so
// tests drive it on a fake clock; use-connected-volume-monitor.ts wires it to the page.
import { lastScanMs } from '@/lib/scan-time';
import type { ConnectedVolume, Volume } from '@/lib/types';
import { volumeDisplayName } from '@/lib/volume-name';

export const MONITOR_THROTTLE_MS = 3_500;
export const MONITOR_POLL_MS = 45_000;
export const FOREGROUND_GAP_MS = 8_000;
export const HIDDEN_REFRESH_MS = 300_000;
export const AUTO_REFRESH_GAP_MS = 21_600_000;
const DAY_MS = 86_400_000;

/** Timers and the time; tests hand in a fake one. */
export interface MonitorClock {
  now(): number;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

export interface MonitorPage {
  visible(): boolean;
  /** The document has the input focus. */
  focused(): boolean;
  onVisibilityChange(fn: () => void): () => void;
  onFocus(fn: () => void): () => void;
}

export interface MonitorServices {
  isDesktopRuntime(): boolean;
  listVolumes(options?: { force?: boolean }): Promise<Volume[]>;
  listConnectedVolumes(): Promise<ConnectedVolume[]>;
  scanVolume(volumeUuid: string): Promise<unknown>;
  notifyVolumesChanged(): void;
  sendSystemNotification(title: string, body: string): Promise<unknown>;
  onConnectedVolumesChanged(handler: () => void): Promise<() => void>;
  refreshVolumeList(): Promise<unknown>;
  isOpticalMedia(volume: ConnectedVolume): boolean;
  addAndIndexVolume(volume: ConnectedVolume): Promise<boolean>;
  permissionGranted(): Promise<boolean>;
  requestPermission(): Promise<string>;
}

export interface NoticeAction {
  label: string;
  run(): void;
}

export interface MonitorNotices {
  info(message: string, action?: NoticeAction): void;
  success(message: string): void;
  error(message: string): void;
}

export interface MonitorSettings {
  autoRefreshConnectedVolumes: boolean;
  staleIndexReminderDays: number;
}

export interface MonitorEnvironment {
  clock: MonitorClock;
  page: MonitorPage;
  services: MonitorServices;
  notices: MonitorNotices;
  settings(): MonitorSettings;
  t(key: string, values?: Record<string, unknown>): string;
  log(text: string, failure: unknown): void;
}

export type PermissionMemory = 'unknown' | 'granted' | 'denied';

function staleAfterMs(reminderDays: number): number {
  return Math.max(1, Number.isFinite(reminderDays) ? reminderDays : 1) * DAY_MS;
}

/** Never scanned, an unreadable time, or older than the reminder (at least one day). */
export function isStaleIndex(volume: { lastScannedAt: string | number | null }, reminderDays: number, now: number): boolean {
  const at = lastScanMs(volume.lastScannedAt);
  return at === null || now - at >= staleAfterMs(reminderDays);
}

/** Catalog volumes by mount point; of several on one mount point the last listed wins. */
export function catalogByMountPoint(volumes: readonly Volume[]): Map<string, Volume> {
  const byMount = new Map<string, Volume>();
  for (const volume of volumes) byMount.set(volume.mountPoint, volume);
  return byMount;
}

export class ConnectedVolumeMonitor {
  private previousConnected = new Set<string>();
  private initialised = false;
  private readonly announced = new Set<string>();
  readonly refreshing = new Set<string>();
  readonly lastAutoRefresh = new Map<string, number>();
  permission: PermissionMemory = 'unknown';
  private lastForegroundRefresh = 0;
  private running = false;
  private rerun = false;
  private lastPassEnd = 0;
  private pendingTimer: unknown = null;
  private changeReported = false;

  constructor(private readonly env: MonitorEnvironment) {}

  /** Asks for a pass; within 3.5 s of the last one it is deferred, during one it is folded in. */
  async requestMonitorPass(options: { bypassThrottle?: boolean } = {}): Promise<void> {
    const { clock } = this.env;
    if (!options.bypassThrottle) {
      const elapsed = clock.now() - this.lastPassEnd;
      if (elapsed < MONITOR_THROTTLE_MS) {
        this.rerun = true;
        if (this.pendingTimer === null) {
          this.pendingTimer = clock.setTimeout(() => {
            this.pendingTimer = null;
            this.requestMonitorPass().catch((failure) =>
              this.env.log('Cannot run throttled connected volume monitor:', failure),
            );
          }, MONITOR_THROTTLE_MS - elapsed);
        }
        return;
      }
    }
    if (this.running) {
      this.rerun = true;
      return;
    }
    this.running = true;
    try {
      do {
        this.rerun = false;
        await this.runMonitorPass();
        this.lastPassEnd = clock.now();
      } while (this.rerun);
    } finally {
      this.running = false;
    }
  }

  /** One comparison of the connected disks with the catalog. */
  async runMonitorPass(): Promise<void> {
    const { services, page, notices, t } = this.env;
    if (!services.isDesktopRuntime()) return;
    const reported = this.changeReported;
    this.changeReported = false;
    const [catalog, listed] = await Promise.all([services.listVolumes(), services.listConnectedVolumes()]);
    const connected = listed.filter((volume) => !services.isOpticalMedia(volume));

    const current = new Set(connected.map((volume) => volume.signature));
    let newlyConnected: ConnectedVolume[] = [];
    if (!this.initialised) this.initialised = true;
    else {
      newlyConnected = connected.filter((volume) => !this.previousConnected.has(volume.signature));
      const left = [...this.previousConnected].some((signature) => !current.has(signature));
      // Seen by the poll or on coming to the foreground, not announced by the core's event.
      if (!reported && (left || newlyConnected.length > 0)) services.notifyVolumesChanged();
    }
    this.previousConnected = current;

    const byMount = catalogByMountPoint(catalog);
    const focused = page.visible() && page.focused();

    const uncatalogued = connected.filter((volume) => !byMount.has(volume.mountPoint));
    const uncataloguedSignatures = new Set(uncatalogued.map((volume) => volume.signature));
    for (const signature of [...this.announced]) {
      if (!uncataloguedSignatures.has(signature)) this.announced.delete(signature);
    }
    const toAnnounce = uncatalogued.filter((volume) => !this.announced.has(volume.signature));
    if (newlyConnected.length === 0 && toAnnounce.length === 0) return;

    const settings = this.env.settings();
    const now = this.env.clock.now();
    for (const connectedVolume of newlyConnected) {
      const volume = byMount.get(connectedVolume.mountPoint);
      if (!volume) continue;
      const stale = isStaleIndex(volume, settings.staleIndexReminderDays, now);
      if (stale && settings.autoRefreshConnectedVolumes && volume.status === 'mounted' && !this.refreshing.has(volume.uuid)) {
        this.startAutomaticRescan(volume, now);
        if (!focused) {
          void this.sendNativeNotification(
            t('notifications.autoRefreshStartedTitle'),
            t('notifications.autoRefreshStartedBody', { name: volume.name }),
          );
        }
        continue;
      }
      const name = volumeDisplayName(volume);
      const action: NoticeAction = {
        label: t('diskDetection.rescanAction'),
        run: () => void this.rescanVolume(volume, { silent: false }),
      };
      if (!focused && stale) {
        void this.sendNativeNotification(t('notifications.staleIndexTitle'), t('notifications.staleIndexBody', { name }))
          .then((sent) => {
            if (!sent) notices.info(t('diskDetection.staleDetected', { name }), action);
          });
      } else {
        notices.info(t(stale ? 'diskDetection.staleDetected' : 'diskDetection.knownDetected', { name }), action);
      }
    }

    for (const connectedVolume of toAnnounce) {
      this.announced.add(connectedVolume.signature);
      const message = t('diskDetection.newDetected', { name: connectedVolume.name });
      const action: NoticeAction = { label: t('home.indexAction'), run: () => void this.indexNewVolume(connectedVolume) };
      if (focused) {
        notices.info(message, action);
        continue;
      }
      void this.sendNativeNotification(
        t('notifications.newDiskTitle'),
        t('notifications.newDiskBody', { name: connectedVolume.name }),
      ).then((sent) => {
        if (!sent) notices.info(message, action);
      });
    }
  }

  /** True when the notification reached the core. Only a recorded "granted" is trusted without asking. */
  async sendNativeNotification(title: string, body: string): Promise<boolean> {
    const { services, page, log } = this.env;
    if (!services.isDesktopRuntime()) return false;
    if (this.permission !== 'granted') {
      try {
        this.permission = (await services.permissionGranted()) ? 'granted' : 'denied';
      } catch (failure) {
        log('Cannot check native notification permission:', failure);
        return false;
      }
    }
    if (this.permission !== 'granted' && page.visible() && page.focused()) {
      try {
        this.permission = (await services.requestPermission()) === 'granted' ? 'granted' : 'denied';
      } catch (failure) {
        log('Cannot request native notification permission:', failure);
        return false;
      }
    }
    if (this.permission !== 'granted') return false;
    try {
      await services.sendSystemNotification(title, body);
      return true;
    } catch (failure) {
      log('Cannot send native notification:', failure);
      return false;
    }
  }

  /** Scans a catalog volume; silent runs show nothing, others their notice. */
  async rescanVolume(volume: Volume, options: { silent?: boolean } = {}): Promise<boolean> {
    const { services, notices, t } = this.env;
    try {
      await services.scanVolume(volume.uuid);
      services.notifyVolumesChanged();
      if (!options.silent) notices.success(t('volume.scanOk', { name: volume.name }));
      return true;
    } catch (failure) {
      if (!options.silent) notices.error(failure instanceof Error ? failure.message : t('volume.scanKo'));
      return false;
    }
  }

  async indexNewVolume(volume: ConnectedVolume): Promise<boolean> {
    const { services, notices, t } = this.env;
    const indexed = await services.addAndIndexVolume(volume);
    if (indexed) notices.success(t('volume.scanOk', { name: volume.name }));
    else notices.error(t('volume.scanKo'));
    return indexed;
  }

  /** While the page is hidden: rescans mounted, stale, once-scanned volumes, each at most every 6 h. */
  async runHiddenRefresh(): Promise<void> {
    const { page, services, clock } = this.env;
    if (page.visible()) return;
    const volumes = await services.listVolumes({ force: true });
    const now = clock.now();
    const threshold = staleAfterMs(this.env.settings().staleIndexReminderDays);
    for (const volume of volumes) {
      const at = lastScanMs(volume.lastScannedAt);
      if (volume.status !== 'mounted' || at === null || now - at < threshold) continue;
      if (this.refreshing.has(volume.uuid)) continue;
      if (now - (this.lastAutoRefresh.get(volume.uuid) ?? 0) < AUTO_REFRESH_GAP_MS) continue;
      this.startAutomaticRescan(volume, now);
    }
  }

  /** At mount and when the page becomes visible: learn (or ask for) the notification permission. */
  async warmUpPermission(): Promise<void> {
    const { services, page } = this.env;
    if (!services.isDesktopRuntime()) return;
    try {
      if (await services.permissionGranted()) {
        this.permission = 'granted';
        return;
      }
      if (page.visible()) this.permission = (await services.requestPermission()) === 'granted' ? 'granted' : 'denied';
    } catch (failure) {
      this.env.log('Cannot warm up native notification permission:', failure);
    }
  }

  /** Mount, visibility and focus: at most every 8 s while visible, refresh the lists and run a pass. */
  foregroundRefresh(): void {
    const { page, clock, services, log } = this.env;
    if (!page.visible()) return;
    const now = clock.now();
    if (now - this.lastForegroundRefresh < FOREGROUND_GAP_MS) return;
    this.lastForegroundRefresh = now;
    services.refreshVolumeList().catch((failure) => log('Cannot refresh volumes on foreground:', failure));
    this.requestMonitorPass().catch((failure) => log('Cannot refresh connected volumes on foreground:', failure));
  }

  /** Sets up every trigger; the answer releases them. The memory stays for the next start. */
  start(): () => void {
    const { services, clock, page, log } = this.env;
    if (!services.isDesktopRuntime()) return () => {};
    let active = true;
    const releases: (() => void)[] = [];

    this.requestMonitorPass({ bypassThrottle: true }).catch((failure) =>
      log('Cannot initialize connected volume monitor:', failure),
    );
    services
      .onConnectedVolumesChanged(() => {
        // Every view reloads its volumes now (mounted state, counts), past the caches; only
        // the offers of this monitor's pass wait for its throttle.
        this.changeReported = true;
        services.notifyVolumesChanged();
        this.requestMonitorPass().catch((failure) => log('Cannot process connected volume update:', failure));
      })
      .then(
        (unlisten) => (active ? releases.push(unlisten) : unlisten()),
        (failure) => log('Cannot subscribe to connected volume updates:', failure),
      );
    const poll = clock.setInterval(() => {
      this.requestMonitorPass().catch((failure) => log('Cannot poll connected volumes:', failure));
    }, MONITOR_POLL_MS);
    releases.push(() => clock.clearInterval(poll));

    this.foregroundRefresh();
    void this.warmUpPermission();
    releases.push(
      page.onVisibilityChange(() => {
        this.foregroundRefresh();
        if (page.visible()) void this.warmUpPermission();
      }),
      page.onFocus(() => this.foregroundRefresh()),
    );

    if (this.env.settings().autoRefreshConnectedVolumes) {
      const check = () => {
        this.runHiddenRefresh().catch((failure) => log('Cannot run background auto-refresh check:', failure));
      };
      check();
      const every = clock.setInterval(check, HIDDEN_REFRESH_MS);
      releases.push(() => clock.clearInterval(every));
    }

    releases.push(() => {
      if (this.pendingTimer !== null) clock.clearTimeout(this.pendingTimer);
      this.pendingTimer = null;
    });
    return () => {
      active = false;
      for (const release of releases.splice(0)) release();
    };
  }

  private startAutomaticRescan(volume: Volume, now: number): void {
    this.refreshing.add(volume.uuid);
    this.lastAutoRefresh.set(volume.uuid, now);
    void this.rescanVolume(volume, { silent: true }).finally(() => this.refreshing.delete(volume.uuid));
  }
}
