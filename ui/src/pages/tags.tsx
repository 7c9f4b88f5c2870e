// Tags page (/tags): every tag with its colour and item count; creates, edits and deletes
// tags and opens a tag's items in the global search. Page script thread.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useNavigate } from 'react-router';
import { toast } from 'sonner';
import { CircleNotch, Palette, Plus } from '@phosphor-icons/react';
import { TagEditDialog } from '@/components/dialogs/tag-edit-dialog';
import { TintedIcon } from '@/components/icons/tinted-icon';
import { Button } from '@/components/ui/button';
import { Input } from '@/components/ui/field';
import { createTag, deleteTag, ensureFavoritesTag, isDesktopRuntime, listTags, notifyTagsChanged, onTagsChanged } from '@/lib/backend';
import { DEFAULT_ENTITY_COLOR, UNCOLORED_TAG_COLOR } from '@/lib/colors';
import { failureNotice, sortedByName } from '@/lib/failure-notice';
import type { Tag } from '@/lib/types';
import { tagDisplayName } from '@/lib/velmor-tags';
import { useCatalogLoad } from '@/hooks/use-catalog-load';
import { ColorBox, EntityRow } from './organize/entity-row';
import { OrganizePage, OrganizePanel } from './organize/organize-page';
import { PageNotice } from './page-notice';

/** The tags by name, and the favourites tag's id (made first when missing). */
async function loadTags(): Promise<{ tags: Tag[]; favoritesId: number }> {
  const favorites = await ensureFavoritesTag();
  const list = await listTags();
  return { tags: sortedByName(list), favoritesId: favorites.id };
}

const NO_TAGS = { tags: [], favoritesId: null };

export default function TagsPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const desktop = isDesktopRuntime();
  const { value, loading } = useCatalogLoad(loadTags, { enabled: desktop, failureText: t('tags.loadKo'), changes: onTagsChanged });
  const { tags, favoritesId } = value ?? NO_TAGS;
  const [name, setName] = useState('');
  const [color, setColor] = useState(DEFAULT_ENTITY_COLOR);
  const [creating, setCreating] = useState(false);
  const [deletingId, setDeletingId] = useState<number | null>(null);
  const [editing, setEditing] = useState<Tag | null>(null);

  if (!desktop) return <PageNotice page="tags" heading={t('tags.title')}>{t('tags.desktopRequired')}</PageNotice>;

  const create = async () => {
    const trimmed = name.trim();
    if (trimmed === '' || creating) return;
    setCreating(true);
    try {
      const tag = await createTag({ name: trimmed, color });
      notifyTagsChanged();
      setName('');
      toast.success(t('tags.created', { name: tag.name }));
    } catch (failure) {
      toast.error(failureNotice(failure, t('tags.createKo')));
    } finally {
      setCreating(false);
    }
  };

  const remove = async (tag: Tag) => {
    if (tag.id === favoritesId) {
      toast.error(t('tags.favoritesCannotDelete'));
      return;
    }
    setDeletingId(tag.id);
    try {
      if (await deleteTag(tag.id)) {
        notifyTagsChanged();
        toast.success(t('tags.deleted', { name: tag.name }));
      } else {
        toast.error(t('tags.notFound'));
      }
    } catch (failure) {
      toast.error(failureNotice(failure, t('tags.deleteKo')));
    } finally {
      setDeletingId(null);
    }
  };

  const open = (tag: Tag) => navigate(`/search?tags=${tag.id}`);

  return (
    <OrganizePage
      page="tags"
      kicker={t('tags.subtitle')}
      title={t('tags.title')}
      description={
        <>
          {t('tags.descriptionStart')}{' '}
          <Link to="/search" className="font-medium text-primary underline-offset-4 hover:underline">
            {t('tags.globalSearch')}
          </Link>
          .
        </>
      }
    >
      <OrganizePanel title={t('tags.create')} slot="tag-create">
        <form
          className="flex flex-wrap items-center gap-2"
          onSubmit={(event) => {
            event.preventDefault();
            void create();
          }}
        >
          <Input
            id="tag-create-name"
            value={name}
            placeholder={t('tags.newPlaceholder')}
            onChange={(event) => setName(event.target.value)}
            className="h-9 max-w-sm flex-1"
          />
          <ColorBox value={color} onChange={setColor} label={t('tags.colorAria')} icon={<Palette weight="duotone" className="size-4" />} />
          <Button type="submit" data-action="create" disabled={creating || name.trim() === ''}>
            {creating ? <CircleNotch className="animate-spin" /> : <Plus weight="bold" />}
            {creating ? t('tags.creating') : t('tags.create')}
          </Button>
        </form>
      </OrganizePanel>

      <OrganizePanel title={t('tags.available')} slot="tag-list" grow>
        {loading ? (
          <p className="flex items-center gap-2 px-3 py-2 text-sm text-muted-foreground">
            <CircleNotch className="size-4 animate-spin" />
            {t('common.loading')}
          </p>
        ) : tags.length === 0 ? (
          <p className="px-3 py-2 text-sm text-muted-foreground">{t('tags.none')}</p>
        ) : (
          <ul className="flex flex-col gap-0.5">
            {tags.map((tag) => {
              const tint = tag.color?.trim() || UNCOLORED_TAG_COLOR;
              return (
                <EntityRow
                  key={tag.id}
                  kind="tag"
                  id={tag.id}
                  openIcon="tag"
                  leading={
                    <>
                      <span data-dot className="size-2.5 shrink-0 rounded-full" style={{ backgroundColor: tint }} />
                      <TintedIcon name="tag" color={tint} size={18} />
                    </>
                  }
                  title={tagDisplayName(tag, t)}
                  trailing={<span data-count className="shrink-0 text-xs tabular-nums text-muted-foreground">{tag.itemCount}</span>}
                  deleting={deletingId === tag.id}
                  deleteDisabled={tag.id === favoritesId}
                  onOpen={() => open(tag)}
                  onEdit={() => setEditing(tag)}
                  onDelete={() => void remove(tag)}
                />
              );
            })}
          </ul>
        )}
      </OrganizePanel>

      <TagEditDialog open={editing !== null} tag={editing} onOpenChange={(isOpen) => !isOpen && setEditing(null)} />
    </OrganizePage>
  );
}
