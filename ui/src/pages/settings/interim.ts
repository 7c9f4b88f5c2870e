// A small stand-in for the sidebar's hidden-item lists, which are being built elsewhere;
// the settings page imports them from here only until the shared one exists. Page script thread.
import type { IconName } from '@/lib/storage-types';
import { EVENT_SIDEBAR_VISIBILITY_CHANGED, notifySidebarVisibilityChanged, onSidebarVisibilityChanged } from '@/lib/backend';

export type HiddenKind = 'volumes' | 'smartFolders' | 'smartGroups' | 'sections' | 'staticItems';

const HIDDEN_KEYS: Record<HiddenKind, string> = {
  volumes: 'velmor.sidebar.hidden.volumes',
  smartFolders: 'velmor.sidebar.hidden.smart-folders',
  smartGroups: 'velmor.sidebar.hidden.smart-groups',
  sections: 'velmor.sidebar.hidden.sections',
  staticItems: 'velmor.sidebar.hidden.static-items',
};

function readList(key: string): string[] {
  try {
    const value: unknown = JSON.parse(localStorage.getItem(key) ?? '[]');
    if (!Array.isArray(value)) return [];
    return [...new Set(value.map((item) => String(item)).filter((item) => item !== ''))];
  } catch {
    return [];
  }
}

function writeList(key: string, ids: string[]): void {
  try {
    localStorage.setItem(key, JSON.stringify(ids));
  } catch {
    // Storage unavailable: the change lasts for this page only.
  }
}

export const SidebarHiddenItems = {
  event: EVENT_SIDEBAR_VISIBILITY_CHANGED,
  read: (kind: HiddenKind): string[] => readList(HIDDEN_KEYS[kind] ?? HIDDEN_KEYS.staticItems),
  hide(kind: HiddenKind, id: string): void {
    const key = HIDDEN_KEYS[kind] ?? HIDDEN_KEYS.staticItems;
    const ids = readList(key);
    if (!ids.includes(id)) ids.push(id);
    writeList(key, ids);
    notifySidebarVisibilityChanged();
  },
  unhide(kind: HiddenKind, id: string): void {
    const key = HIDDEN_KEYS[kind] ?? HIDDEN_KEYS.staticItems;
    writeList(key, readList(key).filter((item) => item !== id));
    notifySidebarVisibilityChanged();
  },
  listen: (callback: () => void): (() => void) => onSidebarVisibilityChanged(callback),
};

export interface SmartGroup {
  id: string;
  text: string;
  icon: IconName;
  preset: string;
}

export const SmartGroups: SmartGroup[] = [
  { id: 'images', text: 'sidebar.smartGroupImages', icon: 'image', preset: 'green' },
  { id: 'video', text: 'sidebar.smartGroupVideos', icon: 'video', preset: 'red' },
  { id: 'audio', text: 'sidebar.smartGroupAudio', icon: 'music', preset: 'blue' },
  { id: 'docs', text: 'sidebar.smartGroupDocuments', icon: 'file', preset: 'blue' },
  { id: 'archives', text: 'sidebar.smartGroupArchives', icon: 'zip', preset: 'yellow' },
];
