// The home panel of connected disks not yet in the catalog: "Index" registers and scans one,
// "Don't show again" hides it for good. Page thread.
import { useTranslation } from 'react-i18next';
import { HardDrive } from '@phosphor-icons/react';
import { Button } from '@/components/ui/button';
import { Spinner } from '@/components/ui/logo';
import type { ConnectedVolume } from '@/lib/types';

export interface UnindexedDisksProps {
  disks: ConnectedVolume[];
  indexing: string | null;
  onIndex(disk: ConnectedVolume): void;
  onHide(disk: ConnectedVolume): void;
}

export function UnindexedDisks({ disks, indexing, onIndex, onHide }: UnindexedDisksProps) {
  const { t } = useTranslation();
  return (
    <section data-slot="unindexed-disks" className="native-panel p-4">
      <h2 className="native-section-title mb-2 px-1">{t('home.unindexedConnectedTitle')}</h2>
      <ul className="flex flex-col gap-1">
        {disks.map((disk) => {
          const busy = indexing === disk.signature;
          return (
            <li key={disk.signature} data-disk={disk.signature} className="flex items-center gap-3 rounded-xl px-2 py-1.5 hover:bg-muted/50">
              <HardDrive weight="duotone" className="size-6 shrink-0 text-muted-foreground" />
              <span className="min-w-0 flex-1 truncate text-sm font-medium" title={disk.mountPoint}>{disk.name}</span>
              <Button size="sm" disabled={busy} onClick={() => onIndex(disk)}>
                {busy && <Spinner size={14} />}
                {t('home.indexAction')}
              </Button>
              <Button size="sm" variant="outline" disabled={busy} onClick={() => onHide(disk)}>
                {t('home.dontShowAgain')}
              </Button>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
