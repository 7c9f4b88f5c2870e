// The inspector's tags card: the item's tags as chips with a remove button, up to eight
// suggestions (favourites first) and the dialog for any other tag. Reloads on every selection
// change and every tags-changed event; a newer load supersedes an older one.
import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { Plus, X } from '@phosphor-icons/react';
import { TintedIcon } from '@/components/icons/tinted-icon';
import { Spinner } from '@/components/ui/logo';
import {
  assignTagToEntity, listEntityTags, listTags, notifyTagsChanged, onTagsChanged, removeTagFromEntity,
} from '@/lib/backend';
import { UNCOLORED_TAG_COLOR } from '@/lib/colors';
import { failureNotice, sortedByName } from '@/lib/failure-notice';
import type { SelectionEntity } from '@/lib/selected-item';
import type { Tag } from '@/lib/types';
import { isFavoritesTag, tagDisplayName } from '@/lib/velmor-tags';
import { InspectorCard } from './inspector-parts';
import { useLoadSequence } from './use-latest-load';

export const MAX_TAG_SUGGESTIONS = 8;

/** Tags the item does not carry: the favourites tag first, the rest by name; at most eight. */
export function tagSuggestions(all: readonly Tag[], carried: readonly Tag[]): Tag[] {
  const have = new Set(carried.map((tag) => tag.id));
  const free = sortedByName(all.filter((tag) => !have.has(tag.id)));
  const favorites = free.filter(isFavoritesTag);
  return [...favorites, ...free.filter((tag) => !isFavoritesTag(tag))].slice(0, MAX_TAG_SUGGESTIONS);
}

export function useEntityTags(entity: SelectionEntity | null) {
  const { t } = useTranslation();
  const [allTags, setAllTags] = useState<Tag[]>([]);
  const [itemTags, setItemTags] = useState<Tag[]>([]);
  const [loading, setLoading] = useState(false);
  const sequence = useLoadSequence();
  const entityType = entity?.entityType;
  const entityId = entity?.entityId;

  const reload = useCallback(() => {
    const current = sequence.next();
    if (entityType === undefined || entityId === undefined) {
      setAllTags([]);
      setItemTags([]);
      setLoading(false);
      return;
    }
    setLoading(true);
    Promise.all([listTags(), listEntityTags({ entityType, entityId })]).then(
      ([all, carried]) => {
        if (!current()) return;
        setAllTags(sortedByName(all));
        setItemTags(carried);
        setLoading(false);
      },
      (failure) => {
        if (!current()) return;
        setLoading(false);
        toast.error(failureNotice(failure, t('sidebar.loadTagsKo')));
      },
    );
  }, [entityType, entityId, sequence, t]);

  useEffect(() => {
    reload();
    return onTagsChanged(reload);
  }, [reload]);

  return { allTags, itemTags, loading, reload };
}

function TagPicture({ tag, tinted }: { tag: Tag; tinted: 'always' | 'own' }) {
  if (isFavoritesTag(tag)) return <TintedIcon name="favorite" overlayPreset="yellow" size={14} />;
  const own = (tag.color ?? '').trim();
  const color = tinted === 'always' ? own || UNCOLORED_TAG_COLOR : own || null;
  return <TintedIcon name="tag" color={color} size={14} />;
}

export function TagsCard({
  entity, onNewTag,
}: {
  entity: SelectionEntity | null;
  onNewTag(): void;
}) {
  const { t } = useTranslation();
  const { allTags, itemTags, loading } = useEntityTags(entity);
  const [assigningId, setAssigningId] = useState<number | null>(null);
  const [removingId, setRemovingId] = useState<number | null>(null);
  const suggestions = tagSuggestions(allTags, itemTags);

  const assign = async (tag: Tag) => {
    if (!entity) return;
    setAssigningId(tag.id);
    try {
      await assignTagToEntity({ tagId: tag.id, ...entity });
      toast.success(t('details.tagAssigned'));
      notifyTagsChanged();
    } catch (failure) {
      toast.error(failureNotice(failure, t('details.tagAssignKo')));
    } finally {
      setAssigningId(null);
    }
  };

  const remove = async (tag: Tag) => {
    if (!entity) return;
    setRemovingId(tag.id);
    try {
      await removeTagFromEntity({ tagId: tag.id, ...entity });
      toast.success(t('details.tagRemoved'));
      notifyTagsChanged();
    } catch (failure) {
      toast.error(failureNotice(failure, t('details.tagRemoveKo')));
    } finally {
      setRemovingId(null);
    }
  };

  const pill =
    'inline-flex h-7 max-w-full items-center gap-1.5 rounded-full border border-sidebar-border bg-background/70 px-2.5 text-xs font-medium ' +
    'hover:bg-primary/10 disabled:pointer-events-none disabled:opacity-50';
  return (
    <InspectorCard caption={t('details.tagsFavorites')} data-slot="inspector-tags">
      <div className="flex flex-wrap gap-1.5">
        <button type="button" className={pill} disabled={!entity} onClick={onNewTag} data-slot="new-tag">
          <Plus size={12} weight="bold" />
          {t('details.newTag')}
        </button>
        {loading ? (
          <span className="inline-flex h-7 items-center text-xs text-muted-foreground">{t('details.loadingTags')}</span>
        ) : (
          suggestions.map((tag) => (
            <button
              key={tag.id}
              type="button"
              className={pill}
              disabled={assigningId !== null}
              onClick={() => void assign(tag)}
              data-slot="tag-suggestion"
              title={tagDisplayName(tag, t)}
            >
              <TagPicture tag={tag} tinted="always" />
              <span className="max-w-[130px] truncate">{assigningId === tag.id ? '...' : tagDisplayName(tag, t)}</span>
            </button>
          ))
        )}
      </div>
      {!loading && itemTags.length > 0 && (
        <div className="mt-2.5 flex flex-wrap gap-1.5">
          {itemTags.map((tag) => {
            const color = (tag.color ?? '').trim() || UNCOLORED_TAG_COLOR;
            return (
              <span
                key={tag.id}
                data-slot="tag-chip"
                className="inline-flex h-7 max-w-full items-center gap-1.5 rounded-full border pr-1 pl-2 text-xs font-medium text-white"
                style={{ backgroundColor: color, borderColor: color }}
              >
                <TagPicture tag={tag} tinted="own" />
                <span className="max-w-[130px] truncate" title={tagDisplayName(tag, t)}>{tagDisplayName(tag, t)}</span>
                <button
                  type="button"
                  aria-label={t('tags.deleteAria', { name: tagDisplayName(tag, t) })}
                  className="inline-flex size-5 items-center justify-center rounded-full hover:bg-black/20"
                  disabled={removingId !== null}
                  onClick={() => void remove(tag)}
                >
                  {removingId === tag.id ? <Spinner size={12} /> : <X size={12} weight="bold" />}
                </button>
              </span>
            );
          })}
        </div>
      )}
    </InspectorCard>
  );
}
