// The connected-volume monitor wired to the page: real timers, the document's visibility and
// focus, the command client, toasts and the stored preferences. AppLayout calls the hook
// once; the monitor's memory lives as long as the page. Page script thread only.
import { useEffect } from 'react';
import { toast } from 'sonner';
import { t as translate } from '@/i18n';
import {
  invokeCommand, isDesktopRuntime, listConnectedVolumes, listVolumes, notifyVolumesChanged,
  onConnectedVolumesChanged, scanVolume, sendSystemNotification,
} from '@/lib/backend';
import { addAndIndexVolume, isOpticalMedia } from '@/overlays/add-and-index-volume';
import { useAppStore } from '@/stores/app-store';
import { useIndexPreferencesStore } from '@/stores/index-preferences-store';
import {
  ConnectedVolumeMonitor, type MonitorClock, type MonitorEnvironment, type MonitorNotices, type MonitorPage,
} from './connected-volume-monitor';
import { refreshVolumeList } from './refresh-volume-list';


const pageClock: MonitorClock = {
  now: () => Date.now(),
  setTimeout: (fn, ms) => window.setTimeout(fn, ms),
  clearTimeout: (handle) => window.clearTimeout(handle as number),
  setInterval: (fn, ms) => window.setInterval(fn, ms),
  clearInterval: (handle) => window.clearInterval(handle as number),
};

const documentPage: MonitorPage = {
  visible: () => document.visibilityState === 'visible',
  focused: () => document.hasFocus(),
  onVisibilityChange(fn) {
    document.addEventListener('visibilitychange', fn);
    return () => document.removeEventListener('visibilitychange', fn);
  },
  onFocus(fn) {
    window.addEventListener('focus', fn);
    return () => window.removeEventListener('focus', fn);
  },
};

/** The page's own permission when it is decided, otherwise the shell's notification service. */
async function notificationPermissionGranted(): Promise<boolean> {
  const web = typeof Notification === 'undefined' ? 'default' : Notification.permission;
  if (web === 'granted') return true;
  if (web === 'denied') return false;
  return (await invokeCommand<boolean>('plugin:notification|is_permission_granted')) === true;
}

const requestNotificationPermission = () => invokeCommand<string>('plugin:notification|request_permission');

const pageNotices: MonitorNotices = {
  info: (message, action) => {
    toast(message, action ? { action: { label: action.label, onClick: () => action.run() } } : undefined);
  },
  success: (message) => void toast.success(message),
  error: (message) => void toast.error(message),
};

export function pageMonitorEnvironment(): MonitorEnvironment {
  return {
    clock: pageClock,
    page: documentPage,
    services: {
      isDesktopRuntime,
      listVolumes,
      listConnectedVolumes,
      scanVolume: (volumeUuid) => scanVolume({ volumeUuid }),
      notifyVolumesChanged,
      sendSystemNotification,
      onConnectedVolumesChanged,
      refreshVolumeList: () => refreshVolumeList({ notices: false }),
      isOpticalMedia,
      addAndIndexVolume,
      permissionGranted: notificationPermissionGranted,
      requestPermission: requestNotificationPermission,
    },
    notices: pageNotices,
    settings: () => {
      const { autoRefreshConnectedVolumes, staleIndexReminderDays } = useAppStore.getState();
      return { autoRefreshConnectedVolumes, staleIndexReminderDays };
    },
    t: translate,
    log: (text, failure) => console.error(text, failure),
  };
}

// One memory for the life of the page, also across a remount of the layout.
let pageMonitor: ConnectedVolumeMonitor | null = null;

/** Runs the monitor while the calling component is mounted; settings changes set the triggers up again. */
export function useConnectedVolumeMonitor(): void {
  const autoRefresh = useAppStore((state) => state.autoRefreshConnectedVolumes);
  const reminderDays = useAppStore((state) => state.staleIndexReminderDays);
  const language = useAppStore((state) => state.language);
  const indexOptions = useIndexPreferencesStore((state) => state.defaultIndexOptions);
  useEffect(() => {
    pageMonitor ??= new ConnectedVolumeMonitor(pageMonitorEnvironment());
    return pageMonitor.start();
  }, [autoRefresh, reminderDays, language, indexOptions]);
}

/** The monitor as an element of the layout (it draws nothing). */
export function ConnectedVolumeMonitorHost() {
  useConnectedVolumeMonitor();
  return null;
}
