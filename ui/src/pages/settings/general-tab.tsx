// The settings page's General tab: interface, search and view, disks and indexing, data and
// maintenance, then the statistics line. Page script thread.
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import {
  AppWindow, ArrowsClockwise, ArrowCircleUp, ClockCountdown, Database, Eye, EyeSlash, FileMagnifyingGlass, GridFour,
  HardDrives, Palette, Rocket, Translate, TrayArrowUp, Trash,
} from '@phosphor-icons/react';
import { toast } from 'sonner';
import { Button } from '@/components/ui/button';
import {
  AlertDialog, AlertDialogCancel, AlertDialogContent, AlertDialogDescription, AlertDialogFooter, AlertDialogHeader,
  AlertDialogTitle,
} from '@/components/ui/dialog';
import { Checkbox, Input, Label } from '@/components/ui/field';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/components/ui/select';
import { isDesktopRuntime } from '@/lib/backend';
import { formatBytes } from '@/lib/format-bytes';
import type { Language } from '@/lib/language';
import { coupleIconSwitches, thresholdFieldNumber } from '@/lib/settings';
import type { CatalogStats } from '@/lib/types';
import { APP_VERSION, createUpdateFlow, type UpdateFlowState } from '@/lib/updater';
import { useAppStore } from '@/stores/app-store';
import { useIndexPreferencesStore, type IndexOptions } from '@/stores/index-preferences-store';
import { useTheme, type ThemeChoice } from '@/theme/theme';
import type { LongAction } from './maintenance';
import { SettingsGroup, SettingsRow, ThemeToggleButton, VisibilityToggleButton } from './settings-parts';

export interface MaintenanceControls {
  busy: LongAction | null;
  exportAll(): void;
  importAll(): void;
  askReset(): void;
  optimize(): void;
}

function CheckboxControl({ id, checked, onChange, label }: { id: string; checked: boolean; onChange(value: boolean): void; label: string }) {
  return <Checkbox id={id} data-switch={id} aria-label={label} checked={checked} onCheckedChange={(value) => onChange(value === true)} />;
}

function InterfaceGroup() {
  const { t } = useTranslation();
  const { theme, setTheme } = useTheme();
  const language = useAppStore((state) => state.language);
  const setLanguage = useAppStore((state) => state.setLanguage);
  const resetOnboarding = useAppStore((state) => state.resetOnboarding);
  const [confirmOnboarding, setConfirmOnboarding] = useState(false);
  const [updates, setUpdates] = useState<UpdateFlowState>({ checking: false, installing: false });
  const flow = useRef<ReturnType<typeof createUpdateFlow> | null>(null);
  flow.current ??= createUpdateFlow(setUpdates);
  const updateLabel = updates.installing ? t('updates.installing') : updates.checking ? t('updates.checking') : t('updates.checkNow');

  return (
    <SettingsGroup id="interface" title={t('settings.groupInterface')} hint={t('settings.groupInterfaceHint')}>
      <SettingsRow id="theme" icon={<Palette weight="duotone" />} name={t('settings.theme')} hint={t('settings.themeHint')}>
        <ThemeToggleButton />
        <Select value={theme} onValueChange={(value) => setTheme(value as ThemeChoice)}>
          <SelectTrigger data-select="theme" className="w-[140px]" aria-label={t('settings.theme')}>
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="system">{t('settings.themeSystem')}</SelectItem>
            <SelectItem value="light">{t('settings.themeLight')}</SelectItem>
            <SelectItem value="dark">{t('settings.themeDark')}</SelectItem>
          </SelectContent>
        </Select>
      </SettingsRow>
      <SettingsRow id="language" icon={<Translate weight="duotone" />} name={t('settings.language')} hint={t('settings.languageHint')}>
        <Select value={language} onValueChange={(value) => setLanguage(value as Language)}>
          <SelectTrigger data-select="language" className="w-[150px]" aria-label={t('settings.language')}>
            <SelectValue placeholder={t('settings.languageSelect')} />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="it">{t('language.italian')}</SelectItem>
            <SelectItem value="en">{t('language.english')}</SelectItem>
          </SelectContent>
        </Select>
      </SettingsRow>
      {isDesktopRuntime() && (
        <SettingsRow
          id="updates"
          icon={<ArrowCircleUp weight="duotone" />}
          name={t('settings.updates')}
          hint={t('settings.updatesHint', { version: APP_VERSION })}
        >
          <Button
            variant="outline"
            disabled={updates.checking || updates.installing}
            onClick={() => void flow.current?.runManualUpdateCheck()}
          >
            {updateLabel}
          </Button>
        </SettingsRow>
      )}
      <SettingsRow id="onboarding" icon={<Rocket weight="duotone" />} name={t('settings.onboarding')} hint={t('settings.onboardingHint')}>
        <Button variant="outline" data-action="reset-onboarding" onClick={() => setConfirmOnboarding(true)}>
          {t('settings.resetOnboarding')}
        </Button>
      </SettingsRow>
      <AlertDialog open={confirmOnboarding} onOpenChange={setConfirmOnboarding}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>{t('settings.resetOnboardingConfirmTitle')}</AlertDialogTitle>
            <AlertDialogDescription>{t('settings.resetOnboardingConfirmDescription')}</AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>{t('common.cancel')}</AlertDialogCancel>
            <Button
              data-action="confirm-reset-onboarding"
              onClick={() => {
                setConfirmOnboarding(false);
                resetOnboarding();
                toast.success(t('settings.resetOnboardingDone'));
              }}
            >
              {t('common.reset')}
            </Button>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </SettingsGroup>
  );
}

function SearchGroup() {
  const { t } = useTranslation();
  const showHiddenFiles = useAppStore((state) => state.showHiddenFiles);
  const hideSystemFilesInSearch = useAppStore((state) => state.hideSystemFilesInSearch);
  const hideGridSize = useAppStore((state) => state.hideGridSize);
  const store = useAppStore.getState();
  return (
    <SettingsGroup id="search" title={t('settings.groupSearch')} hint={t('settings.groupSearchHint')}>
      <SettingsRow
        id="hidden-files"
        icon={showHiddenFiles ? <Eye weight="duotone" /> : <EyeSlash weight="duotone" />}
        name={t('settings.hiddenFiles')}
        hint={t('settings.hiddenFilesHint')}
      >
        <VisibilityToggleButton name="hidden-files" visible={showHiddenFiles} onToggle={() => store.setShowHiddenFiles(!showHiddenFiles)} />
      </SettingsRow>
      <SettingsRow
        id="hide-system-files"
        icon={<FileMagnifyingGlass weight="duotone" />}
        name={t('settings.hideSystemSearchFiles')}
        hint={t('settings.hideSystemSearchFilesHint')}
      >
        <CheckboxControl
          id="hideSystemFilesInSearch"
          label={t('settings.hideSystemSearchFiles')}
          checked={hideSystemFilesInSearch}
          onChange={store.setHideSystemFilesInSearch}
        />
      </SettingsRow>
      <SettingsRow id="hide-grid-size" icon={<GridFour weight="duotone" />} name={t('settings.hideGridSize')} hint={t('settings.hideGridSizeHint')}>
        <CheckboxControl id="hideGridSize" label={t('settings.hideGridSize')} checked={hideGridSize} onChange={store.setHideGridSize} />
      </SettingsRow>
    </SettingsGroup>
  );
}

function ThresholdField() {
  const { t } = useTranslation();
  const days = useAppStore((state) => state.staleIndexReminderDays);
  const setDays = useAppStore((state) => state.setStaleIndexReminderDays);
  const [text, setText] = useState<string | null>(null);
  return (
    <Input
      type="number"
      min={1}
      max={180}
      data-field="stale-days"
      aria-label={t('settings.staleIndexReminderDays')}
      className="w-20 text-right tabular-nums"
      value={text ?? String(days)}
      onChange={(event) => {
        setText(event.target.value);
        const value = thresholdFieldNumber(event.target.value);
        if (value !== null) setDays(value);
      }}
      onBlur={() => setText(null)}
    />
  );
}

function DefaultIndexOptionsControl() {
  const { t } = useTranslation();
  const options = useIndexPreferencesStore((state) => state.defaultIndexOptions);
  const hidden = useIndexPreferencesStore((state) => state.hiddenUnindexedSignatures);
  const { setDefaultIndexOptions, resetHiddenUnindexed } = useIndexPreferencesStore.getState();
  const boxes: [keyof IndexOptions, string][] = [
    ['storeSize', 'addVolume.storeSize'], ['storeModified', 'addVolume.storeModified'], ['storeCreated', 'addVolume.storeCreated'],
  ];
  return (
    <div className="flex flex-col items-start gap-3">
      <div className="flex flex-wrap gap-x-5 gap-y-2">
        {boxes.map(([option, key]) => (
          <Label key={option} className="font-normal">
            <Checkbox
              data-switch={option}
              checked={options[option]}
              onCheckedChange={(value) => setDefaultIndexOptions({ [option]: value === true })}
            />
            {t(key)}
          </Label>
        ))}
      </div>
      {hidden.length > 0 && (
        <Button
          variant="ghost"
          size="sm"
          data-action="reset-hidden-disks"
          title={t('settings.resetHiddenUnindexedHint')}
          onClick={() => {
            resetHiddenUnindexed();
            toast.success(t('settings.resetHiddenUnindexed'));
          }}
        >
          <ArrowsClockwise weight="duotone" />
          {t('settings.resetHiddenUnindexed')}
        </Button>
      )}
    </div>
  );
}

function DisksGroup() {
  const { t } = useTranslation();
  const showMenuBarIcon = useAppStore((state) => state.showMenuBarIcon);
  const showDockIcon = useAppStore((state) => state.showDockIcon);
  const autoRefresh = useAppStore((state) => state.autoRefreshConnectedVolumes);
  const store = useAppStore.getState();
  const setIcons = (changed: 'showMenuBarIcon' | 'showDockIcon', value: boolean) => {
    const next = coupleIconSwitches({ showMenuBarIcon, showDockIcon }, changed, value);
    store.setShowMenuBarIcon(next.showMenuBarIcon);
    store.setShowDockIcon(next.showDockIcon);
  };
  return (
    <SettingsGroup id="disks" title={t('settings.groupDisks')} hint={t('settings.groupDisksHint')}>
      <SettingsRow id="menu-bar-icon" icon={<TrayArrowUp weight="duotone" />} name={t('settings.showMenuBarIcon')} hint={t('settings.showMenuBarIconHint')}>
        <CheckboxControl id="showMenuBarIcon" label={t('settings.showMenuBarIcon')} checked={showMenuBarIcon} onChange={(value) => setIcons('showMenuBarIcon', value)} />
      </SettingsRow>
      <SettingsRow id="dock-icon" icon={<AppWindow weight="duotone" />} name={t('settings.showDockIcon')} hint={t('settings.showDockIconHint')}>
        <CheckboxControl id="showDockIcon" label={t('settings.showDockIcon')} checked={showDockIcon} onChange={(value) => setIcons('showDockIcon', value)} />
      </SettingsRow>
      <SettingsRow
        id="auto-refresh"
        icon={<ArrowsClockwise weight="duotone" />}
        name={t('settings.autoRefreshConnectedVolumes')}
        hint={t('settings.autoRefreshConnectedVolumesHint')}
      >
        <CheckboxControl
          id="autoRefreshConnectedVolumes"
          label={t('settings.autoRefreshConnectedVolumes')}
          checked={autoRefresh}
          onChange={store.setAutoRefreshConnectedVolumes}
        />
      </SettingsRow>
      <SettingsRow
        id="stale-days"
        icon={<ClockCountdown weight="duotone" />}
        name={t('settings.staleIndexReminderDays')}
        hint={t('settings.staleIndexReminderDaysHint')}
      >
        <ThresholdField />
      </SettingsRow>
      {isDesktopRuntime() && (
        <SettingsRow
          id="default-index-options"
          icon={<HardDrives weight="duotone" />}
          name={t('settings.defaultIndexOptions')}
          hint={t('settings.defaultIndexOptionsHint')}
          below={<DefaultIndexOptionsControl />}
        />
      )}
    </SettingsGroup>
  );
}

function DataGroup({ maintenance }: { maintenance: MaintenanceControls }) {
  const { t } = useTranslation();
  const { busy } = maintenance;
  return (
    <SettingsGroup id="data" title={t('settings.groupData')} hint={t('settings.groupDataHint')}>
      <SettingsRow id="index-data" icon={<Database weight="duotone" />} name={t('settings.indexData')} hint={t('settings.indexDataHint')}>
        <Button variant="outline" data-action="export-all" disabled={busy !== null} onClick={maintenance.exportAll}>
          {busy === 'export' ? t('settings.exportingAll') : t('settings.exportAll')}
        </Button>
        <Button variant="outline" data-action="import" disabled={busy !== null} onClick={maintenance.importAll}>
          {busy === 'import' ? t('settings.importingAll') : t('settings.importAll')}
        </Button>
      </SettingsRow>
    </SettingsGroup>
  );
}

function StatisticsLine({ stats, maintenance }: { stats: CatalogStats; maintenance: MaintenanceControls }) {
  const { t } = useTranslation();
  const { busy } = maintenance;
  return (
    <div data-slot="catalog-stats" className="flex flex-wrap items-center justify-center gap-x-3 gap-y-2 text-xs text-muted-foreground">
      <span data-stat="files">{t('settings.indexedFiles', { count: stats.totalFileCount })}</span>
      <span aria-hidden>·</span>
      <span data-stat="size">{t('settings.indexedSize', { size: formatBytes(stats.totalSizeBytes) })}</span>
      <span aria-hidden>·</span>
      <span data-stat="data">{t('settings.indexDataSize', { size: formatBytes(stats.indexDataSizeBytes) })}</span>
      <Button variant="outline" size="sm" data-action="optimize" disabled={busy !== null} onClick={maintenance.optimize}>
        {busy === 'optimize' ? t('settings.optimizingDatabase') : t('settings.optimizeDatabase')}
      </Button>
      <Button variant="destructive" size="sm" data-action="reset-catalog" disabled={busy !== null} onClick={maintenance.askReset}>
        <Trash weight="duotone" />
        {t('settings.resetCatalog')}
      </Button>
    </div>
  );
}

export function GeneralTab({ stats, maintenance }: { stats: CatalogStats | null; maintenance: MaintenanceControls }) {
  return (
    <div className="flex flex-col gap-4">
      <InterfaceGroup />
      <SearchGroup />
      <DisksGroup />
      <DataGroup maintenance={maintenance} />
      {isDesktopRuntime() && stats && <StatisticsLine stats={stats} maintenance={maintenance} />}
    </div>
  );
}
