import { afterEach, describe, expect, it, vi } from 'vitest';
import { APP_STORE_KEY, clampStaleIndexReminderDays, createAppStore } from './app-store';
import { INDEX_PREFERENCES_KEY, createIndexPreferencesStore } from './index-preferences-store';

const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? 'null');

afterEach(() => vi.unstubAllGlobals());

describe('AppStore stored form', () => {
  it('writes nothing on load and all thirteen persisted fields, in order, at the first change', () => {
    const store = createAppStore();
    expect(localStorage.getItem(APP_STORE_KEY)).toBeNull();
    store.getState().setSelectedItem(null);
    const entry = stored(APP_STORE_KEY);
    expect(entry.version).toBe(0);
    expect(Object.keys(entry.state)).toEqual([
      'showHiddenFiles', 'language', 'onboardingCompleted', 'hideGridSize', 'viewMode', 'detailPanelOpen',
      'detailPanelCollapsed', 'filtersPanelOpen', 'hideSystemFilesInSearch', 'showMenuBarIcon', 'showDockIcon',
      'autoRefreshConnectedVolumes', 'staleIndexReminderDays',
    ]);
    expect(entry.state).toMatchObject({
      showHiddenFiles: true, onboardingCompleted: false, hideGridSize: false, viewMode: 'grid',
      detailPanelOpen: true, detailPanelCollapsed: false, filtersPanelOpen: false, hideSystemFilesInSearch: false,
      showMenuBarIcon: true, showDockIcon: true, autoRefreshConnectedVolumes: false, staleIndexReminderDays: 14,
    });
  });

  it('lays stored fields over the defaults, unknown fields included', () => {
    localStorage.setItem(APP_STORE_KEY, JSON.stringify({
      state: { viewMode: 'list', language: 'en', staleIndexReminderDays: 500, future: 1 }, version: 0,
    }));
    const state = createAppStore().getState() as unknown as Record<string, unknown>;
    expect(state.viewMode).toBe('list');
    expect(state.language).toBe('en');
    expect(state.staleIndexReminderDays).toBe(500);
    expect(state.future).toBe(1);
    expect(state.showHiddenFiles).toBe(true);
  });

  it('loads an entry without a numeric version like version 0', () => {
    localStorage.setItem(APP_STORE_KEY, JSON.stringify({ state: { hideGridSize: true } }));
    expect(createAppStore().getState().hideGridSize).toBe(true);
  });

  it('ignores another version with the migration message, until the next change writes version 0', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    localStorage.setItem(APP_STORE_KEY, JSON.stringify({ state: { hideGridSize: true }, version: 1 }));
    const store = createAppStore();
    expect(store.getState().hideGridSize).toBe(false);
    expect(error).toHaveBeenCalledWith(
      "State loaded from storage couldn't be migrated since no migrate function was provided",
    );
    store.getState().setViewMode('list');
    expect(stored(APP_STORE_KEY)).toMatchObject({ version: 0, state: { hideGridSize: false, viewMode: 'list' } });
  });

  it('keeps the defaults over a corrupt entry, silently, and overwrites it at the next change', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    localStorage.setItem(APP_STORE_KEY, '{not json');
    const store = createAppStore();
    expect(store.getState().viewMode).toBe('grid');
    store.getState().toggleFiltersPanel();
    expect(stored(APP_STORE_KEY).state.filtersPanelOpen).toBe(true);
    expect(error).not.toHaveBeenCalled();
  });

  it('never writes the memory-only fields', () => {
    const store = createAppStore();
    store.getState().setCatalogSearchValue('abc');
    store.getState().submitCatalogSearch();
    store.getState().pushNav({ path: '/tags' });
    const entry = stored(APP_STORE_KEY).state;
    for (const field of ['navHistory', 'navIndex', 'selectedItem', 'catalogSearchValue', 'catalogSearchSubmitSeq']) {
      expect(entry).not.toHaveProperty(field);
    }
  });

  it('works in memory with a warning when local storage is unavailable', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const original = Object.getOwnPropertyDescriptor(window, 'localStorage')!;
    Object.defineProperty(window, 'localStorage', {
      configurable: true,
      get() {
        throw new DOMException('denied', 'SecurityError');
      },
    });
    try {
      const store = createAppStore();
      store.getState().setViewMode('list');
      expect(store.getState().viewMode).toBe('list');
      expect(warn).toHaveBeenCalledWith(expect.stringContaining('storage is currently unavailable'));
    } finally {
      Object.defineProperty(window, 'localStorage', original);
    }
  });
});

describe('setStaleIndexReminderDays', () => {
  it.each([[0, 1], [400, 180], [7.5, 8], [7.4, 7], [1, 1], [180, 180], [-3, 1], [NaN, 14], [Infinity, 14], ['9', 14]])(
    '%s gives %s', (input, expected) => {
      expect(clampStaleIndexReminderDays(input)).toBe(expected);
      const store = createAppStore();
      store.getState().setStaleIndexReminderDays(input as number);
      expect(store.getState().staleIndexReminderDays).toBe(expected);
    },
  );
});

describe('navigation history', () => {
  it('drops the forward entries on push and ignores a push of the current path', () => {
    const store = createAppStore();
    const s = () => store.getState();
    s().pushNav({ path: '/tags' });
    s().pushNav({ path: '/search?q=x' });
    expect(s().navIndex).toBe(2);
    s().goBack();
    s().goBack();
    expect(s().navIndex).toBe(0);
    s().pushNav({ path: '/timeline' });
    expect(s().navHistory).toEqual([{ path: '/' }, { path: '/timeline' }]);
    expect(s().navIndex).toBe(1);
    s().goBack();
    const before = s().navHistory;
    s().pushNav({ path: '/' });
    expect(s().navHistory).toBe(before);
    expect(s().navIndex).toBe(0);
  });

  it('holds the index at both ends', () => {
    const store = createAppStore();
    store.getState().goBack();
    expect(store.getState().navIndex).toBe(0);
    store.getState().pushNav({ path: '/tags' });
    store.getState().goForward();
    expect(store.getState().navIndex).toBe(1);
  });
});

describe('IndexPreferencesStore', () => {
  it('merges the given index options and keeps the others', () => {
    const store = createIndexPreferencesStore();
    store.getState().setDefaultIndexOptions({ storeCreated: false });
    expect(store.getState().defaultIndexOptions).toEqual({ storeSize: true, storeModified: true, storeCreated: false });
    expect(stored(INDEX_PREFERENCES_KEY)).toEqual({
      state: { defaultIndexOptions: { storeSize: true, storeModified: true, storeCreated: false },
        hiddenUnindexedSignatures: [] },
      version: 0,
    });
  });

  it('hides a signature once and empties the list on reset', () => {
    const store = createIndexPreferencesStore();
    store.getState().hideUnindexedVolume('a');
    store.getState().hideUnindexedVolume('b');
    store.getState().hideUnindexedVolume('a');
    expect(store.getState().hiddenUnindexedSignatures).toEqual(['a', 'b']);
    store.getState().resetHiddenUnindexed();
    expect(store.getState().hiddenUnindexedSignatures).toEqual([]);
  });

  it('takes a stored field whole, without refilling options it lacks', () => {
    localStorage.setItem(INDEX_PREFERENCES_KEY, JSON.stringify({
      state: { defaultIndexOptions: { storeSize: false } }, version: 0,
    }));
    expect(createIndexPreferencesStore().getState().defaultIndexOptions).toEqual({ storeSize: false });
  });
});
