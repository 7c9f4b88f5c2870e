// The search page's breadcrumb: "Search", then the smart folder with a summary of its stored
// criteria, the smart group, "Global", or one crumb per selected tag (the favourites tag with
// its yellow star). Catalog names are drawn as text only.
import { Fragment } from 'react';
import { useTranslation } from 'react-i18next';
import { TintedIcon } from '@/components/icons/tinted-icon';
import { smartFolderSummary, smartGroupLabelKey } from '@/lib/search-results';
import type { SearchFilters } from '@/lib/search-filters';
import { tagDisplayName } from '@/lib/velmor-tags';
import type { FilterLists } from './use-filter-lists';

const Slash = () => <span aria-hidden="true" className="text-muted-foreground/60">/</span>;

export function SearchBreadcrumb({
  applied, smartFolderId, smartGroupId, lists,
}: {
  applied: SearchFilters;
  smartFolderId: number | null;
  smartGroupId: string | null;
  lists: FilterLists;
}) {
  const { t } = useTranslation();
  const folder = smartFolderId === null ? undefined : lists.smartFolders.find((entry) => entry.id === smartFolderId);
  let crumbs;
  if (folder) {
    crumbs = (
      <>
        <Slash />
        <span data-crumb="smart-folder" className="flex min-w-0 items-center gap-2">
          <TintedIcon name="search" color={folder.color ?? undefined} size={16} />
          <span className="truncate font-semibold text-foreground">{folder.name}</span>
          <span data-slot="smart-folder-summary" className="truncate text-xs text-muted-foreground">
            {smartFolderSummary(folder, lists.volumesByUuid, lists.tagsById, t)}
          </span>
        </span>
      </>
    );
  } else if (smartGroupId !== null) {
    crumbs = (
      <>
        <Slash />
        <span data-crumb="smart-group" className="truncate font-semibold text-foreground">{t(smartGroupLabelKey(smartGroupId))}</span>
      </>
    );
  } else if (applied.selectedTagIds.length === 0) {
    crumbs = (
      <>
        <Slash />
        <span data-crumb="global" className="font-semibold text-foreground">{t('search.global')}</span>
      </>
    );
  } else {
    crumbs = applied.selectedTagIds.map((id) => {
      const tag = lists.tagsById.get(id);
      const favorite = id === lists.favoritesId;
      return (
        <Fragment key={id}>
          <Slash />
          <span data-crumb="tag" data-tag-id={id} className="flex min-w-0 items-center gap-1.5">
            {favorite ? (
              <TintedIcon name="favorite" overlayPreset="yellow" size={16} />
            ) : (
              <TintedIcon name="tag" color={tag?.color ?? undefined} size={16} />
            )}
            <span className="max-w-[220px] truncate font-semibold text-foreground">{tag ? tagDisplayName(tag, t) : t('search.tagFallback', { id })}</span>
          </span>
        </Fragment>
      );
    });
  }
  return (
    <nav aria-label="Breadcrumb" className="flex min-w-0 items-center gap-2 text-sm">
      <span className="flex shrink-0 items-center gap-2 text-muted-foreground">
        <TintedIcon name="search" size={16} />
        {t('search.title')}
      </span>
      {crumbs}
    </nav>
  );
}
