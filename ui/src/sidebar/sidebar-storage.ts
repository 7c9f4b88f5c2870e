// What the sidebar keeps in the page's local storage: the three drag orders, the open
// sections and the five hidden lists. Unreadable values fall back, never throw.
// Page script thread only; the settings page shows hidden entries again through here.
import { notifySidebarVisibilityChanged, onSidebarVisibilityChanged } from '@/lib/backend';

export const VOLUME_ORDER_KEY = 'velmor.sidebar.volume-order';
export const TAG_ORDER_KEY = 'velmor.sidebar.tag-order';
export const SMART_FOLDER_ORDER_KEY = 'velmor.sidebar.smart-folder-order';
export const SECTIONS_KEY = 'velmor.sidebar.sections';

export const SECTION_IDS = ['disks', 'tags', 'smartFolders', 'smartGroups', 'analytics'] as const;
export type SectionId = (typeof SECTION_IDS)[number];
export type SectionsState = Record<SectionId, boolean>;

/** Fixed entries that can be hidden besides volumes, smart folders, smart groups and sections. */
export const STATIC_ITEM_IDS = ['favorites', 'timeline', 'diskMap'] as const;
export type StaticItemId = (typeof STATIC_ITEM_IDS)[number];

export type HiddenKind = 'volumes' | 'smartFolders' | 'smartGroups' | 'sections' | 'staticItems';
export const HIDDEN_KINDS: readonly HiddenKind[] = ['volumes', 'smartFolders', 'smartGroups', 'sections', 'staticItems'];

export const HIDDEN_KEYS: Record<HiddenKind, string> = {
  volumes: 'velmor.sidebar.hidden.volumes',
  smartFolders: 'velmor.sidebar.hidden.smart-folders',
  smartGroups: 'velmor.sidebar.hidden.smart-groups',
  sections: 'velmor.sidebar.hidden.sections',
  staticItems: 'velmor.sidebar.hidden.static-items',
};

export type HiddenLists = Record<HiddenKind, string[]>;

function readRaw(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function writeRaw(key: string, value: unknown): void {
  try {
    localStorage.setItem(key, JSON.stringify(value));
  } catch {
    // Storage full or refused: the sidebar keeps working from memory.
  }
}

function parseJson(raw: string | null): unknown {
  if (raw === null) return undefined;
  try {
    return JSON.parse(raw);
  } catch {
    return undefined;
  }
}

/** An order list: anything but a JSON array is empty; every element becomes text. */
export function parseOrderList(raw: string | null): string[] {
  const value = parseJson(raw);
  return Array.isArray(value) ? value.map((item) => String(item)) : [];
}

/** A hidden list: like an order list, without empty texts and without repeats (first kept). */
export function parseHiddenList(raw: string | null): string[] {
  const seen = new Set<string>();
  for (const id of parseOrderList(raw)) {
    if (id !== '' && !seen.has(id)) seen.add(id);
  }
  return [...seen];
}

/** The open sections: all open unless the stored object says exactly false for one. */
export function parseSections(raw: string | null): SectionsState {
  const value = parseJson(raw);
  const stored = typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  return Object.fromEntries(SECTION_IDS.map((id) => [id, stored[id] !== false])) as SectionsState;
}

export const readOrder = (key: string) => parseOrderList(readRaw(key));
export const writeOrder = (key: string, ids: readonly string[]) => writeRaw(key, [...ids]);
export const readSections = () => parseSections(readRaw(SECTIONS_KEY));
export const writeSections = (sections: SectionsState) =>
  writeRaw(SECTIONS_KEY, Object.fromEntries(SECTION_IDS.map((id) => [id, sections[id]])));

export const SidebarOrder = {
  /** Stored ids still present, in stored order, then the new ids in the order given. */
  merge(stored: readonly string[], current: readonly string[]): string[] {
    const present = new Set(current);
    const kept = new Set<string>();
    for (const id of stored) if (present.has(id)) kept.add(id);
    return [...kept, ...current.filter((id) => !kept.has(id))];
  },
  /** Sorts by position in the merged list, ties (and unknown ids, last) by name. */
  sort<T>(items: readonly T[], merged: readonly string[], idOf: (item: T) => string, nameOf: (item: T) => string): T[] {
    const position = new Map(merged.map((id, index) => [id, index]));
    const at = (item: T) => position.get(idOf(item)) ?? Number.MAX_SAFE_INTEGER;
    return [...items].sort((a, b) => at(a) - at(b) || compareNames(nameOf(a), nameOf(b)));
  },
};

/** Locale-aware name order of every list the sidebar shows. */
export function compareNames(a: string, b: string): number {
  return a.localeCompare(b);
}

const hiddenKey = (kind: string) => HIDDEN_KEYS[kind as HiddenKind] ?? HIDDEN_KEYS.staticItems;

export const SidebarHiddenItems = {
  read(kind: HiddenKind | string): string[] {
    return parseHiddenList(readRaw(hiddenKey(kind)));
  },
  readAll(): HiddenLists {
    return Object.fromEntries(HIDDEN_KINDS.map((kind) => [kind, SidebarHiddenItems.read(kind)])) as HiddenLists;
  },
  hide(kind: HiddenKind | string, id: string): void {
    const list = SidebarHiddenItems.read(kind);
    if (!list.includes(id)) list.push(id);
    writeRaw(hiddenKey(kind), list);
    notifySidebarVisibilityChanged();
  },
  unhide(kind: HiddenKind | string, id: string): void {
    writeRaw(hiddenKey(kind), SidebarHiddenItems.read(kind).filter((item) => item !== id));
    notifySidebarVisibilityChanged();
  },
  /** Runs the callback on every visibility change; answers the function that stops it. */
  listen(callback: () => void): () => void {
    return onSidebarVisibilityChanged(callback);
  },
};
