// One row of the tags and smart-folders lists: a click opens the entry; a right click and the
// row's actions button offer the same Open / Edit / Delete menu. Page script thread.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { CircleNotch, DotsThree, FolderOpen, GearSix, Tag as TagGlyph, Trash } from '@phosphor-icons/react';
import { MenuEntries, type EntryMenuItem } from '@/components/menus/menu-entries';
import { Button } from '@/components/ui/button';
import {
  ContextMenu, ContextMenuContent, ContextMenuTrigger, DropdownMenu, DropdownMenuContent, DropdownMenuTrigger,
} from '@/components/ui/menu';

export interface EntityRowProps {
  /** Stable key for tests and styling, e.g. "tag" or "smart-folder". */
  kind: string;
  id: number;
  leading: ReactNode;
  title: string;
  subtitle?: string;
  trailing?: ReactNode;
  /** Picture of the "Open" entry. */
  openIcon: 'tag' | 'folder';
  deleting: boolean;
  deleteDisabled: boolean;
  onOpen: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

export function EntityRow(props: EntityRowProps) {
  const { t } = useTranslation();
  const { kind, id, leading, title, subtitle, trailing, openIcon, deleting, deleteDisabled, onOpen, onEdit, onDelete } = props;
  const OpenGlyph = openIcon === 'tag' ? TagGlyph : FolderOpen;
  const entries: EntryMenuItem[] = [
    { id: 'open', label: t('sidebar.open'), icon: <OpenGlyph weight="duotone" />, onSelect: onOpen },
    { id: 'edit', label: t('sidebar.edit'), icon: <GearSix weight="duotone" />, onSelect: onEdit },
    {
      id: 'delete', label: t('sidebar.delete'), icon: <Trash weight="duotone" />, onSelect: onDelete,
      disabled: deleting || deleteDisabled, destructive: true, separated: true,
    },
  ];

  return (
    <ContextMenu>
      <ContextMenuTrigger asChild>
        <li
          data-row={kind}
          data-id={id}
          className="group flex items-center gap-3 rounded-xl px-3 py-2 transition-colors hover:bg-[var(--surface-interactive-hover)]"
        >
          <button
            type="button"
            data-open
            className="flex min-w-0 flex-1 items-center gap-3 text-left outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50 rounded-lg"
            onClick={onOpen}
          >
            {leading}
            <span className="min-w-0 flex-1">
              <span data-name className="block truncate text-sm font-medium">{title}</span>
              {subtitle !== undefined && <span data-subtitle className="block truncate text-xs text-muted-foreground">{subtitle}</span>}
            </span>
            {trailing}
          </button>
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <Button variant="ghost" size="icon" className="size-8 shrink-0" aria-label={t('sidebar.openActions')} data-actions>
                {deleting ? <CircleNotch className="animate-spin" /> : <DotsThree weight="bold" />}
              </Button>
            </DropdownMenuTrigger>
            <DropdownMenuContent align="end">
              <MenuEntries items={entries} kind="dropdown" attribute="data-action" />
            </DropdownMenuContent>
          </DropdownMenu>
        </li>
      </ContextMenuTrigger>
      <ContextMenuContent>
        <MenuEntries items={entries} kind="context" attribute="data-action" />
      </ContextMenuContent>
    </ContextMenu>
  );
}

/** A compact colour box: a palette picture beside the system colour chooser. */
export function ColorBox({ value, onChange, label, icon }: { value: string; onChange: (color: string) => void; label: string; icon: ReactNode }) {
  return (
    <label className="ui-field flex h-9 shrink-0 cursor-pointer items-center gap-2 rounded-lg px-2.5 text-muted-foreground">
      {icon}
      <input
        type="color"
        aria-label={label}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        className="size-6 cursor-pointer rounded border-0 bg-transparent p-0"
      />
    </label>
  );
}
