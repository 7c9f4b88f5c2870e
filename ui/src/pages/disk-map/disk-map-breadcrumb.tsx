// The disk map's breadcrumb: Disk Map, then the volume, then each folder of the scope.
import { Fragment, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { Volume } from '@/lib/types';
import { TintedIcon, VolumeIcon } from '@/components/icons/tinted-icon';

function Crumb({ current, onClick, children, name }: { current: boolean; onClick(): void; children: ReactNode; name: string }) {
  return (
    <button
      type="button"
      data-crumb={name}
      aria-current={current ? 'page' : undefined}
      className={
        'flex min-w-0 items-center gap-1.5 rounded-lg px-1.5 py-1 text-sm hover-accent ' +
        (current ? 'font-semibold text-foreground' : 'text-muted-foreground')
      }
      onClick={onClick}
    >
      {children}
    </button>
  );
}

const Slash = () => <span className="text-muted-foreground/60">/</span>;

export function DiskMapBreadcrumb({ inVolume, volume, volumeName, segments, onAll, onScope }: {
  inVolume: boolean;
  volume: Volume | null;
  volumeName: string;
  segments: string[];
  onAll(): void;
  onScope(scope: string): void;
}) {
  const { t } = useTranslation();
  return (
    <nav aria-label="Breadcrumb" className="flex min-w-0 flex-wrap items-center gap-0.5">
      <Crumb name="all" current={!inVolume} onClick={onAll}>
        <TintedIcon name="disk-map" overlayPreset="primary" size={16} />
        <span>{t('diskMap.title')}</span>
      </Crumb>
      {inVolume && (
        <>
          <Slash />
          <Crumb name="volume" current={segments.length === 0} onClick={() => onScope('.')}>
            {volume && <VolumeIcon volume={volume} size={16} />}
            <span className="truncate">{volumeName}</span>
          </Crumb>
          {segments.map((segment, index) => (
            <Fragment key={`${index}:${segment}`}>
              <Slash />
              <Crumb
                name={`segment-${index}`}
                current={index === segments.length - 1}
                onClick={() => onScope(segments.slice(0, index + 1).join('/'))}
              >
                <span className="max-w-[220px] truncate">{segment}</span>
              </Crumb>
            </Fragment>
          ))}
        </>
      )}
    </nav>
  );
}
