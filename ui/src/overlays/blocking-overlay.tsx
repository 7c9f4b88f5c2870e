// BlockingOverlay: covers the whole window while a long operation runs (title, statistics,
// bar, description). It swallows every pointer event and offers no way out: only the
// operation that showed it can hide it.
import { useTranslation } from 'react-i18next';
import { Logo } from '@/components/ui/logo';
import { DRAG_REGION_ATTRIBUTE } from '@/lib/bridge';
import { useBlockingOverlayStore, type BlockingOverlayType } from './blocking-overlay-store';
import { ProgressBar } from './progress-bar';

const TITLE_KEYS: Record<BlockingOverlayType, string> = {
  scan: 'blockingOverlay.indexing',
  delete_volume: 'blockingOverlay.removingVolume',
  reset_catalog: 'blockingOverlay.resetCatalog',
  export: 'blockingOverlay.exporting',
  import: 'blockingOverlay.importing',
  optimize: 'blockingOverlay.optimizing',
};

export function overlayTitleKey(type: string | null): string | null {
  return type !== null && Object.hasOwn(TITLE_KEYS, type) ? TITLE_KEYS[type as BlockingOverlayType] : null;
}

const dragRegion = { [DRAG_REGION_ATTRIBUTE]: '' };

export function BlockingOverlay() {
  const { t } = useTranslation();
  const { visible, type, label, progress, description, stats } = useBlockingOverlayStore();
  if (!visible) return null;
  const titleKey = overlayTitleKey(type);
  const title = titleKey ? t(titleKey) : '';
  return (
    <div
      data-slot="blocking-overlay"
      role="alertdialog"
      aria-modal="true"
      aria-busy="true"
      aria-labelledby="blocking-overlay-title"
      aria-describedby="blocking-overlay-desc"
      className="blocking-overlay fixed inset-0 z-[100] flex flex-col bg-background/95 backdrop-blur-sm animate-[velmor-fade-in_200ms_ease-out]"
      onPointerDownCapture={(event) => event.stopPropagation()}
      onContextMenu={(event) => event.preventDefault()}
    >
      <div className="drag-region flex h-14 shrink-0 items-center justify-center" {...dragRegion}>
        <span className="h-1.5 w-12 rounded-full bg-foreground/15" />
      </div>
      <div className="flex flex-1 items-center justify-center px-6 pb-14">
        <div className="flex w-full max-w-md flex-col items-center gap-4 text-center">
          <Logo form="spinning" size={80} />
          <h2 id="blocking-overlay-title" className="font-display text-xl font-semibold">
            {label ? `${title}: ${label}` : title}
          </h2>
          {stats !== null && (
            <p data-slot="blocking-overlay-stats" className="text-sm text-muted-foreground tabular-nums">
              {stats}
            </p>
          )}
          <ProgressBar value={progress} className="max-w-80" />
          <p id="blocking-overlay-desc" className="text-sm text-muted-foreground">
            {description}
          </p>
        </div>
      </div>
    </div>
  );
}
