// The disk map's rose chart, drawn as SVG by React: slice geometry from lib/disk-map, labels
// and the tooltip as text nodes only (catalog names never become markup), a 400 ms sweep
// when the buckets change; labels whose drawn text would meet are hidden. Page script thread.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { formatBytes } from '@/lib/format-bytes';
import {
  cutName, labelColors, roseGeometry, tooltipLines, type ChartSlice, type DiskMapBucket, type SliceGeometry,
} from '@/lib/disk-map';

export const CHART_ANIMATION_MS = 400;
const FONT_SANS =
  'ui-sans-serif, system-ui, sans-serif, "Apple Color Emoji", "Segoe UI Emoji", "Segoe UI Symbol", "Noto Color Emoji"';
const NAME_FONT = `500 12.5px ${FONT_SANS}`;
const SIZE_FONT = `500 11px ${FONT_SANS}`;
const NAME_MAX_PX = 148;
const LABEL_MAX_PX = 164;
const LINE_HEIGHT = 16;

let measureContext: CanvasRenderingContext2D | null | undefined;

/** Text width in px; an estimate where the page has no canvas (unit tests). */
function textWidth(text: string, font: string): number {
  if (measureContext === undefined) {
    const canvasAvailable = typeof navigator !== 'undefined' && !navigator.userAgent.includes('jsdom');
    measureContext = canvasAvailable ? document.createElement('canvas').getContext('2d') : null;
  }
  if (!measureContext) return [...text].length * (font.includes('12.5px') ? 7 : 6.2);
  measureContext.font = font;
  return measureContext.measureText(text).width;
}

/** The name cut to 20 characters, then to the label's width. */
function labelName(name: string): string {
  let text = cutName(name);
  if (textWidth(text, NAME_FONT) <= NAME_MAX_PX) return text;
  const chars = [...text.replace(/…$/, '')];
  while (chars.length > 1) {
    chars.pop();
    text = `${chars.join('')}…`;
    if (textWidth(text, NAME_FONT) <= NAME_MAX_PX) break;
  }
  return text;
}

function point(cx: number, cy: number, radius: number, degrees: number): [number, number] {
  const radians = (degrees * Math.PI) / 180;
  return [cx + radius * Math.sin(radians), cy - radius * Math.cos(radians)];
}

/** An annular sector from start to end degrees (clockwise from twelve o'clock). */
export function sectorPath(cx: number, cy: number, inner: number, outer: number, start: number, end: number): string {
  const sweep = Math.min(end - start, 359.999);
  if (sweep <= 0) return '';
  const stop = start + sweep;
  const large = sweep > 180 ? 1 : 0;
  const [ox0, oy0] = point(cx, cy, outer, start);
  const [ox1, oy1] = point(cx, cy, outer, stop);
  const [ix1, iy1] = point(cx, cy, inner, stop);
  const [ix0, iy0] = point(cx, cy, inner, start);
  const f = (value: number) => value.toFixed(3);
  return [
    `M${f(ox0)} ${f(oy0)}`, `A${f(outer)} ${f(outer)} 0 ${large} 1 ${f(ox1)} ${f(oy1)}`, `L${f(ix1)} ${f(iy1)}`,
    `A${f(inner)} ${f(inner)} 0 ${large} 0 ${f(ix0)} ${f(iy0)}`, 'Z',
  ].join(' ');
}

interface PlacedLabel {
  key: string;
  x: number;
  y: number;
  name: string;
  size: string;
  colors: { name: string; size: string };
}

type Box = [number, number, number, number];

/** Labels of the slices that carry one, at the middle of their slice, largest slice first. */
function placeLabels(slices: readonly ChartSlice[], geometry: readonly SliceGeometry[], cx: number, cy: number, half: number) {
  const placed: PlacedLabel[] = [];
  slices.forEach((slice, index) => {
    if (!slice.showLabel) return;
    const shape = geometry[index];
    const [x, y] = point(cx, cy, ((shape.innerRadius + shape.outerRadius) / 2) * half, (shape.startAngle + shape.endAngle) / 2);
    const name = labelName(slice.bucket.name);
    const size = formatBytes(slice.bucket.sizeBytes);
    placed.push({ key: slice.bucket.key, x, y, name, size, colors: labelColors(slice.bucket.color) });
  });
  return placed;
}

/** The box a label takes by the text metrics, where the page cannot measure the drawn text. */
function estimatedBox(label: PlacedLabel): Box {
  const width = Math.min(LABEL_MAX_PX, Math.max(textWidth(label.name, NAME_FONT), textWidth(label.size, SIZE_FONT)));
  return [label.x - width / 2, label.y - LINE_HEIGHT, label.x + width / 2, label.y + LINE_HEIGHT];
}

/** The labels kept, in order, leaving out each one whose box meets a kept one. */
export function labelsWithoutOverlap(boxes: readonly (readonly [string, Box])[]): Set<string> {
  const kept: Box[] = [];
  const keys = new Set<string>();
  for (const [key, box] of boxes) {
    if (kept.some((other) => box[0] < other[2] && other[0] < box[2] && box[1] < other[3] && other[1] < box[3])) continue;
    kept.push(box);
    keys.add(key);
  }
  return keys;
}

/**
 * Which labels to show, from the boxes of the drawn text: the label font follows the theme, so
 * only the drawn text tells its true width. Measured before paint, so no overlap is ever shown.
 */
function useVisibleLabels(svg: React.RefObject<SVGSVGElement | null>, labels: readonly PlacedLabel[], ready: boolean) {
  const [visible, setVisible] = useState<Set<string> | null>(null);
  useLayoutEffect(() => {
    if (!ready) {
      setVisible(null);
      return;
    }
    const texts = new Map<string, SVGTextElement>();
    for (const text of svg.current?.querySelectorAll<SVGTextElement>('text[data-label-key]') ?? []) {
      texts.set(text.dataset.labelKey ?? '', text);
    }
    const GAP = 2;
    setVisible(labelsWithoutOverlap(labels.map((label) => {
      const text = texts.get(label.key);
      if (!text || typeof text.getBBox !== 'function') return [label.key, estimatedBox(label)];
      const { x, y, width, height } = text.getBBox();
      return [label.key, [x - GAP, y - GAP, x + width + GAP, y + height + GAP]];
    })));
  }, [svg, labels, ready]);
  return visible;
}

function useBoxSize() {
  const ref = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ width: 0, height: 0 });
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const measure = () => setSize({ width: element.clientWidth, height: element.clientHeight });
    measure();
    if (typeof ResizeObserver !== 'function') return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return [ref, size] as const;
}

/** 0 → 1 over the animation time (cubic ease-out), restarted whenever `key` changes. */
function useSweep(key: string): number {
  const [progress, setProgress] = useState(1);
  useEffect(() => {
    const reduced = typeof window.matchMedia === 'function' && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
    if (typeof requestAnimationFrame !== 'function' || reduced) {
      setProgress(1);
      return;
    }
    let frame = 0;
    let started: number | null = null;
    const step = (now: number) => {
      started ??= now;
      const linear = Math.min(1, (now - started) / CHART_ANIMATION_MS);
      setProgress(1 - (1 - linear) ** 3);
      if (linear < 1) frame = requestAnimationFrame(step);
    };
    setProgress(0);
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [key]);
  return progress;
}

interface Hover {
  bucket: DiskMapBucket;
  x: number;
  y: number;
  /** The chart level the pointer was over: a drill-down redraws under a still pointer. */
  level: string;
}

export function RoseChart({ slices, total, onSelect }: {
  slices: readonly ChartSlice[];
  total: number;
  onSelect(bucket: DiskMapBucket): void;
}) {
  const [boxRef, { width, height }] = useBoxSize();
  const [hover, setHover] = useState<Hover | null>(null);
  const svgRef = useRef<SVGSVGElement>(null);
  const geometry = useMemo(() => roseGeometry(slices.map((slice) => slice.value)), [slices]);
  const level = slices.map((slice) => `${slice.bucket.key}:${slice.value}`).join('|');
  const progress = useSweep(level);
  const cx = width / 2;
  const cy = height / 2;
  const half = Math.min(width, height) / 2;
  const labels = useMemo(() => placeLabels(slices, geometry, cx, cy, half), [slices, geometry, cx, cy, half]);
  const visibleLabels = useVisibleLabels(svgRef, labels, progress >= 1);

  const track = (bucket: DiskMapBucket, event: React.MouseEvent) => {
    const bounds = boxRef.current?.getBoundingClientRect();
    setHover({ bucket, x: event.clientX - (bounds?.left ?? 0), y: event.clientY - (bounds?.top ?? 0), level });
  };

  return (
    <div ref={boxRef} data-slot="disk-map-chart" className="relative h-full min-h-[520px] w-full">
      {width > 0 && height > 0 && (
        <svg ref={svgRef} width={width} height={height} className="absolute inset-0" onMouseLeave={() => setHover(null)}>
          {slices.map((slice, index) => {
            const shape = geometry[index];
            return (
              <path
                key={slice.bucket.key}
                data-slice={slice.bucket.key}
                d={sectorPath(cx, cy, shape.innerRadius * half, shape.outerRadius * half, shape.startAngle * progress, shape.endAngle * progress)}
                fill={slice.bucket.color}
                className="cursor-pointer"
                onMouseMove={(event) => track(slice.bucket, event)}
                onMouseLeave={() => setHover(null)}
                onClick={() => {
                  setHover(null);
                  onSelect(slice.bucket);
                }}
              />
            );
          })}
          {progress >= 1 && labels.map((label) => (
            <text
              key={label.key}
              data-label-key={label.key}
              data-label={visibleLabels?.has(label.key) ? label.key : undefined}
              visibility={visibleLabels?.has(label.key) ? 'visible' : 'hidden'}
              x={label.x}
              y={label.y}
              textAnchor="middle"
              pointerEvents="none"
              style={{ fontFamily: `var(--font-sans, ${FONT_SANS})`, fontWeight: 500 }}
            >
              <tspan x={label.x} dy={-2} fontSize={12.5} fill={label.colors.name}>{label.name}</tspan>
              <tspan x={label.x} dy={LINE_HEIGHT} fontSize={11} fill={label.colors.size}>{label.size}</tspan>
            </text>
          ))}
        </svg>
      )}
      {hover && hover.level === level && <ChartTooltip hover={hover} total={total} width={width} height={height} />}
    </div>
  );
}

function ChartTooltip({ hover, total, width, height }: { hover: Hover; total: number; width: number; height: number }) {
  const [name, size, files, share] = tooltipLines(hover.bucket, total);
  const left = Math.max(4, Math.min(hover.x + 14, width - 220));
  const top = Math.max(4, Math.min(hover.y + 14, height - 96));
  return (
    <div
      role="tooltip"
      data-slot="disk-map-tooltip"
      className="pointer-events-none absolute z-10 max-w-[260px] rounded-lg text-xs leading-5 shadow-lg"
      style={{
        left, top, background: 'rgba(15, 23, 42, 0.96)', border: '1px solid rgba(148, 163, 184, 0.35)', padding: 10,
        color: '#f8fafc',
      }}
    >
      <div className="truncate font-semibold">{name}</div>
      <div>{size}</div>
      <div>{files}</div>
      <div>{share}</div>
    </div>
  );
}
