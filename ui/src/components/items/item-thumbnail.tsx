// ItemThumbnail: the icon of a file or folder in every item view. Image files of mounted
// volumes show a thumbnail once they come near the viewport, loaded through the shared
// ThumbnailLoader; everything else shows its grey picture, tinted with the volume colour.
import { useEffect, useReducer, useRef, type CSSProperties, type RefObject } from 'react';
import { tintOverlay } from '@/components/icons/tinted-icon';
import { joinClassNames } from '@/lib/class-names';
import { fallbackIcon, wantsThumbnail } from '@/lib/item-display';
import { iconUrl } from '@/lib/storage-types';
import { thumbnailLoader } from '@/lib/thumbnail-loader';
import { useNearViewport } from './near-viewport';

export interface ItemThumbnailProps {
  kind: 'file' | 'folder';
  fileName: string;
  /** Full path of the file; pages give it only for files of mounted volumes. */
  previewPath?: string;
  allowPreview?: boolean;
  /** Box size classes; `size` (px) sets it directly. */
  className?: string;
  size?: number;
  /** Tint of the fallback picture. */
  volumeColor?: string | null;
}

export function ItemThumbnail(props: ItemThumbnailProps) {
  const { kind, fileName, previewPath, allowPreview = true } = props;
  // Most items never show a thumbnail: their icon is drawn without the visibility watch, which
  // keeps long lists cheap to draw.
  if (!wantsThumbnail(kind, fileName, previewPath, allowPreview)) return <IconBox {...props} thumbnail={undefined} />;
  return <LiveThumbnail {...props} path={previewPath!} />;
}

function LiveThumbnail({ path, ...props }: ItemThumbnailProps & { path: string }) {
  const boxRef = useRef<HTMLSpanElement>(null);
  // Thumbnails far from the viewport let go of their image, so long unvirtualised grids keep
  // only what is near the screen (and what the bounded cache holds). The image lives in a ref,
  // not in state, so no earlier render keeps a copy of it.
  const near = useNearViewport(boxRef, true);
  const shown = useRef<{ path: string; url: string } | null>(null);
  const [, redraw] = useReducer((count: number) => count + 1, 0);

  useEffect(() => {
    if (near === false) {
      shown.current = null;
      // One more render, so that no earlier render's props still hold the picture.
      redraw();
      return;
    }
    if (near === undefined) return;
    const hit = thumbnailLoader.cached(path);
    if (hit !== undefined) {
      shown.current = { path, url: hit };
      redraw();
      return;
    }
    let live = true;
    const request = thumbnailLoader.request(path);
    request.promise.then(
      (url) => {
        if (!live) return;
        shown.current = { path, url };
        redraw();
      },
      () => {},
    );
    return () => {
      live = false;
      request.cancel();
    };
  }, [near, path]);

  let thumbnail: string | undefined;
  if (near !== false) {
    // A cached picture shows at once, before the first visibility report.
    thumbnail = shown.current?.path === path ? shown.current.url : thumbnailLoader.cached(path);
  }
  return <IconBox {...props} thumbnail={thumbnail} boxRef={boxRef} />;
}

/** The box of an item's picture: the thumbnail when given, else the tinted grey icon. */
function IconBox({ kind, fileName, className, size, volumeColor, thumbnail, boxRef }: ItemThumbnailProps & {
  thumbnail: string | undefined;
  boxRef?: RefObject<HTMLSpanElement | null>;
}) {
  const fallback = iconUrl(fallbackIcon(kind, fileName));
  const tint = thumbnail === undefined ? (volumeColor ?? '').trim() : '';
  const style: CSSProperties | undefined = size !== undefined ? { width: size, height: size } : undefined;

  return (
    <span
      ref={boxRef}
      data-slot="item-thumbnail"
      data-thumbnail={thumbnail !== undefined ? 'image' : 'icon'}
      className={joinClassNames('relative inline-flex shrink-0 items-center justify-center', className)}
      style={style}
    >
      <img
        src={thumbnail ?? fallback}
        alt=""
        aria-hidden="true"
        draggable={false}
        decoding="async"
        className={joinClassNames('block size-full object-contain', thumbnail !== undefined && 'rounded-[4px]')}
      />
      {tint !== '' && <span aria-hidden="true" data-slot="tint-overlay" style={tintOverlay(fallback, tint)} />}
    </span>
  );
}
