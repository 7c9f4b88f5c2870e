// Smart folders page (/smart-folders): creates smart folders from the criteria form, runs the
// form as a search without saving, and opens, edits and deletes the stored ones. Page script
// thread.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { toast } from 'sonner';
import { CircleNotch, Palette, Plus } from '@phosphor-icons/react';
import { SmartFolderEditDialog } from '@/components/dialogs/smart-folder-edit-dialog';
import { FiltersPanel } from '@/components/filters/filters-panel';
import { TintedIcon } from '@/components/icons/tinted-icon';
import { Button } from '@/components/ui/button';
import { Input } from '@/components/ui/field';
import {
  createSmartFolder, deleteSmartFolder, isDesktopRuntime, listSmartFolders, listTags, listVolumes,
  notifySmartFoldersChanged, onSmartFoldersChanged,
} from '@/lib/backend';
import { DEFAULT_ENTITY_COLOR } from '@/lib/colors';
import { failureNotice, sortedByName } from '@/lib/failure-notice';
import { defaultSearchFilters, filtersToSearchLink, filtersToSmartFolderRequest, type SearchFilters } from '@/lib/search-filters';
import type { SmartFolder, Tag, Volume } from '@/lib/types';
import { smartFolderLink } from '@/sidebar/smart-folder-link';
import { useCatalogLoad } from '@/hooks/use-catalog-load';
import { ColorBox, EntityRow } from './organize/entity-row';
import { OrganizePage, OrganizePanel } from './organize/organize-page';
import { PageNotice } from './page-notice';

/** The volumes and tags of the criteria form and the stored smart folders, each by name. */
async function loadLists(): Promise<{ volumes: Volume[]; tags: Tag[]; folders: SmartFolder[] }> {
  const [volumes, tags, folders] = await Promise.all([listVolumes(), listTags(), listSmartFolders()]);
  return { volumes: sortedByName(volumes), tags: sortedByName(tags), folders: sortedByName(folders) };
}

const NO_LISTS = { volumes: [], tags: [], folders: [] };

export default function SmartFoldersPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const desktop = isDesktopRuntime();
  const { value, loading } = useCatalogLoad(loadLists, {
    enabled: desktop, failureText: t('smartFolders.loadKo'), changes: onSmartFoldersChanged,
  });
  const { volumes, tags, folders } = value ?? NO_LISTS;
  const [name, setName] = useState('');
  const [color, setColor] = useState(DEFAULT_ENTITY_COLOR);
  const [filters, setFilters] = useState<SearchFilters>(defaultSearchFilters);
  const [creating, setCreating] = useState(false);
  const [editing, setEditing] = useState<SmartFolder | null>(null);
  const [deletingId, setDeletingId] = useState<number | null>(null);

  if (!desktop) return <PageNotice page="smart-folders" heading={t('smartFolders.title')}>{t('tags.desktopRequired')}</PageNotice>;

  const run = () => navigate(`/search?${filtersToSearchLink(filters)}`);

  const create = async () => {
    const trimmed = name.trim();
    if (trimmed === '') {
      toast.error(t('smartFolders.nameRequired'));
      return;
    }
    setCreating(true);
    try {
      const created = await createSmartFolder(filtersToSmartFolderRequest(trimmed, color, filters));
      notifySmartFoldersChanged();
      setName('');
      setColor(DEFAULT_ENTITY_COLOR);
      setFilters(defaultSearchFilters);
      toast.success(t('smartFolders.created'));
      navigate(smartFolderLink(created));
    } catch (failure) {
      toast.error(failureNotice(failure, t('smartFolders.saveKo')));
    } finally {
      setCreating(false);
    }
  };

  const remove = async (folder: SmartFolder) => {
    if (!window.confirm(t('smartFolders.deleteConfirm', { name: folder.name }))) return;
    setDeletingId(folder.id);
    try {
      if (await deleteSmartFolder(folder.id)) {
        notifySmartFoldersChanged();
        toast.success(t('smartFolders.deleted'));
      } else {
        toast.error(t('smartFolders.deleteKo'));
      }
    } catch (failure) {
      toast.error(failureNotice(failure, t('smartFolders.deleteKo')));
    } finally {
      setDeletingId(null);
    }
  };

  return (
    <OrganizePage
      page="smart-folders"
      kicker={t('sidebar.smartFolders')}
      title={t('smartFolders.new')}
      description={t('smartFolders.createDescription')}
    >
      <OrganizePanel title={t('smartFolders.create')} slot="smart-folder-create">
        <div className="flex flex-wrap items-center gap-2">
          <Input
            id="smart-folder-create-name"
            value={name}
            placeholder={t('smartFolders.namePlaceholder')}
            onChange={(event) => setName(event.target.value)}
            className="h-9 max-w-sm flex-1"
          />
          <ColorBox value={color} onChange={setColor} label={t('volumeSettings.color')} icon={<Palette weight="duotone" className="size-4" />} />
          <Button type="button" data-action="create" disabled={creating} onClick={() => void create()}>
            {creating ? <CircleNotch className="animate-spin" /> : <Plus weight="bold" />}
            {creating ? t('volumeSettings.saving') : t('smartFolders.create')}
          </Button>
          <Button type="button" variant="outline" data-action="run" onClick={run}>
            {t('smartFolders.run')}
          </Button>
        </div>
      </OrganizePanel>

      <FiltersPanel
        className="min-h-[420px] shrink-0"
        title={t('smartFolders.criteriaTitle')}
        subtitle={t('smartFolders.criteriaSubtitle')}
        volumes={volumes}
        tags={tags}
        loadingFilters={loading}
        filters={filters}
        setFilters={setFilters}
        searching={creating}
        onSearch={run}
        onReset={() => setFilters(defaultSearchFilters)}
        searchLabel={t('smartFolders.run')}
      />

      <OrganizePanel title={t('smartFolders.title')} slot="smart-folder-list">
        {loading ? (
          <p className="flex items-center gap-2 px-3 py-2 text-sm text-muted-foreground">
            <CircleNotch className="size-4 animate-spin" />
            {t('common.loading')}
          </p>
        ) : folders.length === 0 ? (
          <p className="px-3 py-2 text-sm text-muted-foreground">{t('smartFolders.empty')}</p>
        ) : (
          <ul className="flex flex-col gap-0.5">
            {folders.map((folder) => (
              <EntityRow
                key={folder.id}
                kind="smart-folder"
                id={folder.id}
                openIcon="folder"
                leading={<TintedIcon name="folder" color={folder.color?.trim() || DEFAULT_ENTITY_COLOR} size={20} />}
                title={folder.name}
                subtitle={folder.query.trim() || t('smartFolders.noQuery')}
                deleting={deletingId === folder.id}
                deleteDisabled={false}
                onOpen={() => navigate(smartFolderLink(folder))}
                onEdit={() => setEditing(folder)}
                onDelete={() => void remove(folder)}
              />
            ))}
          </ul>
        )}
      </OrganizePanel>

      <SmartFolderEditDialog
        open={editing !== null}
        smartFolder={editing}
        volumes={volumes}
        tags={tags}
        onOpenChange={(isOpen) => !isOpen && setEditing(null)}
        onRun={(link) => navigate(`/search?${link}`)}
      />
    </OrganizePage>
  );
}
