// A bare page for the browser tests of the shared components: the test chooses a scene
// (one dialog with its record, or the filters panel) and reads back what the component
// reported to its host. Built only by tests/e2e/components.e2e.test.ts, never shipped.
import { useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import './page.css';
import { applyLanguage } from '@/i18n';
import { ToastHost } from '@/app/toast-host';
import { ThemeProvider } from '@/theme/theme';
import { FiltersPanel } from '@/components/filters/filters-panel';
import { AssignTagDialog, type AssignTagTarget } from '@/components/dialogs/assign-tag-dialog';
import { SmartFolderEditDialog } from '@/components/dialogs/smart-folder-edit-dialog';
import { TagEditDialog } from '@/components/dialogs/tag-edit-dialog';
import { VolumeSettingsDialog } from '@/components/dialogs/volume-settings-dialog';
import { makeSearchFilters, type SearchFilters } from '@/lib/search-filters';
import type { SmartFolder, Tag, Volume } from '@/lib/types';

export type Scene =
  | { kind: 'volume'; volume: Volume }
  | { kind: 'tag'; tag: Tag }
  | { kind: 'assign'; target: AssignTagTarget }
  | { kind: 'smart-folder'; smartFolder: SmartFolder; volumes: Volume[]; tags: Tag[] }
  | { kind: 'filters'; filters?: Partial<SearchFilters>; volumes: Volume[]; tags: Tag[]; searching?: boolean };

declare global {
  interface Window {
    __showScene(scene: Scene | null): void;
    /** What the component told its host and the window events it raised, in order. */
    __hostLog: unknown[];
    __filters?: SearchFilters;
  }
}

window.__hostLog = [];
for (const name of ['velmor://volumes-changed', 'velmor://tags-changed', 'velmor://smart-folders-changed']) {
  window.addEventListener(name, () => window.__hostLog.push(name));
}
const log = (...entry: unknown[]) => window.__hostLog.push(entry.length === 1 ? entry[0] : entry);

function FiltersScene({ scene }: { scene: Extract<Scene, { kind: 'filters' }> }) {
  const [filters, setFilters] = useState(() => makeSearchFilters(scene.filters));
  useEffect(() => {
    window.__filters = filters;
  }, [filters]);
  return (
    <div className="flex h-full gap-3 p-3">
      <div className="native-panel w-[340px] shrink-0" data-scene="filters">
        <FiltersPanel
          title="Search Lab"
          subtitle="Advanced search"
          volumes={scene.volumes}
          tags={scene.tags}
          filters={filters}
          setFilters={setFilters}
          searching={scene.searching}
          searchLabel="Search"
          onSearch={() => log('search')}
          onReset={() => {
            log('reset');
            setFilters(makeSearchFilters());
          }}
        />
      </div>
      <div className="native-panel flex-1" />
    </div>
  );
}

function Scenes() {
  const [scene, setScene] = useState<Scene | null>(null);
  useEffect(() => {
    window.__showScene = (next) => setScene(next);
  }, []);
  const close = (open: boolean) => {
    if (open) return;
    log('closed');
    setScene(null);
  };
  if (!scene) return null;
  switch (scene.kind) {
    case 'volume':
      return <VolumeSettingsDialog open volume={scene.volume} onOpenChange={close} onSaved={(v) => log('saved', v)} />;
    case 'tag':
      return <TagEditDialog open tag={scene.tag} onOpenChange={close} onSaved={(v) => log('saved', v)} />;
    case 'assign':
      return <AssignTagDialog open target={scene.target} onOpenChange={close} onAssigned={() => log('assigned')} />;
    case 'smart-folder':
      return (
        <SmartFolderEditDialog
          open
          smartFolder={scene.smartFolder}
          volumes={scene.volumes}
          tags={scene.tags}
          onOpenChange={close}
          onSaved={(v) => log('saved', v)}
          onRun={(link) => log('run', link)}
        />
      );
    case 'filters':
      return <FiltersScene scene={scene} />;
  }
}

applyLanguage('en');
createRoot(document.getElementById('root')!).render(
  <ThemeProvider>
    <Scenes />
    <ToastHost />
  </ThemeProvider>,
);
