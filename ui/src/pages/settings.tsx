// Settings page (/settings): every interface preference and the catalog's maintenance in two
// tabs, General and Visibility, with the version footer. Writes preferences into the stores;
// calls the core only for the lists, the statistics and maintenance. Page script thread.
import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Tabs } from 'radix-ui';
import { Trash } from '@phosphor-icons/react';
import { Button } from '@/components/ui/button';
import {
  AlertDialog, AlertDialogCancel, AlertDialogContent, AlertDialogDescription, AlertDialogFooter, AlertDialogHeader,
  AlertDialogTitle,
} from '@/components/ui/dialog';
import {
  getCatalogStats, isDesktopRuntime, listSmartFolders, listVolumes, notifySmartFoldersChanged, notifyTagsChanged,
  notifyVolumesChanged,
} from '@/lib/backend';
import { sortedByName } from '@/lib/failure-notice';
import type { CatalogStats, SmartFolder, Volume } from '@/lib/types';
import { APP_VERSION } from '@/lib/updater';
import { useAppStore } from '@/stores/app-store';
import { GeneralTab } from './settings/general-tab';
import { SidebarHiddenItems } from '@/sidebar/sidebar-storage';
import { useMaintenance } from './settings/maintenance';
import { readHiddenLists, VisibilityTab, type HiddenLists } from './settings/visibility-tab';

const tabClass =
  'h-[30px] flex-1 rounded-[10px] px-3 text-sm font-medium text-muted-foreground transition-colors ' +
  'data-[state=active]:bg-[var(--surface-interactive)] data-[state=active]:text-foreground data-[state=active]:shadow-sm';

export default function SettingsPage() {
  const { t } = useTranslation();
  const language = useAppStore((state) => state.language);
  const [volumes, setVolumes] = useState<Volume[]>([]);
  const [smartFolders, setSmartFolders] = useState<SmartFolder[]>([]);
  const [stats, setStats] = useState<CatalogStats | null>(null);
  const [lists, setLists] = useState<HiddenLists>(readHiddenLists);
  const [confirmReset, setConfirmReset] = useState(false);

  const loadLists = useCallback(async (force = false) => {
    try {
      const [volumeList, folderList] = await Promise.all([listVolumes({ force }), listSmartFolders()]);
      setVolumes(sortedByName(volumeList));
      setSmartFolders(sortedByName(folderList));
    } catch {
      setVolumes([]);
      setSmartFolders([]);
    }
  }, []);

  const loadStats = useCallback(async () => {
    try {
      setStats(await getCatalogStats());
    } catch {
      setStats(null);
    }
  }, []);

  useEffect(() => {
    if (!isDesktopRuntime()) return;
    void loadLists();
    void loadStats();
  }, [loadLists, loadStats]);

  useEffect(() => SidebarHiddenItems.listen(() => setLists(readHiddenLists())), []);

  const notifyAll = () => {
    notifyVolumesChanged();
    notifyTagsChanged();
    notifySmartFoldersChanged();
  };

  const maintenance = useMaintenance({
    language,
    afterImport: async () => {
      await Promise.all([loadLists(true), loadStats()]);
      notifyAll();
    },
    afterReset: async () => {
      setVolumes([]);
      setSmartFolders([]);
      await loadStats();
      notifyAll();
    },
    afterOptimize: loadStats,
  });

  return (
    <section data-page="settings" className="mx-auto flex w-full max-w-[56rem] flex-col p-4 pb-16">
      <h1 className="text-xl font-semibold">{t('settings.title')}</h1>
      <p className="mt-1 text-sm text-muted-foreground">{t('settings.description')}</p>
      <Tabs.Root defaultValue="general" className="mt-4 flex flex-col gap-4">
        <Tabs.List className="flex h-9 items-center gap-1 rounded-xl bg-muted p-[3px]">
          <Tabs.Trigger value="general" data-tab="general" className={tabClass}>{t('settings.tabGeneral')}</Tabs.Trigger>
          <Tabs.Trigger value="visibility" data-tab="visibility" className={tabClass}>{t('settings.tabVisibility')}</Tabs.Trigger>
        </Tabs.List>
        <Tabs.Content value="general" className="outline-none">
          <GeneralTab
            stats={stats}
            maintenance={{
              busy: maintenance.busy,
              exportAll: () => void maintenance.exportAll(),
              importAll: () => void maintenance.importAll(),
              optimize: () => void maintenance.optimize(),
              askReset: () => setConfirmReset(true),
            }}
          />
        </Tabs.Content>
        <Tabs.Content value="visibility" className="outline-none">
          <VisibilityTab volumes={volumes} smartFolders={smartFolders} lists={lists} setLists={setLists} />
        </Tabs.Content>
      </Tabs.Root>

      <AlertDialog open={confirmReset} onOpenChange={setConfirmReset}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>{t('settings.resetCatalogConfirmTitle')}</AlertDialogTitle>
            <AlertDialogDescription>{t('settings.resetCatalogConfirmDescription')}</AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>{t('common.cancel')}</AlertDialogCancel>
            <Button
              variant="destructive"
              data-action="confirm-reset-catalog"
              onClick={() => {
                setConfirmReset(false);
                void maintenance.resetCatalog();
              }}
            >
              <Trash weight="duotone" />
              {t('settings.resetCatalog')}
            </Button>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>

      <footer data-slot="settings-footer" className="pointer-events-auto fixed right-3 bottom-2 text-xs text-muted-foreground">
        <span>Velmor v{APP_VERSION}</span>
        {stats && stats.userVersion !== null && (
          <span title={t('settings.dbVersionHint')}> · DB v{stats.userVersion}</span>
        )}
      </footer>
    </section>
  );
}
