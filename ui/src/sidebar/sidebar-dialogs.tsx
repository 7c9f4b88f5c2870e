// The edit dialogs the sidebar opens for a volume, a tag or a smart folder; each hands the
// saved record back so the sidebar replaces its copy. Page script thread only.
import { SmartFolderEditDialog } from '@/components/dialogs/smart-folder-edit-dialog';
import { TagEditDialog } from '@/components/dialogs/tag-edit-dialog';
import { VolumeSettingsDialog } from '@/components/dialogs/volume-settings-dialog';
import type { SmartFolder, Tag, Volume } from '@/lib/types';

export type EditTarget =
  | { kind: 'volume'; volume: Volume }
  | { kind: 'tag'; tag: Tag }
  | { kind: 'smartFolder'; smartFolder: SmartFolder };

export interface SidebarDialogsProps {
  target: EditTarget | null;
  volumes: Volume[];
  tags: Tag[];
  onClose(): void;
  onVolumeSaved(volume: Volume): void;
  onTagSaved(tag: Tag): void;
  onSmartFolderSaved(folder: SmartFolder): void;
  /** Receives the "/search" address of the criteria the smart-folder dialog runs. */
  onRun(link: string): void;
}

export function SidebarDialogs({
  target, volumes, tags, onClose, onVolumeSaved, onTagSaved, onSmartFolderSaved, onRun,
}: SidebarDialogsProps) {
  const closeWhenShut = (open: boolean) => {
    if (!open) onClose();
  };
  return (
    <>
      <VolumeSettingsDialog
        open={target?.kind === 'volume'}
        onOpenChange={closeWhenShut}
        volume={target?.kind === 'volume' ? target.volume : null}
        onSaved={onVolumeSaved}
      />
      <TagEditDialog
        open={target?.kind === 'tag'}
        onOpenChange={closeWhenShut}
        tag={target?.kind === 'tag' ? target.tag : null}
        onSaved={onTagSaved}
      />
      <SmartFolderEditDialog
        open={target?.kind === 'smartFolder'}
        onOpenChange={closeWhenShut}
        smartFolder={target?.kind === 'smartFolder' ? target.smartFolder : null}
        onSaved={onSmartFolderSaved}
        volumes={volumes}
        tags={tags}
        onRun={(query) => {
          onClose();
          onRun(query === '' ? '/search' : `/search?${query}`);
        }}
      />
    </>
  );
}
