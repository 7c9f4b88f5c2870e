// How the inspector shows a loaded preview: images (SVG too) only as an image element, media in
// their players, the document frame only for a real PDF; anything else is not shown. Pure.
import type { PreviewKind } from './selected-item';

export type PreviewPresentation = 'image' | 'video' | 'audio' | 'pdf' | 'unavailable';

/** Largest file the inspector previews. */
export const INSPECTOR_PREVIEW_MAX_BYTES = 10 * 1024 * 1024;

export function previewPresentation(kind: PreviewKind, mimeType: string): PreviewPresentation {
  const mime = mimeType.trim().toLowerCase();
  if (kind === 'image' && mime.startsWith('image/')) return 'image';
  if (kind === 'video' && mime.startsWith('video/')) return 'video';
  if (kind === 'audio' && mime.startsWith('audio/')) return 'audio';
  if (kind === 'pdf' && mime === 'application/pdf') return 'pdf';
  return 'unavailable';
}

/** A file known to be larger than the limit is not read at all. */
export function isTooLargeForPreview(sizeBytes: number | null): boolean {
  return sizeBytes !== null && sizeBytes > INSPECTOR_PREVIEW_MAX_BYTES;
}
