// BlockingOverlay: covers the whole window while a long operation runs (title, statistics,
// bar, description). It swallows every pointer event and offers no way out: only the
// operation that showed it can hide it. It fades in, and out again without blocking.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Logo } from '@/components/ui/logo';
import { DRAG_REGION_ATTRIBUTE } from '@/lib/bridge';
import { joinClassNames } from '@/lib/class-names';
import { useBlockingOverlayStore, type BlockingOverlayContent, type BlockingOverlayType } from './blocking-overlay-store';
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

/** How long the layer takes to fade in, and out again once its operation has ended. */
export const OVERLAY_FADE_MS = 200;

export function BlockingOverlay() {
  const { visible, type, label, progress, description, stats } = useBlockingOverlayStore();
  const content: BlockingOverlayContent = { type, label, progress, description, stats };
  const last = useRef<BlockingOverlayContent | null>(null);
  const [leaving, setLeaving] = useState<BlockingOverlayContent | null>(null);
  if (visible) last.current = content;

  useEffect(() => {
    if (visible) {
      setLeaving(null);
      return;
    }
    if (!last.current) return;
    // The ended operation's layer stays on screen, no longer blocking, while it fades out.
    setLeaving(last.current);
    last.current = null;
    const timer = window.setTimeout(() => setLeaving(null), OVERLAY_FADE_MS);
    return () => window.clearTimeout(timer);
  }, [visible]);

  if (visible) return <OverlayLayer content={content} />;
  return leaving ? <OverlayLayer content={leaving} leaving /> : null;
}

function OverlayLayer({ content, leaving = false }: { content: BlockingOverlayContent; leaving?: boolean }) {
  const { t } = useTranslation();
  const { type, label, progress, description, stats } = content;
  const titleKey = overlayTitleKey(type);
  const title = titleKey ? t(titleKey) : '';
  // The fading copy is only a picture: no ids, no dialog role, no pointer capture.
  const role = leaving
    ? { 'data-slot': 'blocking-overlay-leaving', 'aria-hidden': true }
    : {
      'data-slot': 'blocking-overlay', role: 'alertdialog', 'aria-modal': true, 'aria-busy': true,
      'aria-labelledby': 'blocking-overlay-title', 'aria-describedby': 'blocking-overlay-desc',
    };
  return (
    <div
      {...role}
      className={joinClassNames(
        'blocking-overlay fixed inset-0 z-[100] flex flex-col bg-background/95 backdrop-blur-sm',
        leaving ? 'pointer-events-none animate-[velmor-fade-out_200ms_ease-in_forwards]' : 'animate-[velmor-fade-in_200ms_ease-out]',
      )}
      onPointerDownCapture={leaving ? undefined : (event) => event.stopPropagation()}
      onContextMenu={leaving ? undefined : (event) => event.preventDefault()}
    >
      <div className="drag-region flex h-14 shrink-0 items-center justify-center" {...(leaving ? {} : dragRegion)}>
        <span className="h-1.5 w-12 rounded-full bg-foreground/15" />
      </div>
      <div className="flex flex-1 items-center justify-center px-6 pb-14">
        <div className="flex w-full max-w-md flex-col items-center gap-4 text-center">
          <Logo form="spinning" size={80} />
          <h2 id={leaving ? undefined : 'blocking-overlay-title'} className="font-display text-xl font-semibold">
            {label ? `${title}: ${label}` : title}
          </h2>
          {stats !== null && (
            <p data-slot={leaving ? undefined : 'blocking-overlay-stats'} className="text-sm text-muted-foreground tabular-nums">
              {stats}
            </p>
          )}
          <ProgressBar value={progress} className="max-w-80" />
          <p id={leaving ? undefined : 'blocking-overlay-desc'} className="text-sm text-muted-foreground">
            {description}
          </p>
        </div>
      </div>
    </div>
  );
}
