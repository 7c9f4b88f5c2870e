// InspectorPanel: the right-hand panel of the layout. It shows the item last selected in a page
// (summary, preview, path, size and date, tags, note) and opens or reveals it. Mounted by the
// layout only while the inspector is shown; all of its loads restart with the selection.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { ArrowSquareOut, Check, Copy } from '@phosphor-icons/react';
import { AssignTagDialog, type AssignTagTarget } from '@/components/dialogs/assign-tag-dialog';
import { TintedIcon } from '@/components/icons/tinted-icon';
import { ItemThumbnail } from '@/components/items/item-thumbnail';
import { Button } from '@/components/ui/button';
import { isDesktopRuntime, listVolumes, notifyTagsChanged, onVolumesChanged, openPath } from '@/lib/backend';
import { getBridge } from '@/lib/bridge';
import { failureNotice } from '@/lib/failure-notice';
import { formatBytes } from '@/lib/format-bytes';
import { formatItemDate } from '@/lib/item-display';
import {
  isFolderSelection, isSelectionMounted, previewKind, selectionEntity, selectionModifiedAt, selectionName,
  selectionPath, selectionSize, selectionVolumeLabel, selectionVolumeUuid, type SelectedItem,
} from '@/lib/selected-item';
import type { Volume } from '@/lib/types';
import { parentDirectory } from '@/lib/volume-paths';
import { useAppStore } from '@/stores/app-store';
import { InspectorCard, Pill } from './inspector-parts';
import { NotesCard } from './inspector-notes';
import { PreviewCard, usePreview } from './inspector-preview';
import { TagsCard } from './inspector-tags';

const COPIED_MS = 1_500;

function useVolumes(desktop: boolean): Volume[] {
  const [volumes, setVolumes] = useState<Volume[]>([]);
  useEffect(() => {
    if (!desktop) return;
    let live = true;
    const load = () =>
      listVolumes().then(
        (list) => live && setVolumes(list),
        (failure) => console.error('Failed to refresh volumes in detail panel:', failure),
      );
    void load();
    const stop = onVolumesChanged(() => void load());
    return () => {
      live = false;
      stop();
    };
  }, [desktop]);
  return volumes;
}

/** Paths `open_path` is tried with, in order: trimmed, without empties and repeats. */
export function openCandidates(selection: SelectedItem, path: string): string[] {
  const out: string[] = [];
  for (const candidate of [path, selection.fullPath]) {
    const trimmed = candidate.trim();
    if (trimmed !== '' && !out.includes(trimmed)) out.push(trimmed);
  }
  return out;
}

async function revealInFileManager(path: string): Promise<void> {
  const opener = getBridge()?.opener;
  if (!opener) throw new Error('The file manager is available only inside the desktop shell');
  await opener.revealItemInDir(path);
}

export function InspectorPanel() {
  const { t, i18n } = useTranslation();
  const selection = useAppStore((state) => state.selectedItem);
  const desktop = isDesktopRuntime();
  const volumes = useVolumes(desktop);
  const [copied, setCopied] = useState(false);
  const [tagTarget, setTagTarget] = useState<AssignTagTarget | null>(null);

  const name = selection ? selectionName(selection) : '';
  const path = selection ? selectionPath(selection, volumes) : '';
  const volume = selection ? volumes.find((entry) => entry.uuid === selectionVolumeUuid(selection)) : undefined;
  // The volume list reloads when a disk comes or goes; the selection keeps the state it was made in.
  const mounted = volume ? volume.status === 'mounted' : selection ? isSelectionMounted(selection) : false;
  const kind = selection ? previewKind(selection) : null;
  const size = selection ? selectionSize(selection) : null;
  const entity = selection ? selectionEntity(selection) : null;
  const folder = selection ? isFolderSelection(selection) : false;
  const volumeColor = (volume?.color ?? '').trim() || null;
  const preview = usePreview(selection, path, mounted, kind, size, desktop);

  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);
  useEffect(() => setTagTarget(null), [selection]);

  const copyPath = async () => {
    try {
      await navigator.clipboard.writeText(path);
      setCopied(true);
    } catch (failure) {
      console.error('Copy path failed:', failure);
    }
  };

  const open = async () => {
    if (!selection || !mounted) return;
    const candidates = openCandidates(selection, path);
    let last: unknown = null;
    for (const candidate of candidates) {
      try {
        await openPath(candidate);
        return;
      } catch (failure) {
        last = failure;
      }
    }
    console.error('Open path failed:', last, candidates);
    toast.error(failureNotice(last, t('details.openKo')));
  };

  const reveal = async () => {
    if (!selection || !mounted) return;
    const target = folder ? path : parentDirectory(path);
    if (target === '') return;
    try {
      await revealInFileManager(target);
    } catch (failure) {
      toast.error(failureNotice(failure, t('details.revealKo')));
    }
  };

  const modified = selection && selection.kind !== 'folder' ? formatItemDate(selectionModifiedAt(selection), i18n.language, true) : null;
  const canAct = !!selection && desktop && mounted;

  return (
    <div
      data-slot="inspector"
      className="flex h-full min-h-0 flex-col overflow-hidden rounded-[18px] border border-sidebar-border bg-sidebar text-sidebar-foreground"
    >
      <header className="shrink-0 border-b border-sidebar-border/80 px-4 pt-3.5 pb-3">
        <div className="native-section-title">{t('details.title')}</div>
        <div className="mt-0.5 truncate font-display text-base font-semibold" title={selection ? name : undefined} data-slot="inspector-name">
          {selection ? name : t('details.selectItem')}
        </div>
      </header>

      <div className="min-h-0 flex-1 overflow-y-auto px-3 py-3" data-slot="inspector-body">
        {!selection ? (
          <p className="px-1 py-6 text-center text-sm text-muted-foreground">{t('details.noItem')}</p>
        ) : (
          <div className="flex flex-col gap-3">
            <InspectorCard data-slot="inspector-summary">
              <div className="flex items-center gap-3">
                <ItemThumbnail kind={folder ? 'folder' : 'file'} fileName={name} allowPreview={false} size={32} volumeColor={volumeColor} />
                <div className="min-w-0 flex-1">
                  <div className="truncate text-sm font-semibold" title={name}>{name}</div>
                  <div className="truncate text-xs text-muted-foreground">{selectionVolumeLabel(selection)}</div>
                </div>
              </div>
              <div className="mt-2.5 flex flex-wrap gap-1.5">
                <Pill className="bg-primary/14 text-foreground">{folder ? t('common.folder') : t('common.file')}</Pill>
                <Pill
                  data-slot="mounted-pill"
                  className={mounted ? 'bg-emerald-500/15 text-emerald-700 dark:text-emerald-300' : 'bg-muted-foreground/15 text-muted-foreground'}
                >
                  {mounted ? t('home.mounted') : t('home.unmounted')}
                </Pill>
              </div>
            </InspectorCard>

            {desktop && mounted && kind !== null && <PreviewCard name={name} size={size} preview={preview} />}

            <InspectorCard
              caption={t('common.path')}
              data-slot="inspector-details"
              action={
                <button
                  type="button"
                  data-slot="copy-path"
                  onClick={() => void copyPath()}
                  className="inline-flex h-6 items-center gap-1 rounded-full px-2 text-xs font-medium text-muted-foreground hover:bg-primary/12 hover:text-foreground"
                >
                  {copied ? <Check size={12} weight="bold" /> : <Copy size={12} />}
                  {copied ? t('details.copied') : t('details.copyPath')}
                </button>
              }
            >
              <p className="font-mono text-xs leading-relaxed break-all select-text" data-slot="inspector-path">{path}</p>
              <dl className="mt-3 grid grid-cols-[auto_1fr] gap-x-3 gap-y-1.5 text-xs">
                {size !== null && (
                  <>
                    <dt className="text-muted-foreground">{t('details.size')}</dt>
                    <dd className="text-right font-medium tabular-nums" data-slot="inspector-size">{formatBytes(size)}</dd>
                  </>
                )}
                {modified !== null && (
                  <>
                    <dt className="text-muted-foreground">{t('details.modified')}</dt>
                    <dd className="text-right font-medium tabular-nums" data-slot="inspector-modified">{modified}</dd>
                  </>
                )}
              </dl>
            </InspectorCard>

            <TagsCard
              entity={entity}
              onNewTag={() => entity && setTagTarget({ entityType: entity.entityType, entityId: entity.entityId, label: name })}
            />
            <NotesCard entity={entity} desktop={desktop} />
          </div>
        )}
      </div>

      {/* Side by side while both labels fit, else one under the other: a label is never cut. */}
      <footer className="flex shrink-0 flex-wrap gap-2 border-t border-sidebar-border/80 p-3">
        <Button
          data-slot="open-file"
          disabled={!canAct || selection?.kind === 'folder'}
          onClick={() => void open()}
          className="min-w-fit flex-1"
        >
          <ArrowSquareOut />
          <span>{t('details.openFile')}</span>
        </Button>
        <Button variant="secondary" data-slot="reveal-folder" disabled={!canAct} onClick={() => void reveal()} className="min-w-fit flex-1">
          <TintedIcon name="folder" color={volumeColor} size={16} />
          <span>{t('details.revealFolder')}</span>
        </Button>
      </footer>

      <AssignTagDialog
        open={tagTarget !== null}
        onOpenChange={(next) => !next && setTagTarget(null)}
        target={tagTarget}
        onAssigned={() => notifyTagsChanged()}
      />
    </div>
  );
}

