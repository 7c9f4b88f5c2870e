// The settings page's Visibility tab: the sidebar's five sections and their entries, each
// with a switch bound to the sidebar's hidden lists. Page script thread.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { joinClassNames } from '@/lib/class-names';
import { volumeDisplayName } from '@/lib/volume-name';
import type { SmartFolder, Volume } from '@/lib/types';
import { TintedIcon, VolumeIcon } from '@/components/icons/tinted-icon';
import { SidebarHiddenItems, type HiddenKind } from '@/sidebar/sidebar-storage';
import { SmartGroups } from '@/sidebar/smart-groups';
import { VisibilityToggleButton } from './settings-parts';

export type HiddenLists = Record<HiddenKind, string[]>;

export function readHiddenLists(): HiddenLists {
  return {
    volumes: SidebarHiddenItems.read('volumes'),
    smartFolders: SidebarHiddenItems.read('smartFolders'),
    smartGroups: SidebarHiddenItems.read('smartGroups'),
    sections: SidebarHiddenItems.read('sections'),
    staticItems: SidebarHiddenItems.read('staticItems'),
  };
}

interface Entry {
  kind: HiddenKind;
  id: string;
  name: string;
  icon: ReactNode;
}

function EntryRow({ entry, hidden, onToggle }: { entry: Entry; hidden: boolean; onToggle(): void }) {
  return (
    <div data-entry={`${entry.kind}:${entry.id}`} className="flex items-center gap-3 py-2">
      <span className={joinClassNames('flex size-6 shrink-0 items-center justify-center', hidden && 'opacity-50')}>{entry.icon}</span>
      <span className={joinClassNames('min-w-0 flex-1 truncate text-sm', hidden && 'opacity-50')}>{entry.name}</span>
      <VisibilityToggleButton name={`${entry.kind}:${entry.id}`} visible={!hidden} onToggle={onToggle} />
    </div>
  );
}

function VisibilitySection({ id, title, entries, empty, lists, setLists }: {
  id: string; title: string; entries: Entry[]; empty?: string; lists: HiddenLists; setLists(next: HiddenLists): void;
}) {
  const sectionHidden = lists.sections.includes(id);
  const toggle = (kind: HiddenKind, entryId: string) => {
    const hidden = lists[kind].includes(entryId);
    if (hidden) SidebarHiddenItems.unhide(kind, entryId);
    else SidebarHiddenItems.hide(kind, entryId);
    setLists({ ...lists, [kind]: hidden ? lists[kind].filter((item) => item !== entryId) : [...lists[kind], entryId] });
  };
  return (
    <section
      data-section={id}
      data-hidden={sectionHidden}
      className={joinClassNames('native-panel rounded-[22px] px-5 py-3 transition-opacity', sectionHidden && 'opacity-20')}
    >
      <div className="flex items-center justify-between gap-3 border-b pb-2">
        <h2 className="native-section-title">{title}</h2>
        <VisibilityToggleButton name={`section:${id}`} section visible={!sectionHidden} onToggle={() => toggle('sections', id)} />
      </div>
      <div className="divide-y">
        {entries.length === 0 && empty && <p className="py-3 text-sm text-muted-foreground">{empty}</p>}
        {entries.map((entry) => (
          <EntryRow
            key={`${entry.kind}:${entry.id}`}
            entry={entry}
            hidden={lists[entry.kind].includes(entry.id)}
            onToggle={() => toggle(entry.kind, entry.id)}
          />
        ))}
      </div>
    </section>
  );
}

export function VisibilityTab({ volumes, smartFolders, lists, setLists }: {
  volumes: Volume[]; smartFolders: SmartFolder[]; lists: HiddenLists; setLists(next: HiddenLists): void;
}) {
  const { t } = useTranslation();
  const sections: { id: string; title: string; entries: Entry[]; empty?: string }[] = [
    {
      id: 'disks',
      title: t('sidebar.disks'),
      empty: t('sidebar.noDisks'),
      entries: volumes.map((volume) => ({
        kind: 'volumes', id: volume.uuid, name: volumeDisplayName(volume), icon: <VolumeIcon volume={volume} size={18} />,
      })),
    },
    {
      id: 'tags',
      title: t('sidebar.tags'),
      entries: [{ kind: 'staticItems', id: 'favorites', name: t('sidebar.favorites'), icon: <TintedIcon name="favorite" overlayPreset="yellow" size={18} /> }],
    },
    {
      id: 'smartFolders',
      title: t('sidebar.smartFolders'),
      empty: t('smartFolders.empty'),
      entries: smartFolders.map((folder) => ({
        kind: 'smartFolders', id: String(folder.id), name: folder.name, icon: <TintedIcon name="folder" color={folder.color} size={18} />,
      })),
    },
    {
      id: 'smartGroups',
      title: t('sidebar.smartGroups'),
      entries: SmartGroups.map((group) => ({
        kind: 'smartGroups', id: group.id, name: t(group.labelKey), icon: <TintedIcon name={group.icon} overlayPreset={group.preset} size={18} />,
      })),
    },
    {
      id: 'analytics',
      title: t('sidebar.analytics'),
      entries: [
        { kind: 'staticItems', id: 'timeline', name: t('sidebar.timeline'), icon: <TintedIcon name="timeline" overlayPreset="primary" size={18} /> },
        { kind: 'staticItems', id: 'diskMap', name: t('sidebar.diskMap'), icon: <TintedIcon name="disk-map" overlayPreset="primary" size={18} /> },
      ],
    },
  ];
  return (
    <div className="flex flex-col gap-4">
      {sections.map((section) => (
        <VisibilitySection key={section.id} {...section} lists={lists} setLists={setLists} />
      ))}
    </div>
  );
}
