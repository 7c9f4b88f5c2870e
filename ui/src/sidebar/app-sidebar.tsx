// AppSidebar: the layout's left column. Window buttons, Home, the five sections (disks,
// tags, smart folders, smart groups, analytics) and Settings, with drag ordering, hiding
// and each entry's menus. Rendered by AppLayout inside the sidebar frame; page script thread.
import { lazy, memo, Suspense, useCallback, useEffect, useLayoutEffect, useState, type ReactNode } from 'react';
import { Link, useLocation, useNavigate, type NavigateFunction } from 'react-router';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { ArrowsClockwise, EyeSlash, FolderOpen, PencilSimple, Export, Plus, Trash } from '@phosphor-icons/react';
import { TintedIcon, VolumeIcon } from '@/components/icons/tinted-icon';
import type { EntryMenuItem } from '@/components/menus/menu-entries';
import { Accordion, AccordionContent, AccordionItem, AccordionTrigger } from '@/components/ui/accordion';
import {
  ContextMenu, ContextMenuContent, ContextMenuItem, ContextMenuTrigger,
} from '@/components/ui/menu';
import { Spinner } from '@/components/ui/logo';
import {
  Sidebar, SidebarContent, SidebarFooter, SidebarHeader, SidebarMenu, SidebarMenuItem,
} from '@/components/ui/sidebar';
import { DRAG_REGION_ATTRIBUTE } from '@/lib/bridge';
import {
  deleteSmartFolder, deleteTag, ensureFavoritesTag, notifySmartFoldersChanged, notifyTagsChanged,
} from '@/lib/backend';
import { UNCOLORED_TAG_COLOR } from '@/lib/colors';
import { failureNotice } from '@/lib/failure-notice';
import type { SmartFolder, Tag, Volume } from '@/lib/types';
import { volumeDisplayName } from '@/lib/volume-name';
import { EntryContextMenu } from './entry-menu';
import { RemoveVolumeDialog } from './remove-volume-dialog';
import { SidebarEntryButton } from './sidebar-entry';
import { shownRoute, ShownRouteContext, ShownRouteStore, type ShownRoute } from './shown-route';
import {
  readSections, SECTION_IDS, SidebarHiddenItems, writeSections, type HiddenLists, type SectionId, type SectionsState,
} from './sidebar-storage';
import { smartFolderLink } from './smart-folder-link';
import { smartGroupLink, SmartGroups } from './smart-groups';
import { SortableEntry, SortableList } from './sortable-list';
import { useSidebarData } from './use-sidebar-data';
import { exportVolumeWithOverlay, removeVolumeFromCatalog, rescanVolumeWithNotices } from './volume-actions';
import { VolumeContextMenu } from './volume-context-menu';
import { WindowControls } from './window-controls';
import type { EditTarget } from './sidebar-dialogs';

// The edit dialogs (with the whole criteria form) load on the first Edit, not with the page.
const SidebarDialogs = lazy(() => import('./sidebar-dialogs').then((module) => ({ default: module.SidebarDialogs })));

const dragRegion = { [DRAG_REGION_ATTRIBUTE]: '' };

interface SectionSpec {
  id: SectionId;
  title: string;
  link?: { to: string; label: string };
}

const SECTIONS: SectionSpec[] = [
  { id: 'disks', title: 'sidebar.disks', link: { to: '/add-volume', label: 'sidebar.addVolume' } },
  { id: 'tags', title: 'sidebar.tags', link: { to: '/tags', label: 'sidebar.tagsManage' } },
  { id: 'smartFolders', title: 'sidebar.smartFolders', link: { to: '/smart-folders', label: 'smartFolders.new' } },
  { id: 'smartGroups', title: 'sidebar.smartGroups' },
  { id: 'analytics', title: 'sidebar.analytics' },
];

function StatusMark({ busy, mounted }: { busy: boolean; mounted: boolean }) {
  if (busy) return <Spinner size={14} />;
  if (!mounted) return null;
  return (
    <span
      data-slot="mounted-dot"
      aria-hidden="true"
      className="size-2 shrink-0 rounded-full bg-emerald-500 shadow-[0_0_0_3px_rgb(16_185_129/0.16),0_0_8px_rgb(16_185_129/0.55)]"
    />
  );
}

function Trailing({ children }: { children: ReactNode }) {
  return (
    <span data-slot="entry-trailing" className="flex shrink-0 items-center gap-1.5">
      {children}
    </span>
  );
}

function Placeholder({ children }: { children: ReactNode }) {
  return (
    <li data-slot="sidebar-placeholder" className="px-2 py-1.5 text-xs text-muted-foreground group-data-[collapsible=icon]:hidden">
      {children}
    </li>
  );
}

/** One draggable list; each entry arrives already wrapped in its right-click menu. */
function DraggableEntries<T>({
  items, idOf, ring, onMove, render,
}: {
  items: T[];
  idOf(item: T): string;
  ring: 'solid' | 'dashed';
  onMove(activeId: string, overId: string): void;
  render(item: T): ReactNode;
}) {
  return (
    <SortableList ids={items.map(idOf)} ring={ring} onMove={onMove}>
      {items.map((item) => (
        <SortableEntry key={idOf(item)} id={idOf(item)}>
          {render(item)}
        </SortableEntry>
      ))}
    </SortableList>
  );
}

const tagId = (tag: Tag) => String(tag.id);
const folderId = (folder: SmartFolder) => String(folder.id);
const volumeUuid = (volume: Volume) => volume.uuid;

const onPath = (pathname: string) => (route: ShownRoute) => route.pathname === pathname;
const onHome = onPath('/');
const onTimeline = onPath('/timeline');
const onDiskMap = onPath('/disk-map');
const onSettings = onPath('/settings');

export function AppSidebar() {
  const navigate = useNavigate();
  const { pathname, search } = useLocation();
  const [shown] = useState(() => new ShownRouteStore(shownRoute(pathname, search)));
  // The body is not drawn again for a new address: each entry follows the shown address itself
  // and is drawn again only when its own mark changes, before the frame is painted.
  useLayoutEffect(() => shown.set(shownRoute(pathname, search)), [shown, pathname, search]);
  return (
    <ShownRouteContext.Provider value={shown}>
      <SidebarBody navigate={navigate} shown={shown} />
    </ShownRouteContext.Provider>
  );
}

interface SidebarBodyProps {
  navigate: NavigateFunction;
  /** The address now shown, read when an action needs it. */
  shown: ShownRouteStore;
}

const SidebarBody = memo(function SidebarBody({ navigate, shown }: SidebarBodyProps) {
  const { t } = useTranslation();
  const data = useSidebarData();
  const { volumes, tags, smartFolders, favoritesId } = data;

  const [sections, setSections] = useState<SectionsState>(() => readSections());
  const [hidden, setHidden] = useState<HiddenLists>(() => SidebarHiddenItems.readAll());
  const [rescanning, setRescanning] = useState<string | null>(null);
  const [exporting, setExporting] = useState<string | null>(null);
  const [deletingTag, setDeletingTag] = useState<number | null>(null);
  const [deletingSmartFolder, setDeletingSmartFolder] = useState<number | null>(null);
  const [confirmRemoval, setConfirmRemoval] = useState<Volume | null>(null);
  const [editing, setEditingTarget] = useState<EditTarget | null>(null);
  const [dialogsLoaded, setDialogsLoaded] = useState(false);
  const setEditing = useCallback((target: EditTarget | null) => {
    if (target) setDialogsLoaded(true);
    setEditingTarget(target);
  }, []);

  useEffect(() => SidebarHiddenItems.listen(() => setHidden(SidebarHiddenItems.readAll())), []);

  // ---- sections and hiding ----------------------------------------------------------------

  const openSections = SECTION_IDS.filter((id) => sections[id]);
  const changeOpenSections = (open: string[]) => {
    const next = Object.fromEntries(SECTION_IDS.map((id) => [id, open.includes(id)])) as SectionsState;
    setSections(next);
    writeSections(next);
  };

  const hideSection = (id: SectionId) => {
    setHidden((current) => ({ ...current, sections: [...current.sections, id] }));
    SidebarHiddenItems.hide('sections', id);
  };

  const hideVolume = (volume: Volume) => {
    SidebarHiddenItems.hide('volumes', volume.uuid);
    if (shown.get().volumeUuid === volume.uuid) navigate('/');
  };
  const hideSmartFolder = (folder: SmartFolder) => {
    SidebarHiddenItems.hide('smartFolders', String(folder.id));
    if (shown.get().smartFolderId === folder.id) navigate('/search');
  };
  const hideSmartGroup = (id: string) => {
    SidebarHiddenItems.hide('smartGroups', id);
    if (shown.get().smartGroupId === id) navigate('/search');
  };

  // ---- volume actions ---------------------------------------------------------------------

  const busyVolume = (volume: Volume) => rescanning === volume.uuid || exporting === volume.uuid;

  const rescan = (volume: Volume) =>
    void rescanVolumeWithNotices(volume, {
      onStart: () => setRescanning(volume.uuid),
      onEnd: () => setRescanning((current) => (current === volume.uuid ? null : current)),
    });

  const exportIndex = (volume: Volume) =>
    void exportVolumeWithOverlay(volume, {
      onStart: () => setExporting(volume.uuid),
      onEnd: () => setExporting((current) => (current === volume.uuid ? null : current)),
    });

  const remove = (volume: Volume) => {
    setConfirmRemoval(null);
    void removeVolumeFromCatalog(volume, {
      onAccepted: () => {
        data.setVolumes((current) => current.filter((item) => item.uuid !== volume.uuid));
        // A removal answers later; by then the user may have moved on.
        if (shown.get().volumeUuid === volume.uuid) navigate('/');
      },
      reload: () => void data.loadVolumes(),
    });
  };

  // ---- tags and smart folders -------------------------------------------------------------

  const removeTag = async (tag: Tag) => {
    if (tag.id === favoritesId) {
      toast.error(t('tags.favoritesCannotDelete'));
      return;
    }
    setDeletingTag(tag.id);
    try {
      const deleted = await deleteTag(tag.id);
      if (!deleted) {
        toast.error(t('tags.notFound'));
      } else {
        data.setTags((current) => current.filter((item) => item.id !== tag.id));
        notifyTagsChanged();
        toast.success(t('tags.deleted', { name: tag.name }));
      }
    } catch (failure) {
      toast.error(failureNotice(failure, t('tags.deleteKo')));
    } finally {
      setDeletingTag(null);
    }
  };

  const removeSmartFolder = async (folder: SmartFolder) => {
    if (!window.confirm(t('smartFolders.deleteConfirm', { name: folder.name }))) return;
    setDeletingSmartFolder(folder.id);
    try {
      const deleted = await deleteSmartFolder(folder.id);
      if (!deleted) {
        toast.error(t('smartFolders.deleteKo'));
      } else {
        data.setSmartFolders((current) => current.filter((item) => item.id !== folder.id));
        notifySmartFoldersChanged();
        toast.success(t('smartFolders.deleted'));
      }
    } catch (failure) {
      toast.error(failureNotice(failure, t('smartFolders.deleteKo')));
    } finally {
      setDeletingSmartFolder(null);
    }
  };

  const openFavorites = useCallback(async () => {
    if (favoritesId !== null) {
      navigate(`/search?tags=${favoritesId}`);
      return;
    }
    try {
      const favorites = await ensureFavoritesTag();
      data.rememberFavorites(favorites.id);
      navigate(`/search?tags=${favorites.id}`);
    } catch {
      toast.error(t('sidebar.impossibleOpenFavorites'));
      navigate('/search');
    }
  }, [favoritesId, navigate, data, t]);

  // ---- entries ----------------------------------------------------------------------------

  const shownVolumes = volumes.filter((volume) => !hidden.volumes.includes(volume.uuid));
  const otherTags = tags.filter((tag) => tag.id !== favoritesId);
  const favoritesLoaded = tags.some((tag) => tag.id === favoritesId);
  const shownSmartFolders = smartFolders.filter((folder) => !hidden.smartFolders.includes(String(folder.id)));
  const shownGroups = SmartGroups.filter((group) => !hidden.smartGroups.includes(group.id));
  const staticHidden = (id: string) => hidden.staticItems.includes(id);

  const volumeActions = (volume: Volume): EntryMenuItem[] => {
    const busy = busyVolume(volume);
    return [
      {
        id: 'open', label: t('sidebar.open'), icon: <FolderOpen weight="duotone" color={volume.color ?? undefined} />,
        onSelect: () => navigate(`/volume/${volume.uuid}`),
      },
      {
        id: 'rescan', label: rescanning === volume.uuid ? t('volume.rescanning') : t('volume.rescan'), icon: <ArrowsClockwise />,
        onSelect: () => rescan(volume), disabled: busy,
      },
      {
        id: 'export', label: exporting === volume.uuid ? t('volume.exporting') : t('volume.exportIndex'), icon: <Export />,
        onSelect: () => exportIndex(volume), disabled: busy,
      },
      {
        id: 'edit', label: t('sidebar.edit'), icon: <PencilSimple />, onSelect: () => setEditing({ kind: 'volume', volume }),
        disabled: exporting === volume.uuid,
      },
      { id: 'hide', label: t('sidebar.hide'), icon: <EyeSlash />, onSelect: () => hideVolume(volume), disabled: busy, separated: true },
      {
        id: 'delete', label: t('sidebar.delete'), icon: <Trash />, onSelect: () => setConfirmRemoval(volume), disabled: busy,
        destructive: true, separated: true,
      },
    ];
  };

  const tagActions = (tag: Tag): EntryMenuItem[] => [
    { id: 'open', label: t('sidebar.open'), icon: <FolderOpen />, onSelect: () => navigate(`/search?tags=${tag.id}`) },
    { id: 'edit', label: t('sidebar.edit'), icon: <PencilSimple />, onSelect: () => setEditing({ kind: 'tag', tag }) },
    {
      id: 'delete', label: t('sidebar.delete'), icon: <Trash />, onSelect: () => void removeTag(tag),
      disabled: deletingTag === tag.id, destructive: true, separated: true,
    },
  ];

  const smartFolderActions = (folder: SmartFolder): EntryMenuItem[] => {
    const deleting = deletingSmartFolder === folder.id;
    return [
      { id: 'open', label: t('sidebar.open'), icon: <FolderOpen />, onSelect: () => navigate(smartFolderLink(folder)) },
      { id: 'edit', label: t('sidebar.edit'), icon: <PencilSimple />, onSelect: () => setEditing({ kind: 'smartFolder', smartFolder: folder }) },
      { id: 'hide', label: t('sidebar.hide'), icon: <EyeSlash />, onSelect: () => hideSmartFolder(folder), disabled: deleting, separated: true },
      {
        // The native prompt waits until the menu has closed.
        id: 'delete', label: t('sidebar.delete'), icon: <Trash />, onSelect: () => window.setTimeout(() => void removeSmartFolder(folder), 0),
        disabled: deleting, destructive: true, separated: true,
      },
    ];
  };

  const disks = (
    <SidebarMenu className="gap-0.5">
      {data.volumesLoading && volumes.length === 0 ? (
        <Placeholder>{t('sidebar.loading')}</Placeholder>
      ) : shownVolumes.length === 0 ? (
        <Placeholder>{t('sidebar.noDisks')}</Placeholder>
      ) : (
        <DraggableEntries
          items={shownVolumes}
          idOf={volumeUuid}
          ring="solid"
          onMove={(a, b) => data.reorder('volumes', a, b)}
          render={(volume) => (
          <VolumeContextMenu
            volume={volume}
            onOpen={() => navigate(`/volume/${volume.uuid}`)}
            onRescan={() => rescan(volume)}
            onExport={() => exportIndex(volume)}
            onEdit={() => setEditing({ kind: 'volume', volume })}
            onDelete={() => setConfirmRemoval(volume)}
            onHide={() => hideVolume(volume)}
            rescanning={rescanning === volume.uuid}
            exporting={exporting === volume.uuid}
          >
            <div>
              <SidebarEntryButton
                kind="volume"
                entryId={volume.uuid}
                to={`/volume/${volume.uuid}`}
                icon={<VolumeIcon volume={volume} size={16} />}
                label={volume.name}
                tooltip={volumeDisplayName(volume)}
                activeWhen={(route) => route.volumeUuid === volume.uuid}
                actions={volumeActions(volume)}
                trailing={
                  <Trailing>
                    {volume.label && volume.label.trim() !== '' && (
                      <span
                        data-slot="volume-label"
                        className="max-w-20 truncate rounded-full border border-sidebar-border bg-background/60 px-1.5 text-[10px] leading-4 font-semibold text-muted-foreground"
                      >
                        {volume.label}
                      </span>
                    )}
                    <StatusMark busy={rescanning === volume.uuid} mounted={volume.status === 'mounted'} />
                  </Trailing>
                }
              />
            </div>
          </VolumeContextMenu>
          )}
        />
      )}
    </SidebarMenu>
  );

  const tagList = (
    <SidebarMenu className="gap-0.5">
      {!staticHidden('favorites') && (
        <SidebarMenuItem>
          <EntryContextMenu
            menu="favorites"
            items={[{ id: 'hide', label: t('sidebar.hide'), icon: <EyeSlash />, onSelect: () => SidebarHiddenItems.hide('staticItems', 'favorites') }]}
          >
            <div>
              <SidebarEntryButton
                kind="favorites"
                onOpen={() => void openFavorites()}
                icon={<TintedIcon name="favorite" overlayPreset="yellow" size={16} />}
                label={t('sidebar.favorites')}
                activeWhen={(route) => favoritesId !== null && route.tagIds.includes(favoritesId)}
              />
            </div>
          </EntryContextMenu>
        </SidebarMenuItem>
      )}
      {data.tagsLoading ? (
        <Placeholder>{t('sidebar.loadingTags')}</Placeholder>
      ) : otherTags.length === 0 && !favoritesLoaded ? (
        <Placeholder>{t('sidebar.noTags')}</Placeholder>
      ) : (
        <DraggableEntries
          items={otherTags}
          idOf={tagId}
          ring="dashed"
          onMove={(a, b) => data.reorder('tags', a, b)}
          render={(tag) => (
            <EntryContextMenu menu="tag" items={tagActions(tag)}>
              <div>
                <SidebarEntryButton
                  kind="tag"
                  entryId={String(tag.id)}
                  to={`/search?tags=${tag.id}`}
                  icon={<TintedIcon name="tag" color={tag.color ?? UNCOLORED_TAG_COLOR} size={16} />}
                  label={tag.name}
                  activeWhen={(route) => route.tagIds.includes(tag.id)}
                  actions={tagActions(tag)}
                  trailing={deletingTag === tag.id ? <Trailing><Spinner size={14} /></Trailing> : undefined}
                />
              </div>
            </EntryContextMenu>
          )}
        />
      )}
    </SidebarMenu>
  );

  const smartFolderList = (
    <SidebarMenu className="gap-0.5">
      {data.smartFoldersLoading ? (
        <Placeholder>{t('common.loading')}</Placeholder>
      ) : shownSmartFolders.length === 0 ? (
        <Placeholder>{t('smartFolders.empty')}</Placeholder>
      ) : (
        <DraggableEntries
          items={shownSmartFolders}
          idOf={folderId}
          ring="dashed"
          onMove={(a, b) => data.reorder('smartFolders', a, b)}
          render={(folder) => (
            <EntryContextMenu menu="smart-folder" items={smartFolderActions(folder)}>
              <div>
                <SidebarEntryButton
                  kind="smart-folder"
                  entryId={String(folder.id)}
                  to={smartFolderLink(folder)}
                  icon={<TintedIcon name="folder" color={folder.color} size={16} />}
                  label={folder.name}
                  activeWhen={(route) => route.smartFolderId === folder.id}
                  actions={smartFolderActions(folder)}
                  faded
                  trailing={deletingSmartFolder === folder.id ? <Trailing><Spinner size={14} /></Trailing> : undefined}
                />
              </div>
            </EntryContextMenu>
          )}
        />
      )}
    </SidebarMenu>
  );

  const groupList = (
    <SidebarMenu className="gap-0.5">
      {shownGroups.map((group) => (
        <SidebarMenuItem key={group.id}>
          <EntryContextMenu
            menu="smart-group"
            items={[{ id: 'hide', label: t('sidebar.hide'), icon: <EyeSlash />, onSelect: () => hideSmartGroup(group.id) }]}
          >
            <div>
              <SidebarEntryButton
                kind="smart-group"
                entryId={group.id}
                to={smartGroupLink(group)}
                icon={<TintedIcon name={group.icon} overlayPreset={group.preset} size={16} />}
                label={t(group.labelKey)}
                activeWhen={(route) => route.smartGroupId === group.id}
              />
            </div>
          </EntryContextMenu>
        </SidebarMenuItem>
      ))}
    </SidebarMenu>
  );

  const analytics = (
    <SidebarMenu className="gap-0.5">
      {!staticHidden('timeline') && (
        <SidebarMenuItem>
          <SidebarEntryButton
            kind="timeline"
            to="/timeline"
            icon={<TintedIcon name="timeline" overlayPreset="primary" size={16} />}
            label={t('sidebar.timeline')}
            activeWhen={onTimeline}
          />
        </SidebarMenuItem>
      )}
      {!staticHidden('diskMap') && (
        <SidebarMenuItem>
          <SidebarEntryButton
            kind="disk-map"
            to="/disk-map"
            icon={<TintedIcon name="disk-map" overlayPreset="primary" size={16} />}
            label={t('sidebar.diskMap')}
            activeWhen={onDiskMap}
          />
        </SidebarMenuItem>
      )}
    </SidebarMenu>
  );

  const bodies: Record<SectionId, ReactNode> = {
    disks, tags: tagList, smartFolders: smartFolderList, smartGroups: groupList, analytics,
  };

  return (
    <Sidebar collapsible="icon" data-app-sidebar="">
      <SidebarHeader
        className="drag-region min-h-12 flex-row items-center px-3 pt-3 pb-1 group-data-[collapsible=icon]:justify-center group-data-[collapsible=icon]:px-0"
        {...dragRegion}
      >
        <WindowControls />
      </SidebarHeader>
      <SidebarContent className="sidebar-scroll-hide gap-0 px-2 pb-2">
        <SidebarMenu className="gap-0.5 pt-2 pb-1">
          <SidebarMenuItem>
            <SidebarEntryButton
              kind="home"
              to="/"
              icon={<TintedIcon name="home" overlayPreset="primary" size={16} />}
              label={t('sidebar.home')}
              activeWhen={onHome}
            />
          </SidebarMenuItem>
        </SidebarMenu>
        <Accordion type="multiple" value={openSections} onValueChange={changeOpenSections} className="flex flex-col">
          {SECTIONS.filter((section) => !hidden.sections.includes(section.id)).map((section) => (
            <AccordionItem key={section.id} value={section.id} data-sidebar-section={section.id} className="pt-1.5">
              <ContextMenu>
                <ContextMenuTrigger asChild>
                  <div className="group-data-[collapsible=icon]:hidden">
                    <AccordionTrigger
                      className="native-section-title h-7 gap-1.5 rounded-md px-2 py-0 text-[0.68rem] font-semibold tracking-[0.06em] hover:text-foreground [&>svg]:size-3"
                      action={
                        section.link && (
                          <Link
                            to={section.link.to}
                            data-nav={section.link.to}
                            aria-label={t(section.link.label)}
                            title={t(section.link.label)}
                            className="mr-1 flex size-6 items-center justify-center rounded-md text-muted-foreground hover:bg-sidebar-accent hover:text-foreground"
                          >
                            <Plus weight="bold" className="size-3.5" />
                            <span className="sr-only">{t(section.link.label)}</span>
                          </Link>
                        )
                      }
                    >
                      {t(section.title)}
                    </AccordionTrigger>
                  </div>
                </ContextMenuTrigger>
                <ContextMenuContent data-menu="section">
                  <ContextMenuItem data-item="hide-section" onSelect={() => hideSection(section.id)}>
                    <EyeSlash />
                    {t('sidebar.hideSection')}
                  </ContextMenuItem>
                </ContextMenuContent>
              </ContextMenu>
              <div className="mx-2 hidden h-px bg-sidebar-border group-data-[collapsible=icon]:block" />
              <AccordionContent className="pt-0.5">{bodies[section.id]}</AccordionContent>
            </AccordionItem>
          ))}
        </Accordion>
      </SidebarContent>
      <SidebarFooter className="px-2 pb-3">
        <SidebarMenu className="gap-0.5">
          <SidebarMenuItem>
            <SidebarEntryButton
              kind="settings"
              to="/settings"
              icon={<TintedIcon name="settings" overlayPreset="primary" size={16} />}
              label={t('sidebar.settings')}
              activeWhen={onSettings}
              className="border border-sidebar-border bg-background/35 data-[active=true]:bg-sidebar-accent"
            />
          </SidebarMenuItem>
        </SidebarMenu>
      </SidebarFooter>
      <RemoveVolumeDialog volume={confirmRemoval} onCancel={() => setConfirmRemoval(null)} onConfirm={remove} />
      {dialogsLoaded && (
        <Suspense fallback={null}>
          <SidebarDialogs
            target={editing}
            volumes={volumes}
            tags={tags}
            onClose={() => setEditing(null)}
            onVolumeSaved={(saved) => data.setVolumes((current) => current.map((item) => (item.uuid === saved.uuid ? saved : item)))}
            onTagSaved={(saved) => data.setTags((current) => current.map((item) => (item.id === saved.id ? saved : item)))}
            onSmartFolderSaved={(saved) =>
              data.setSmartFolders((current) => current.map((item) => (item.id === saved.id ? saved : item)))
            }
            onRun={(link) => navigate(link)}
          />
        </Suspense>
      )}
    </Sidebar>
  );
});
