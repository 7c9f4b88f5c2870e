// The inspector's preview card and its load: one read_preview per selection, dropped when the
// selection moved on. Images (SVG too) only as <img>; PDFs only in a sandboxed frame.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Spinner } from '@/components/ui/logo';
import { readPreview } from '@/lib/backend';
import { formatBytes } from '@/lib/format-bytes';
import {
  INSPECTOR_PREVIEW_MAX_BYTES, isTooLargeForPreview, previewPresentation, type PreviewPresentation,
} from '@/lib/preview-presentation';
import type { PreviewKind, SelectedItem } from '@/lib/selected-item';
import { previewDataUrl } from '@/lib/thumbnail-loader';
import { InspectorCard } from './inspector-parts';
import { useLoadSequence } from './use-latest-load';

/**
 * The PDF frame's sandbox. The engine draws a PDF with its own viewer, a page of its own
 * origin nested in the frame, which needs its scripts and that origin to load its modules.
 * The frame's document is a data: URL, whose origin is opaque whatever the tokens say, so
 * neither the viewer nor the document's scripts (run by the viewer in its own sandbox) reach
 * the app's origin; no popups, modals, forms or top navigation.
 */
export const PDF_FRAME_SANDBOX = 'allow-scripts allow-same-origin';

export interface PreviewState {
  loading: boolean;
  failed: boolean;
  url: string | null;
  shownAs: PreviewPresentation | null;
}

const IDLE: PreviewState = { loading: false, failed: false, url: null, shownAs: null };

export function usePreview(
  selection: SelectedItem | null, path: string, mounted: boolean, kind: PreviewKind | null, size: number | null,
  desktop: boolean,
): PreviewState {
  const [state, setState] = useState<PreviewState>(IDLE);
  const sequence = useLoadSequence();
  useEffect(() => {
    const current = sequence.next();
    setState(IDLE);
    if (!selection || !desktop || !mounted || kind === null || isTooLargeForPreview(size)) return;
    setState({ ...IDLE, loading: true });
    readPreview({ path, maxBytes: INSPECTOR_PREVIEW_MAX_BYTES }).then(
      (preview) => {
        if (!current()) return;
        const shownAs = typeof preview?.mimeType === 'string' && typeof preview.dataBase64 === 'string'
          ? previewPresentation(kind, preview.mimeType)
          : 'unavailable';
        setState(shownAs === 'unavailable'
          ? { ...IDLE, failed: true }
          : { loading: false, failed: false, url: previewDataUrl(preview), shownAs });
      },
      (failure) => {
        if (!current()) return;
        console.error('Preview load failed:', failure);
        setState({ ...IDLE, failed: true });
      },
    );
    // The path may change without the selection when the volume list arrives.
  }, [selection, path, mounted, kind, size, desktop, sequence]);
  return state;
}

export function PreviewCard({ name, size, preview }: { name: string; size: number | null; preview: PreviewState }) {
  const { t } = useTranslation();
  let body;
  if (isTooLargeForPreview(size)) {
    body = <p className="text-xs text-muted-foreground">{t('details.previewTooLarge', { size: formatBytes(INSPECTOR_PREVIEW_MAX_BYTES) })}</p>;
  } else if (preview.loading) {
    body = (
      <div className="flex items-center gap-2 text-xs text-muted-foreground">
        <Spinner size={14} />
        {t('details.previewLoading')}
      </div>
    );
  } else if (preview.url && preview.shownAs === 'image') {
    body = <img src={preview.url} alt={name} loading="lazy" draggable={false} className="mx-auto block max-h-64 max-w-full rounded-[10px] object-contain" />;
  } else if (preview.url && preview.shownAs === 'video') {
    body = <video src={preview.url} controls preload="metadata" className="block max-h-64 w-full rounded-[10px]" />;
  } else if (preview.url && preview.shownAs === 'audio') {
    body = <audio src={preview.url} controls preload="metadata" className="block w-full" />;
  } else if (preview.url?.startsWith('data:application/pdf;') && preview.shownAs === 'pdf') {
    body = <iframe src={preview.url} title={name} sandbox={PDF_FRAME_SANDBOX} className="block h-64 w-full rounded-[10px] border-0 bg-white" />;
  } else if (preview.failed) {
    body = <p className="text-xs text-muted-foreground">{t('details.previewUnavailable')}</p>;
  } else {
    body = null;
  }
  return (
    <InspectorCard caption={t('common.preview')} data-slot="inspector-preview">
      {body}
    </InspectorCard>
  );
}
