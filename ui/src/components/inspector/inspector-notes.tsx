// The inspector's notes card: loads the item's note on every selection change (unsaved text of
// the previous item is dropped, late answers too) and saves the text exactly as typed.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { Textarea } from '@/components/ui/field';
import { getNote, upsertNote } from '@/lib/backend';
import { failureNotice } from '@/lib/failure-notice';
import type { SelectionEntity } from '@/lib/selected-item';
import { InspectorCard } from './inspector-parts';
import { useLoadSequence } from './use-latest-load';

export function NotesCard({ entity, desktop }: { entity: SelectionEntity | null; desktop: boolean }) {
  const { t } = useTranslation();
  const [text, setText] = useState('');
  const [loading, setLoading] = useState(false);
  const [saving, setSaving] = useState(false);
  const sequence = useLoadSequence();
  const entityType = entity?.entityType;
  const entityId = entity?.entityId;

  useEffect(() => {
    const current = sequence.next();
    setText('');
    setLoading(false);
    if (!desktop || entityType === undefined || entityId === undefined) return;
    setLoading(true);
    getNote({ entityType, entityId }).then(
      (note) => {
        if (!current()) return;
        setText(note?.body ?? '');
        setLoading(false);
      },
      (failure) => {
        if (!current()) return;
        setLoading(false);
        toast.error(failureNotice(failure, t('details.noteLoadKo')));
      },
    );
  }, [desktop, entityType, entityId, sequence, t]);

  const save = async () => {
    if (!desktop || entityType === undefined || entityId === undefined) return;
    setSaving(true);
    try {
      await upsertNote({ entityType, entityId, body: text });
      toast.success(t('details.noteSaved'));
    } catch (failure) {
      toast.error(failureNotice(failure, t('details.noteSaveKo')));
    } finally {
      setSaving(false);
    }
  };

  return (
    <InspectorCard
      caption={t('details.notes')}
      data-slot="inspector-notes"
      action={
        <button
          type="button"
          data-slot="save-note"
          disabled={!entity || saving}
          onClick={() => void save()}
          className="h-6 rounded-full bg-primary/15 px-2.5 text-xs font-semibold text-foreground hover:bg-primary/25 disabled:pointer-events-none disabled:opacity-50"
        >
          {saving ? t('volumeSettings.saving') : t('common.save')}
        </button>
      }
    >
      <Textarea
        rows={4}
        value={loading ? t('common.loading') : text}
        readOnly={loading}
        placeholder={t('details.notePlaceholder')}
        onChange={(event) => setText(event.target.value)}
        className="min-h-0 resize-none text-sm [field-sizing:fixed]"
        data-slot="note-text"
      />
    </InspectorCard>
  );
}
