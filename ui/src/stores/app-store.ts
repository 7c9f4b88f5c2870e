// AppStore: window layout, view preferences, language and onboarding (kept in local
// storage under "app-store-preferences"), plus navigation and selection (memory only).
import { create } from 'zustand';
import { createJSONStorage, devtools, persist } from 'zustand/middleware';
import { detectLanguage, type Language } from '@/lib/language';
import type { SelectedItem } from '@/lib/selected-item';

export const APP_STORE_KEY = 'app-store-preferences';
export const DEFAULT_STALE_INDEX_REMINDER_DAYS = 14;

export type ViewMode = 'grid' | 'list';

export interface NavEntry {
  /** Route path with its query, e.g. "/search?q=x". */
  path: string;
}

export interface AppStoreState {
  detailPanelOpen: boolean;
  detailPanelCollapsed: boolean;
  viewMode: ViewMode;
  navHistory: NavEntry[];
  navIndex: number;
  selectedItem: SelectedItem | null;
  filtersPanelOpen: boolean;
  showHiddenFiles: boolean;
  catalogSearchValue: string;
  catalogSearchSubmitSeq: number;
  language: Language;
  onboardingCompleted: boolean;
  hideGridSize: boolean;
  hideSystemFilesInSearch: boolean;
  showMenuBarIcon: boolean;
  showDockIcon: boolean;
  autoRefreshConnectedVolumes: boolean;
  staleIndexReminderDays: number;

  setDetailPanelOpen(open: boolean): void;
  setDetailPanelCollapsed(collapsed: boolean): void;
  setViewMode(mode: ViewMode): void;
  pushNav(entry: NavEntry): void;
  goBack(): void;
  goForward(): void;
  setSelectedItem(item: SelectedItem | null): void;
  toggleFiltersPanel(): void;
  setShowHiddenFiles(show: boolean): void;
  toggleShowHiddenFiles(): void;
  setCatalogSearchValue(value: string): void;
  submitCatalogSearch(): void;
  setLanguage(language: Language): void;
  completeOnboarding(): void;
  resetOnboarding(): void;
  setHideGridSize(hide: boolean): void;
  toggleHideGridSize(): void;
  setHideSystemFilesInSearch(hide: boolean): void;
  setShowMenuBarIcon(show: boolean): void;
  setShowDockIcon(show: boolean): void;
  setAutoRefreshConnectedVolumes(enabled: boolean): void;
  setStaleIndexReminderDays(days: number): void;
}

/** Persisted fields, in their stored order. */
export const APP_STORE_PERSISTED_FIELDS = [
  'showHiddenFiles', 'language', 'onboardingCompleted', 'hideGridSize', 'viewMode', 'detailPanelOpen',
  'detailPanelCollapsed', 'filtersPanelOpen', 'hideSystemFilesInSearch', 'showMenuBarIcon', 'showDockIcon',
  'autoRefreshConnectedVolumes', 'staleIndexReminderDays',
] as const satisfies readonly (keyof AppStoreState)[];

/** Rounds halves up and holds the result to 1..180; anything not finite gives the default. */
export function clampStaleIndexReminderDays(days: unknown): number {
  if (typeof days !== 'number' || !Number.isFinite(days)) return DEFAULT_STALE_INDEX_REMINDER_DAYS;
  return Math.min(180, Math.max(1, Math.floor(days + 0.5)));
}

export function appStoreDefaults() {
  return {
    detailPanelOpen: true,
    detailPanelCollapsed: false,
    viewMode: 'grid' as ViewMode,
    navHistory: [{ path: '/' }] as NavEntry[],
    navIndex: 0,
    selectedItem: null as SelectedItem | null,
    filtersPanelOpen: false,
    showHiddenFiles: true,
    catalogSearchValue: '',
    catalogSearchSubmitSeq: 0,
    language: detectLanguage(),
    onboardingCompleted: false,
    hideGridSize: false,
    hideSystemFilesInSearch: false,
    showMenuBarIcon: true,
    showDockIcon: true,
    autoRefreshConnectedVolumes: false,
    staleIndexReminderDays: DEFAULT_STALE_INDEX_REMINDER_DAYS,
  };
}

export function createAppStore() {
  return create<AppStoreState>()(
    devtools(
      persist(
        (set) => ({
          ...appStoreDefaults(),
          setDetailPanelOpen: (detailPanelOpen) => set({ detailPanelOpen }),
          setDetailPanelCollapsed: (detailPanelCollapsed) => set({ detailPanelCollapsed }),
          setViewMode: (viewMode) => set({ viewMode }),
          pushNav: (entry) =>
            set((state) => {
              const kept = state.navHistory.slice(0, state.navIndex + 1);
              if (kept.length > 0 && kept[kept.length - 1].path === entry.path) return state;
              return { navHistory: [...kept, entry], navIndex: kept.length };
            }),
          goBack: () => set((state) => ({ navIndex: Math.max(0, state.navIndex - 1) })),
          goForward: () =>
            set((state) => ({ navIndex: Math.min(state.navHistory.length - 1, state.navIndex + 1) })),
          setSelectedItem: (selectedItem) => set({ selectedItem }),
          toggleFiltersPanel: () => set((state) => ({ filtersPanelOpen: !state.filtersPanelOpen })),
          setShowHiddenFiles: (showHiddenFiles) => set({ showHiddenFiles }),
          toggleShowHiddenFiles: () => set((state) => ({ showHiddenFiles: !state.showHiddenFiles })),
          setCatalogSearchValue: (catalogSearchValue) => set({ catalogSearchValue }),
          submitCatalogSearch: () => set((state) => ({ catalogSearchSubmitSeq: state.catalogSearchSubmitSeq + 1 })),
          setLanguage: (language) => set({ language }),
          completeOnboarding: () => set({ onboardingCompleted: true }),
          resetOnboarding: () => set({ onboardingCompleted: false }),
          setHideGridSize: (hideGridSize) => set({ hideGridSize }),
          toggleHideGridSize: () => set((state) => ({ hideGridSize: !state.hideGridSize })),
          setHideSystemFilesInSearch: (hideSystemFilesInSearch) => set({ hideSystemFilesInSearch }),
          setShowMenuBarIcon: (showMenuBarIcon) => set({ showMenuBarIcon }),
          setShowDockIcon: (showDockIcon) => set({ showDockIcon }),
          setAutoRefreshConnectedVolumes: (autoRefreshConnectedVolumes) => set({ autoRefreshConnectedVolumes }),
          setStaleIndexReminderDays: (days) => set({ staleIndexReminderDays: clampStaleIndexReminderDays(days) }),
        }),
        {
          name: APP_STORE_KEY,
          version: 0,
          storage: createJSONStorage(() => localStorage),
          partialize: (state) =>
            Object.fromEntries(APP_STORE_PERSISTED_FIELDS.map((field) => [field, state[field]])) as Partial<AppStoreState>,
        },
      ),
      { name: 'app-store', enabled: true },
    ),
  );
}

export const useAppStore = createAppStore();
