// The explorer's breadcrumb: the volume (its icon and name, or a disk icon and the uuid while it
// loads), then one crumb per folder of the path; each opens its folder, the last is emphasised.
import { TintedIcon, VolumeIcon } from '@/components/icons/tinted-icon';
import { joinClassNames } from '@/lib/class-names';
import type { Crumb } from '@/lib/folder-listing';
import type { Volume } from '@/lib/types';

export function ExplorerBreadcrumb({
  uuid, volume, segments, onOpen,
}: {
  uuid: string;
  volume: Volume | null;
  segments: Crumb[];
  onOpen(path: string): void;
}) {
  const crumb = 'no-drag min-w-0 truncate rounded-md px-1.5 py-0.5 outline-none hover:bg-primary/10 focus-visible:bg-primary/10';
  return (
    <nav aria-label="Breadcrumb" className="flex min-w-0 items-center gap-1 text-sm">
      <button
        type="button"
        data-crumb="volume"
        onClick={() => onOpen('.')}
        aria-current={segments.length === 0 ? 'page' : undefined}
        className={joinClassNames(crumb, 'flex shrink-0 items-center gap-2', segments.length === 0 ? 'font-semibold text-foreground' : 'text-muted-foreground')}
      >
        {volume ? <VolumeIcon volume={volume} size={18} /> : <TintedIcon name="hdd" size={18} />}
        <span className="max-w-[260px] truncate">{volume ? volume.name : uuid}</span>
      </button>
      {segments.map((segment, index) => {
        const last = index === segments.length - 1;
        return (
          <span key={segment.path} className="flex min-w-0 items-center gap-1">
            <span aria-hidden="true" className="text-muted-foreground/60">/</span>
            <button
              type="button"
              data-crumb={`segment-${index}`}
              title={segment.name}
              onClick={() => onOpen(segment.path)}
              aria-current={last ? 'page' : undefined}
              className={joinClassNames(crumb, 'max-w-[220px]', last ? 'font-semibold text-foreground' : 'text-muted-foreground')}
            >
              {segment.name}
            </button>
          </span>
        );
      })}
    </nav>
  );
}
