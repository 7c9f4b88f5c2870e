// The item-views test page: a scroll container with the catalog item browser and, beside it,
// the inspector, driven by the test through window.__itemHost.
import { useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';
import './host.css';
import { applyLanguage } from '@/i18n';
import { CatalogItemBrowser, type BrowserItem, type ListVariant } from '@/components/items/catalog-item-browser';
import { InspectorPanel } from '@/components/inspector/inspector-panel';
import { ToastHost } from '@/app/toast-host';
import { ThemeProvider } from '@/theme/theme';
import type { SelectedItem } from '@/lib/selected-item';
import type { FileEntry } from '@/lib/types';
import { useAppStore } from '@/stores/app-store';

export interface HostItemsSpec {
  count: number;
  root?: string;
  extension?: string;
  folders?: number;
  previews?: boolean;
  volumeColor?: string | null;
}

interface HostApi {
  setItems(spec: HostItemsSpec): void;
  setView(viewMode: 'grid' | 'list', variant?: ListVariant): void;
  select(item: SelectedItem | null): void;
  setDark(dark: boolean): void;
  showInspector(shown: boolean): void;
}

declare global {
  interface Window {
    __itemHost?: HostApi;
  }
}

function makeItems(spec: HostItemsSpec): BrowserItem<FileEntry>[] {
  const root = spec.root ?? '/media/photos';
  const extension = spec.extension ?? 'jpg';
  const items: BrowserItem<FileEntry>[] = [];
  for (let i = 0; i < (spec.folders ?? 0); i += 1) {
    const name = `Album ${String(i + 1).padStart(2, '0')}`;
    items.push({
      key: `folder-${i}`, kind: 'folder', name, typeLabel: 'Folder', volumeColor: spec.volumeColor ?? null,
      data: { id: -i - 1, relativePath: name, name, extension: '', sizeBytes: 0, modifiedAt: null, isPresent: true },
    });
  }
  for (let i = 0; i < spec.count; i += 1) {
    const name = `IMG_${String(i).padStart(5, '0')}.${extension}`;
    const entry: FileEntry = {
      id: i + 1, relativePath: `DCIM/${name}`, name, extension, sizeBytes: 180_000 + i * 977,
      modifiedAt: 1_717_000_000 + i * 3_600, isPresent: true,
    };
    items.push({
      key: `file-${i}`, kind: 'file', name, fileName: name, sizeBytes: entry.sizeBytes, modifiedAt: entry.modifiedAt,
      previewPath: spec.previews === false ? undefined : `${root}/DCIM/${name}`, secondaryText: `Photos · DCIM`,
      isHidden: false, volumeColor: spec.volumeColor ?? null, data: entry,
    });
  }
  return items;
}

function Host() {
  const scroller = useRef<HTMLDivElement>(null);
  const [items, setItems] = useState<BrowserItem<FileEntry>[]>([]);
  const [view, setView] = useState<{ mode: 'grid' | 'list'; variant: ListVariant }>({ mode: 'grid', variant: 'volume' });
  const [inspector, setInspector] = useState(true);
  const selected = useAppStore((state) => state.selectedItem);
  window.__itemHost = {
    setItems: (spec) => setItems(makeItems(spec)),
    setView: (mode, variant = 'volume') => setView({ mode, variant }),
    select: (item) => useAppStore.setState({ selectedItem: item }),
    setDark: (dark) => document.documentElement.classList.toggle('dark', dark),
    showInspector: setInspector,
  };
  const selectedId = selected?.kind === 'file' ? selected.file.id : null;
  return (
    <div className="flex h-full gap-2 p-2">
      <div ref={scroller} data-testid="scroller" className="native-panel min-w-0 flex-1 overflow-y-auto">
        <CatalogItemBrowser
          items={items}
          viewMode={view.mode}
          listVariant={view.variant}
          listScrollContainerRef={scroller}
          isSelected={(item) => item.data.id === selectedId}
          onSelect={(item) =>
            item.kind === 'file' &&
            useAppStore.setState({
              selectedItem: {
                kind: 'file', volumeUuid: 'v-photos', volumeName: 'Photos [Camera]', volumeStatus: 'mounted',
                rootPath: '/media/photos', fullPath: item.previewPath ?? '', file: item.data,
              },
            })
          }
        />
      </div>
      {inspector && (
        <div className="w-[340px] shrink-0">
          <InspectorPanel />
        </div>
      )}
    </div>
  );
}

applyLanguage('en');
createRoot(document.getElementById('root')!).render(
  <ThemeProvider>
    <Host />
    <ToastHost />
  </ThemeProvider>,
);
