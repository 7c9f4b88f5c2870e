// Edits one volume's label, storage type, colour, note and index options, then tells every
// view that volumes changed. Hosts open it by giving a volume and close it by clearing it.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { Info, NotePencil, Palette, Tag as TagIcon } from '@phosphor-icons/react';
import { ColorPicker } from '@/components/icons/color-picker';
import { TintedIcon, VolumeIcon } from '@/components/icons/tinted-icon';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@/components/ui/dialog';
import { Checkbox, Input, Label, Textarea } from '@/components/ui/field';
import { Popover, PopoverContent, PopoverTrigger } from '@/components/ui/popover';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/components/ui/select';
import { notifyVolumesChanged, updateVolumeMetadata } from '@/lib/backend';
import { OTHER_STORAGE_TYPE, storageTypeOptions } from '@/lib/storage-types';
import type { UpdateVolumeMetadataRequest, Volume } from '@/lib/types';
import { DialogButtons, FieldCaption } from './dialog-parts';
import { useBusyAction, useFillOnOpen } from './dialog-state';

export interface VolumeSettingsDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  volume: Volume | null;
  /** Receives the volume as the core stored it. */
  onSaved?: (volume: Volume) => void;
}

export interface VolumeSettingsForm {
  label: string;
  storageType: string;
  color: string;
  note: string;
  storeSize: boolean;
  storeModified: boolean;
  storeCreated: boolean;
}

export function volumeSettingsForm(volume: Volume): VolumeSettingsForm {
  return {
    label: volume.label ?? '',
    storageType: volume.storageType ?? '',
    color: volume.color ?? '',
    note: volume.note ?? '',
    storeSize: volume.indexStoreSize ?? true,
    storeModified: volume.indexStoreModified ?? true,
    storeCreated: volume.indexStoreCreated ?? true,
  };
}

const orNull = (text: string) => (text.trim() === '' ? null : text.trim());

/** The update_volume_metadata body: blanks become null ("other" is an empty type), the note goes as typed. */
export function volumeSettingsRequest(volumeUuid: string, form: VolumeSettingsForm): UpdateVolumeMetadataRequest {
  return {
    volumeUuid,
    label: orNull(form.label),
    color: orNull(form.color),
    storageType: orNull(form.storageType),
    note: form.note,
    storeSize: form.storeSize,
    storeModified: form.storeModified,
    storeCreated: form.storeCreated,
  };
}

export function VolumeSettingsDialog({ open, onOpenChange, volume, onSaved }: VolumeSettingsDialogProps) {
  const { t } = useTranslation();
  const [form, setForm] = useState<VolumeSettingsForm>(() => volumeSettingsForm(emptyVolume));
  const { busy: saving, run } = useBusyAction();
  useFillOnOpen(open, volume, (v) => v.uuid, (v) => setForm(volumeSettingsForm(v)));

  const set = <K extends keyof VolumeSettingsForm>(key: K, value: VolumeSettingsForm[K]) =>
    setForm((current) => ({ ...current, [key]: value }));
  const shownType = form.storageType.trim() || OTHER_STORAGE_TYPE;

  const save = () => {
    if (!volume) return;
    void run(async () => {
      const updated = await updateVolumeMetadata(volumeSettingsRequest(volume.uuid, form));
      notifyVolumesChanged();
      onSaved?.(updated);
      onOpenChange(false);
      toast.success(t('volumeSettings.updated'));
    }, t('volumeSettings.updateKo'));
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent data-dialog="volume-settings" className="gap-5 overflow-hidden sm:max-w-[560px]">
        <div
          aria-hidden="true"
          className="pointer-events-none absolute inset-x-0 top-0 h-1.5 bg-gradient-to-r from-amber-300/80 via-cyan-400/80 to-emerald-400/80"
        />
        <div
          aria-hidden="true"
          className="pointer-events-none absolute inset-x-0 top-0 h-20 bg-gradient-to-r from-amber-200/15 via-cyan-300/15 to-emerald-300/15 [mask-image:linear-gradient(to_bottom,black,transparent)]"
        />
        <DialogHeader className="relative">
          <DialogTitle>{t('volumeSettings.title')}</DialogTitle>
          <DialogDescription>{t('volumeSettings.description')}</DialogDescription>
        </DialogHeader>

        <div className="relative grid gap-4">
          <div className="grid gap-1.5">
            <FieldCaption icon={<TagIcon weight="duotone" />} htmlFor="volume-label">
              {t('volumeSettings.label')}
            </FieldCaption>
            <Input
              id="volume-label"
              maxLength={48}
              value={form.label}
              placeholder={t('volumeSettings.labelPlaceholder')}
              onChange={(event) => set('label', event.target.value)}
            />
          </div>

          <div className="grid gap-1.5">
            <FieldCaption icon={<VolumeIcon volume={{ storageType: shownType, color: volume?.color ?? null, status: 'unmounted' }} size={14} />}>
              {t('volumeSettings.storageType')}
            </FieldCaption>
            <Select
              value={shownType}
              onValueChange={(value) => set('storageType', value === OTHER_STORAGE_TYPE ? '' : value)}
            >
              <SelectTrigger className="w-full" aria-label={t('volumeSettings.storageType')} data-field="storage-type">
                <SelectValue placeholder={t('volumeSettings.selectStorageType')} />
              </SelectTrigger>
              <SelectContent>
                {storageTypeOptions.map((option) => (
                  <SelectItem key={option.value} value={option.value}>
                    <span className="flex items-center gap-2">
                      <TintedIcon name={option.icon} size={14} />
                      {t(option.labelKey)}
                    </span>
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>

          <div className="grid gap-1.5">
            <FieldCaption icon={<Palette weight="duotone" />}>{t('volumeSettings.color')}</FieldCaption>
            <ColorPicker value={form.color} allowClear ariaLabel={t('volumeSettings.color')} onChange={(color) => set('color', color)} />
          </div>

          <div className="grid gap-1.5">
            <FieldCaption icon={<NotePencil weight="duotone" />} htmlFor="volume-note">
              {t('volumeSettings.note')}
            </FieldCaption>
            <Textarea
              id="volume-note"
              value={form.note}
              placeholder={t('volumeSettings.notePlaceholder')}
              className="min-h-28 resize-none [field-sizing:fixed]"
              onChange={(event) => set('note', event.target.value)}
            />
          </div>

          <div className="ui-subsection grid gap-2.5 rounded-xl p-3">
            <div className="flex items-center gap-1.5">
              <FieldCaption>{t('volumeSettings.indexOptions')}</FieldCaption>
              <Popover>
                <PopoverTrigger
                  aria-label={t('volumeSettings.indexOptionsNote')}
                  className="rounded-full text-muted-foreground outline-none hover:text-foreground focus-visible:ring-[3px] focus-visible:ring-ring/50"
                >
                  <Info className="size-3.5" />
                </PopoverTrigger>
                <PopoverContent side="top" className="max-w-[300px] text-xs leading-relaxed">
                  {t('volumeSettings.indexOptionsNote')}
                </PopoverContent>
              </Popover>
              <span className="ml-auto text-xs text-muted-foreground">{t('volumeSettings.indexOptionsHint')}</span>
            </div>
            {(
              [
                ['storeSize', 'volumeSettings.storeSize'],
                ['storeModified', 'volumeSettings.storeModified'],
                ['storeCreated', 'volumeSettings.storeCreated'],
              ] as const
            ).map(([key, textKey]) => (
              <div key={key} className="flex items-center gap-2">
                <Checkbox id={`volume-${key}`} checked={form[key]} onCheckedChange={(checked) => set(key, checked === true)} />
                <Label htmlFor={`volume-${key}`} className="text-sm font-normal">
                  {t(textKey)}
                </Label>
              </div>
            ))}
          </div>
        </div>

        <DialogFooter className="relative">
          <DialogButtons
            busy={saving}
            disabled={!volume}
            label={t('common.save')}
            busyLabel={t('volumeSettings.saving')}
            confirmClassName="min-w-[120px]"
            onCancel={() => onOpenChange(false)}
            onConfirm={save}
          />
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

const emptyVolume = {
  label: null, storageType: null, color: null, note: null, indexStoreSize: true, indexStoreModified: true,
  indexStoreCreated: true,
} as unknown as Volume;
