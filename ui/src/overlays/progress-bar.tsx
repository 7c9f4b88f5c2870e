// The overlay's progress bar: a value 0..100 fills it (by transform only); null sweeps an
// indeterminate indicator across it.
import { joinClassNames } from '@/lib/class-names';

export function clampProgress(value: number | null): number | null {
  if (value === null || !Number.isFinite(value)) return null;
  return Math.min(100, Math.max(0, value));
}

export function ProgressBar({ value, className }: { value: number | null; className?: string }) {
  const shown = clampProgress(value);
  return (
    <div
      data-slot="progress"
      role="progressbar"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={shown ?? undefined}
      data-state={shown === null ? 'indeterminate' : 'determinate'}
      className={joinClassNames(
        'relative h-2 w-full overflow-hidden rounded-full bg-primary/15',
        shown === null && 'progress-indeterminate',
        className,
      )}
    >
      <div
        data-slot="progress-indicator"
        className="h-full w-full rounded-full bg-primary transition-transform duration-300 ease-out"
        style={{ transform: `translateX(-${100 - (shown ?? 0)}%)` }}
      />
    </div>
  );
}
