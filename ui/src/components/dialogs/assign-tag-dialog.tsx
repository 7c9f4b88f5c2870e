// Puts an existing or a new tag on one file or folder, then tells every view that tags
// changed. Hosts open it with a target and close it by clearing it; each opening reloads
// the tag list.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { Plus, Tag as TagIcon } from '@phosphor-icons/react';
import { ColorPicker } from '@/components/icons/color-picker';
import { Button } from '@/components/ui/button';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@/components/ui/dialog';
import { Input } from '@/components/ui/field';
import { Spinner } from '@/components/ui/logo';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/components/ui/select';
import { assignTagToEntity, createTag, listEntityTags, listTags, notifyTagsChanged } from '@/lib/backend';
import { DEFAULT_ENTITY_COLOR, UNCOLORED_TAG_COLOR } from '@/lib/colors';
import { failureNotice, sortedByName } from '@/lib/failure-notice';
import type { Tag } from '@/lib/types';
import { tagDisplayName } from '@/lib/velmor-tags';
import { DialogButtons, FieldCaption } from './dialog-parts';
import { useBusyAction } from './dialog-state';

export interface AssignTagTarget {
  entityType: 'file' | 'folder';
  entityId: number;
  /** Shown in the description and the success notice. */
  label: string;
}

export interface AssignTagDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  target: AssignTagTarget | null;
  onAssigned?: () => void;
}

type Mode = 'existing' | 'new';

/** The tag offered first: the first in the list that the item does not carry yet, or none. */
export function firstFreeTagId(tags: readonly Pick<Tag, 'id'>[], carried: readonly Pick<Tag, 'id'>[]): string {
  const own = new Set(carried.map((tag) => tag.id));
  const free = tags.find((tag) => !own.has(tag.id));
  return free ? String(free.id) : '';
}

export function AssignTagDialog({ open, onOpenChange, target, onAssigned }: AssignTagDialogProps) {
  const { t } = useTranslation();
  const [mode, setMode] = useState<Mode>('existing');
  const [tags, setTags] = useState<Tag[]>([]);
  const [loading, setLoading] = useState(false);
  const [selectedId, setSelectedId] = useState('');
  const [newName, setNewName] = useState('');
  const [newColor, setNewColor] = useState(DEFAULT_ENTITY_COLOR);
  const { busy: assigning, setBusy: setAssigning, run } = useBusyAction();
  const loadSeq = useRef(0);

  const entity = target ? { entityType: target.entityType, entityId: target.entityId } : null;

  useEffect(() => {
    const seq = ++loadSeq.current;
    if (!open) {
      setNewName('');
      setNewColor(DEFAULT_ENTITY_COLOR);
      setAssigning(false);
      setLoading(false);
      return;
    }
    setLoading(true);
    listTags()
      .then(async (loaded) => {
        const sorted = sortedByName(loaded);
        // The item's own tags only steer the preselection; without them every tag counts as free.
        const own = sorted.length > 0 && entity ? await listEntityTags(entity).catch(() => [] as Tag[]) : [];
        if (seq !== loadSeq.current) return;
        setTags(sorted);
        setSelectedId(firstFreeTagId(sorted, own));
        setMode(sorted.length > 0 ? 'existing' : 'new');
      })
      .catch((failure) => {
        if (seq !== loadSeq.current) return;
        setTags([]);
        setSelectedId('');
        setMode('new');
        toast.error(failureNotice(failure, t('assignTag.loadKo')));
      })
      .finally(() => {
        if (seq === loadSeq.current) setLoading(false);
      });
    // Only a new opening or another target reloads; the target record itself may be rebuilt meanwhile.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, t, entity?.entityType, entity?.entityId]);

  const canAssign =
    target !== null && (mode === 'existing' ? selectedId !== '' : newName.trim() !== '');

  const assign = () => {
    if (!target || !canAssign) return;
    void run(async () => {
      let tagId: number;
      let tagName: string;
      if (mode === 'existing') {
        tagId = Number(selectedId);
        const chosen = tags.find((tag) => tag.id === tagId);
        tagName = chosen ? tagDisplayName(chosen, t) : 'tag';
      } else {
        // The catalog reuses a tag of exactly this name, which then takes the chosen colour.
        const created = await createTag({ name: newName.trim(), color: newColor });
        tagId = created.id;
        tagName = created.name;
      }
      await assignTagToEntity({ tagId, entityType: target.entityType, entityId: target.entityId });
      notifyTagsChanged();
      onAssigned?.();
      onOpenChange(false);
      toast.success(t('assignTag.assignedTo', { tag: tagName, item: target.label }));
    }, t('assignTag.assignKo'));
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent data-dialog="assign-tag" className="gap-5 sm:max-w-[448px]">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            <TagIcon weight="duotone" className="size-5 text-primary" />
            {t('assignTag.title')}
          </DialogTitle>
          <DialogDescription className="break-all">
            {target ? t('assignTag.target', { item: target.label }) : t('assignTag.noTarget')}
          </DialogDescription>
        </DialogHeader>

        <div className="flex gap-2">
          <Button
            size="sm"
            variant={mode === 'existing' ? 'default' : 'outline'}
            aria-pressed={mode === 'existing'}
            disabled={loading || tags.length === 0}
            onClick={() => setMode('existing')}
            data-mode="existing"
            className={mode === 'existing' ? undefined : 'border border-border'}
          >
            {t('assignTag.existing')}
          </Button>
          <Button
            size="sm"
            variant={mode === 'new' ? 'default' : 'outline'}
            aria-pressed={mode === 'new'}
            onClick={() => setMode('new')}
            data-mode="new"
            className={mode === 'new' ? undefined : 'border border-border'}
          >
            <Plus weight="bold" />
            {t('assignTag.new')}
          </Button>
        </div>

        {mode === 'existing' ? (
          <div className="grid gap-1.5">
            <FieldCaption>{t('assignTag.tag')}</FieldCaption>
            {loading ? (
              <p className="flex items-center gap-2 text-sm text-muted-foreground">
                <Spinner size={14} />
                {t('details.loadingTags')}
              </p>
            ) : (
              <Select value={selectedId} onValueChange={setSelectedId}>
                <SelectTrigger className="w-full" aria-label={t('assignTag.tag')} data-field="tag">
                  <SelectValue placeholder={t('assignTag.selectTag')} />
                </SelectTrigger>
                <SelectContent>
                  {tags.map((tag) => (
                    <SelectItem key={tag.id} value={String(tag.id)}>
                      <span className="flex min-w-0 items-center gap-2">
                        <span
                          aria-hidden="true"
                          className="size-2 shrink-0 rounded-full"
                          style={{ backgroundColor: (tag.color ?? '').trim() || UNCOLORED_TAG_COLOR }}
                        />
                        <span className="truncate">{tagDisplayName(tag, t)}</span>
                      </span>
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            )}
          </div>
        ) : (
          <div className="grid gap-4">
            <div className="grid gap-1.5">
              <FieldCaption htmlFor="new-tag-name">{t('assignTag.tagName')}</FieldCaption>
              <Input
                id="new-tag-name"
                maxLength={48}
                value={newName}
                placeholder={t('assignTag.tagNamePlaceholder')}
                onChange={(event) => setNewName(event.target.value)}
              />
            </div>
            <div className="grid gap-1.5">
              <FieldCaption>{t('assignTag.color')}</FieldCaption>
              <ColorPicker value={newColor} ariaLabel={t('assignTag.color')} onChange={setNewColor} />
            </div>
          </div>
        )}

        <DialogFooter>
          <DialogButtons
            busy={assigning}
            disabled={!canAssign}
            label={t('assignTag.assign')}
            busyLabel={t('assignTag.assigning')}
            busyIcon={<Spinner size={14} />}
            onCancel={() => onOpenChange(false)}
            onConfirm={assign}
          />
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
