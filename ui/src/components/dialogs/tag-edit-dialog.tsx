// Renames and recolours one tag, then tells every view that tags changed. Hosts open it by
// giving a tag and close it by clearing it.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { Palette, Tag as TagIcon } from '@phosphor-icons/react';
import { ColorPicker } from '@/components/icons/color-picker';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@/components/ui/dialog';
import { Input } from '@/components/ui/field';
import { notifyTagsChanged, updateTag } from '@/lib/backend';
import { DEFAULT_ENTITY_COLOR } from '@/lib/colors';
import type { Tag } from '@/lib/types';
import { DialogButtons, FieldCaption } from './dialog-parts';
import { useBusyAction, useFillOnOpen } from './dialog-state';

export interface TagEditDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  tag: Tag | null;
  /** Receives the tag as the core stored it. */
  onSaved?: (tag: Tag) => void;
}

export function TagEditDialog({ open, onOpenChange, tag, onSaved }: TagEditDialogProps) {
  const { t } = useTranslation();
  const [name, setName] = useState('');
  const [color, setColor] = useState(DEFAULT_ENTITY_COLOR);
  const { busy: saving, run } = useBusyAction();
  useFillOnOpen(open, tag, (record) => record.id, (record) => {
    setName(record.name);
    setColor((record.color ?? '').trim() || DEFAULT_ENTITY_COLOR);
  });

  const save = () => {
    if (!tag) return;
    const trimmed = name.trim();
    if (trimmed === '') {
      toast.error(t('tags.nameRequired'));
      return;
    }
    void run(async () => {
      const updated = await updateTag({ id: tag.id, name: trimmed, color: color.trim() === '' ? null : color.trim() });
      notifyTagsChanged();
      onSaved?.(updated);
      onOpenChange(false);
      toast.success(t('tags.updated', { name: updated.name }));
    }, t('tags.updateKo'));
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent data-dialog="tag-edit" className="gap-5 sm:max-w-[480px]">
        <DialogHeader>
          <DialogTitle>{t('tags.editTitle')}</DialogTitle>
          <DialogDescription>{t('tags.editDescription')}</DialogDescription>
        </DialogHeader>
        <div className="grid gap-4">
          <div className="grid gap-1.5">
            <FieldCaption icon={<TagIcon weight="duotone" />} htmlFor="tag-edit-name">
              {t('tags.name')}
            </FieldCaption>
            <Input
              id="tag-edit-name"
              maxLength={48}
              value={name}
              placeholder={t('tags.newPlaceholder')}
              onChange={(event) => setName(event.target.value)}
            />
          </div>
          <div className="grid gap-1.5">
            <FieldCaption icon={<Palette weight="duotone" />}>{t('tags.color')}</FieldCaption>
            <ColorPicker value={color} ariaLabel={t('tags.colorAria')} onChange={setColor} />
          </div>
        </div>
        <DialogFooter>
          <DialogButtons
            busy={saving}
            disabled={!tag}
            label={t('common.save')}
            busyLabel={t('volumeSettings.saving')}
            onCancel={() => onOpenChange(false)}
            onConfirm={save}
          />
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
