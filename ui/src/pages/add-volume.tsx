// Add-volume page (/add-volume[?path=...]): registers a root folder with the chosen index
// options and scans it at once, showing the progress here and in the blocking overlay; lists
// the catalog's disks with their actions below. Page script thread.
import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';
import { FolderSimple, Info } from '@phosphor-icons/react';
import { useRepointQuestion } from '@/components/dialogs/repoint-volume-dialog';
import { VolumeSettingsDialog } from '@/components/dialogs/volume-settings-dialog';
import { Button } from '@/components/ui/button';
import { Checkbox, Input, Label } from '@/components/ui/field';
import { Spinner } from '@/components/ui/logo';
import { Tooltip, TooltipContent, TooltipTrigger } from '@/components/ui/popover';
import { useCatalogLoad } from '@/hooks/use-catalog-load';
import { isDesktopRuntime, listVolumes, onVolumesChanged, pickVolumeRoot } from '@/lib/backend';
import { sortedByName } from '@/lib/failure-notice';
import type { Volume } from '@/lib/types';
import type { IndexOptions } from '@/stores/index-preferences-store';
import { useVolumeActions } from './home/use-volume-actions';
import { DisksPanel } from './add-volume/disks-panel';
import { ProgressPanel } from './add-volume/progress-panel';
import { coreFailureText, progressFigures } from './add-volume/progress-figures';
import { useAddVolume } from './add-volume/use-add-volume';

const OPTIONS: { key: keyof IndexOptions; text: string }[] = [
  { key: 'storeSize', text: 'addVolume.storeSize' },
  { key: 'storeModified', text: 'addVolume.storeModified' },
  { key: 'storeCreated', text: 'addVolume.storeCreated' },
];

export default function AddVolumePage() {
  const { t } = useTranslation();
  if (!isDesktopRuntime()) {
    return (
      <section data-page="add-volume" className="flex h-full items-center justify-center p-6">
        <h1 className="text-sm font-normal text-muted-foreground">{t('volumeExplorer.desktopRequired')}</h1>
      </section>
    );
  }
  return <DesktopAddVolume />;
}

async function loadVolumes(): Promise<Volume[]> {
  return sortedByName(await listVolumes());
}

const NO_VOLUMES: Volume[] = [];

/** The catalog's volumes by name, with the page's own edits until the next load. */
function useCatalogVolumes() {
  const { t } = useTranslation();
  const { value, loading, reload, update } = useCatalogLoad(loadVolumes, { failureText: t('volume.loadKo'), changes: onVolumesChanged });
  const drop = useCallback((uuid: string) => update((list) => list && list.filter((v) => v.uuid !== uuid)), [update]);
  const replace = useCallback((saved: Volume) =>
    update((list) => list && sortedByName(list.map((v) => (v.uuid === saved.uuid ? saved : v)))), [update]);
  return { volumes: value ?? NO_VOLUMES, loading, reload, drop, replace };
}

function DesktopAddVolume() {
  const { t } = useTranslation();
  const [params] = useSearchParams();
  const [path, setPath] = useState('');
  const [options, setOptions] = useState<IndexOptions>({ storeSize: true, storeModified: true, storeCreated: true });
  const flow = useAddVolume();
  const repoint = useRepointQuestion();
  const catalog = useCatalogVolumes();
  const actions = useVolumeActions({ drop: catalog.drop, reload: () => void catalog.reload() });
  const [editing, setEditing] = useState<Volume | null>(null);
  const busy = flow.phase === 'adding' || flow.phase === 'scanning';

  const queryPath = params.get('path') ?? '';
  useEffect(() => {
    if (queryPath !== '') setPath((text) => (text.trim() === '' ? queryPath : text));
  }, [queryPath]);

  const browse = async () => {
    if (busy) return;
    flow.setError(null);
    try {
      const chosen = await pickVolumeRoot();
      if (chosen) setPath(chosen);
    } catch (failure) {
      flow.setError(coreFailureText(failure, t('volume.scanKo')));
    }
  };

  const submit = () => {
    const root = path.trim();
    if (root === '' || busy) return;
    void flow.start(root, options, repoint.confirmRoot);
  };

  const remove = (volume: Volume) => {
    if (!window.confirm(t('volume.removeConfirmDescription', { name: volume.name }))) return;
    void actions.remove(volume);
  };

  const figures = progressFigures(flow.phase, flow.payload, flow.result, flow.storage, flow.added);
  const showProgress = flow.phase === 'scanning' || flow.phase === 'done' || flow.added !== null;

  return (
    <section data-page="add-volume" className="mx-auto flex w-full max-w-[72rem] flex-col gap-6 px-6 py-8">
      <header className="flex flex-col gap-1.5">
        <span className="native-section-title">{t('addVolume.subtitle')}</span>
        <h1 className="font-display text-3xl font-semibold tracking-tight">{t('addVolume.title')}</h1>
        <p className="max-w-2xl text-sm text-muted-foreground">{t('addVolume.description')}</p>
      </header>

      {flow.error !== null && (
        <div role="alert" data-slot="add-volume-error" className="rounded-xl border border-destructive/40 bg-destructive/10 px-4 py-3 text-sm text-destructive">
          {flow.error}
        </div>
      )}

      <form
        data-slot="add-volume-form"
        className="native-panel flex flex-col gap-4 p-5"
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <h2 className="text-base font-semibold">{t('addVolume.add')}</h2>
        <div className="flex flex-col gap-2 sm:flex-row">
          <div className="relative min-w-0 flex-1">
            <FolderSimple weight="duotone" aria-hidden="true" className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" />
            <Input
              name="rootPath"
              aria-label={t('addVolume.add')}
              value={path}
              onChange={(event) => setPath(event.target.value)}
              placeholder="/media/…/Archive"
              disabled={busy}
              className="h-10 pl-9"
            />
          </div>
          <Button type="button" variant="outline" className="h-10" disabled={busy} onClick={() => void browse()}>
            {t('addVolume.browse')}
          </Button>
          <Button type="submit" className="h-10 min-w-[140px]" disabled={busy || path.trim() === ''} data-slot="add-volume-submit">
            {flow.phase === 'adding' && <><Spinner size={14} />{t('addVolume.adding')}</>}
            {flow.phase === 'scanning' && <><Spinner size={14} />{t('addVolume.scanning')}</>}
            {!busy && t('addVolume.add')}
          </Button>
        </div>
        <fieldset data-slot="index-options" className="ui-subsection flex flex-col gap-3 rounded-xl p-4">
          <legend className="sr-only">{t('addVolume.indexOptions')}</legend>
          <div className="flex items-center gap-1.5 text-sm font-medium">
            {t('addVolume.indexOptions')}
            <Tooltip>
              <TooltipTrigger asChild>
                <button type="button" aria-label={t('addVolume.indexOptionsNote')} className="rounded-full text-muted-foreground outline-none hover:text-foreground focus-visible:ring-[3px] focus-visible:ring-ring/50">
                  <Info className="size-4" />
                </button>
              </TooltipTrigger>
              <TooltipContent className="max-w-xs">{t('addVolume.indexOptionsNote')}</TooltipContent>
            </Tooltip>
          </div>
          <div className="flex flex-wrap gap-x-6 gap-y-2">
            {OPTIONS.map(({ key, text }) => (
              <Label key={key} className="cursor-pointer font-normal">
                <Checkbox
                  name={key}
                  checked={options[key]}
                  disabled={busy}
                  onCheckedChange={(checked) => setOptions((current) => ({ ...current, [key]: checked === true }))}
                />
                {t(text)}
              </Label>
            ))}
          </div>
        </fieldset>
      </form>

      {showProgress && <ProgressPanel phase={flow.phase} volume={flow.added} figures={figures} payload={flow.payload} />}

      <DisksPanel
        volumes={catalog.volumes}
        loading={catalog.loading && catalog.volumes.length === 0}
        rescanning={actions.rescanning}
        exporting={actions.exporting}
        deleting={actions.deleting}
        onRescan={(volume) => void actions.rescan(volume)}
        onExport={(volume) => void actions.exportIndex(volume)}
        onEdit={setEditing}
        onDelete={remove}
      />

      <VolumeSettingsDialog
        open={editing !== null}
        onOpenChange={(open) => !open && setEditing(null)}
        volume={editing}
        onSaved={catalog.replace}
      />
      {repoint.dialog}
    </section>
  );
}
