// Home page (/): the hero with the global search, the catalog volumes with their actions, the
// connected disks not yet indexed, the catalog figures and the search-index badge.
// Page script thread; the data comes through the command client's short caches.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { Desktop } from '@phosphor-icons/react';
import { VolumeSettingsDialog } from '@/components/dialogs/volume-settings-dialog';
import { formatBytes } from '@/lib/format-bytes';
import { isDesktopRuntime } from '@/lib/backend';
import { failureNotice } from '@/lib/failure-notice';
import type { ConnectedVolume, Volume } from '@/lib/types';
import { isStaleIndex } from '@/layout/connected-volume-monitor';
import { addAndIndexVolume } from '@/overlays/add-and-index-volume';
import { RemoveVolumeDialog } from '@/sidebar/remove-volume-dialog';
import { formatCount } from '@/sidebar/volume-actions';
import { useAppStore } from '@/stores/app-store';
import { useIndexPreferencesStore } from '@/stores/index-preferences-store';
import { HomeHero } from './home/home-hero';
import { homeFigures, unindexedCandidates } from './home/home-logic';
import { HomeVolumes } from './home/home-volumes';
import { SearchIndexBadge } from './home/search-index-badge';
import { UnindexedDisks } from './home/unindexed-disks';
import { useHomeData } from './home/use-home-data';
import { useVolumeActions } from './home/use-volume-actions';
import './home/home.css';

export default function HomePage() {
  const { t } = useTranslation();
  if (!isDesktopRuntime()) {
    return (
      <section data-page="home" className="flex h-full items-center justify-center p-6">
        <div className="native-panel flex max-w-md flex-col items-center gap-3 p-8 text-center">
          <Desktop weight="duotone" className="size-10 text-muted-foreground" />
          <h1 className="font-display text-xl font-semibold">{t('home.desktopRequiredTitle')}</h1>
          <p className="text-sm text-muted-foreground">{t('home.desktopRequiredHint')}</p>
        </div>
      </section>
    );
  }
  return <DesktopHome />;
}

function DesktopHome() {
  const { t } = useTranslation();
  const viewMode = useAppStore((state) => state.viewMode);
  const hideGridSize = useAppStore((state) => state.hideGridSize);
  const reminderDays = useAppStore((state) => state.staleIndexReminderDays);
  const hidden = useIndexPreferencesStore((state) => state.hiddenUnindexedSignatures);
  const hideUnindexedVolume = useIndexPreferencesStore((state) => state.hideUnindexedVolume);
  const data = useHomeData();
  const actions = useVolumeActions({ drop: data.drop, reload: data.reload });
  const [indexing, setIndexing] = useState<string | null>(null);
  const [editing, setEditing] = useState<Volume | null>(null);
  const [removing, setRemoving] = useState<Volume | null>(null);

  const now = Date.now();
  const candidates = unindexedCandidates(data.connected, data.volumes, hidden);
  const figures = homeFigures(data.volumes);

  const indexDisk = async (disk: ConnectedVolume) => {
    setIndexing(disk.signature);
    try {
      if (await addAndIndexVolume(disk)) {
        toast.success(t('volume.scanOk', { name: disk.name }));
        data.reload(true);
      } else {
        toast.error(t('volume.scanKo'));
      }
    } catch (failure) {
      toast.error(failureNotice(failure, t('volume.scanKo')));
    } finally {
      setIndexing((current) => (current === disk.signature ? null : current));
    }
  };

  const figure = (label: string, value: string, slot: string) => (
    <span data-figure={slot}>
      <span className="text-muted-foreground">{label}: </span>
      <span className="font-medium text-foreground tabular-nums">{value}</span>
    </span>
  );

  return (
    <section data-page="home" className="home-page flex min-h-full flex-col items-center px-6 py-10">
      <div className="flex w-full flex-1 flex-col items-center justify-center py-8">
        <HomeHero />
      </div>
      <div className="home-lower flex w-full max-w-5xl flex-col gap-6 pb-6">
        <HomeVolumes
          volumes={data.volumes}
          loading={data.loading || !data.loadedOnce}
          viewMode={viewMode}
          showSize={!hideGridSize}
          isStale={(volume) => isStaleIndex(volume, reminderDays, now)}
          rescanning={actions.rescanning}
          exporting={actions.exporting}
          onRescan={(volume) => void actions.rescan(volume)}
          onExport={(volume) => void actions.exportIndex(volume)}
          onEdit={setEditing}
          onRemove={setRemoving}
        />
        {candidates.length > 0 && (
          <UnindexedDisks
            disks={candidates}
            indexing={indexing}
            onIndex={(disk) => void indexDisk(disk)}
            onHide={(disk) => hideUnindexedVolume(disk.signature)}
          />
        )}
        <p data-slot="home-figures" className="flex flex-wrap justify-center gap-x-6 gap-y-1 text-sm">
          {figure(t('home.statsVolumes'), formatCount(figures.volumes), 'volumes')}
          {figure(t('home.statsMounted'), formatCount(figures.mounted), 'mounted')}
          {figure(t('home.statsStorage'), formatBytes(figures.totalSize), 'storage')}
          {figure(t('home.statsIndexedFiles'), formatCount(figures.indexedFiles), 'files')}
        </p>
      </div>
      {data.searchIndex !== null && <SearchIndexBadge ready={data.searchIndex === 'ready'} />}
      <VolumeSettingsDialog
        open={editing !== null}
        onOpenChange={(open) => !open && setEditing(null)}
        volume={editing}
        onSaved={data.replace}
      />
      <RemoveVolumeDialog
        volume={removing}
        onCancel={() => setRemoving(null)}
        onConfirm={(volume) => {
          setRemoving(null);
          void actions.remove(volume);
        }}
      />
    </section>
  );
}
