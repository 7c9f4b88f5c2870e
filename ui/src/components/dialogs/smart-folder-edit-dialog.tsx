// Edits one smart folder's name, colour and criteria, then tells every view that smart
// folders changed. The run button searches with the unsaved criteria through the host.
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { Palette } from '@phosphor-icons/react';
import { ColorPicker } from '@/components/icons/color-picker';
import { FiltersPanel } from '@/components/filters/filters-panel';
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@/components/ui/dialog';
import { Input } from '@/components/ui/field';
import { notifySmartFoldersChanged, updateSmartFolder } from '@/lib/backend';
import { DEFAULT_ENTITY_COLOR } from '@/lib/colors';
import { sortedByName } from '@/lib/failure-notice';
import {
  filtersToSearchLink, filtersToSmartFolderRequest, makeSearchFilters, smartFolderToFilters, type SearchFilters,
} from '@/lib/search-filters';
import type { SmartFolder, Tag, Volume } from '@/lib/types';
import { DialogButtons } from './dialog-parts';
import { useBusyAction, useFillOnOpen } from './dialog-state';

export interface SmartFolderEditDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  smartFolder: SmartFolder | null;
  /** Receives the smart folder as the core stored it. */
  onSaved?: (smartFolder: SmartFolder) => void;
  /** For the criteria form. */
  volumes: Pick<Volume, 'uuid' | 'name' | 'label'>[];
  tags: Pick<Tag, 'id' | 'name' | 'color'>[];
  /** Receives the query string of a "/search" link for the current, unsaved criteria. */
  onRun?: (searchLink: string) => void;
}

export function SmartFolderEditDialog({
  open, onOpenChange, smartFolder, onSaved, volumes, tags, onRun,
}: SmartFolderEditDialogProps) {
  const { t } = useTranslation();
  const [name, setName] = useState('');
  const [color, setColor] = useState(DEFAULT_ENTITY_COLOR);
  const [filters, setFilters] = useState<SearchFilters>(() => makeSearchFilters());
  const { busy: saving, run } = useBusyAction();
  const sortedVolumes = useMemo(() => sortedByName(volumes), [volumes]);
  const sortedTags = useMemo(() => sortedByName(tags), [tags]);

  useFillOnOpen(open, smartFolder, (record) => record.id, (record) => {
    setName(record.name);
    setColor((record.color ?? '').trim() || DEFAULT_ENTITY_COLOR);
    setFilters(smartFolderToFilters(record));
  });

  const save = () => {
    if (!smartFolder) return;
    if (name.trim() === '') {
      toast.error(t('smartFolders.nameRequired'));
      return;
    }
    void run(async () => {
      const updated = await updateSmartFolder({ id: smartFolder.id, ...filtersToSmartFolderRequest(name, color, filters) });
      notifySmartFoldersChanged();
      onSaved?.(updated);
      onOpenChange(false);
      toast.success(t('smartFolders.updated'));
    }, t('smartFolders.saveKo'));
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent data-dialog="smart-folder-edit" className="gap-4 sm:max-w-[980px]">
        <DialogHeader>
          <DialogTitle>{t('smartFolders.editTitle')}</DialogTitle>
          <DialogDescription>{t('smartFolders.editDescription')}</DialogDescription>
        </DialogHeader>
        <div className="flex flex-wrap items-start gap-x-4 gap-y-3">
          <Input
            id="smart-folder-name"
            aria-label={t('smartFolders.namePlaceholder')}
            value={name}
            placeholder={t('smartFolders.namePlaceholder')}
            className="w-auto max-w-[448px] min-w-[240px] flex-[1_1_280px]"
            onChange={(event) => setName(event.target.value)}
          />
          <div className="flex min-w-0 flex-[1_1_420px] items-start gap-2">
            <Palette weight="duotone" aria-hidden="true" className="mt-2 size-5 shrink-0 text-muted-foreground" />
            <ColorPicker value={color} ariaLabel={t('tags.color')} onChange={setColor} />
          </div>
          <div className="ml-auto flex gap-2">
            <DialogButtons
              busy={saving}
              disabled={!smartFolder}
              label={t('common.save')}
              busyLabel={t('volumeSettings.saving')}
              onCancel={() => onOpenChange(false)}
              onConfirm={save}
            />
          </div>
        </div>
        <div className="native-panel h-[58vh] min-h-[440px]">
          <FiltersPanel
            title={t('smartFolders.criteriaTitle')}
            subtitle={t('smartFolders.criteriaSubtitle')}
            volumes={sortedVolumes}
            tags={sortedTags}
            filters={filters}
            setFilters={setFilters}
            searching={false}
            searchLabel={t('smartFolders.run')}
            onSearch={() => onRun?.(filtersToSearchLink(filters))}
            onReset={() => setFilters(makeSearchFilters())}
          />
        </div>
      </DialogContent>
    </Dialog>
  );
}
