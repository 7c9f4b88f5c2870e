// IndexPreferencesStore: the default index options for direct indexing and the connected
// disks the user chose to hide from the home page; kept under "index-preferences".
import { create } from 'zustand';
import { createJSONStorage, devtools, persist } from 'zustand/middleware';

export const INDEX_PREFERENCES_KEY = 'index-preferences';

export interface IndexOptions {
  storeSize: boolean;
  storeModified: boolean;
  storeCreated: boolean;
}

export interface IndexPreferencesState {
  defaultIndexOptions: IndexOptions;
  hiddenUnindexedSignatures: string[];
  setDefaultIndexOptions(options: Partial<IndexOptions>): void;
  hideUnindexedVolume(signature: string): void;
  resetHiddenUnindexed(): void;
}

export function createIndexPreferencesStore() {
  return create<IndexPreferencesState>()(
    devtools(
      persist(
        (set) => ({
          defaultIndexOptions: { storeSize: true, storeModified: true, storeCreated: true },
          hiddenUnindexedSignatures: [],
          setDefaultIndexOptions: (options) =>
            set((state) => ({ defaultIndexOptions: { ...state.defaultIndexOptions, ...options } })),
          hideUnindexedVolume: (signature) =>
            set((state) =>
              state.hiddenUnindexedSignatures.includes(signature)
                ? state
                : { hiddenUnindexedSignatures: [...state.hiddenUnindexedSignatures, signature] },
            ),
          resetHiddenUnindexed: () => set({ hiddenUnindexedSignatures: [] }),
        }),
        {
          name: INDEX_PREFERENCES_KEY,
          version: 0,
          storage: createJSONStorage(() => localStorage),
          partialize: (state) => ({
            defaultIndexOptions: state.defaultIndexOptions,
            hiddenUnindexedSignatures: state.hiddenUnindexedSignatures,
          }),
        },
      ),
      { name: 'index-preferences', enabled: true },
    ),
  );
}

export const useIndexPreferencesStore = createIndexPreferencesStore();
