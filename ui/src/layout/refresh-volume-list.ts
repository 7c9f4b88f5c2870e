// refreshVolumeList: re-reads the volume list and tells every view to reload its volumes.
// The key handler calls it with notices; the connected-volume monitor without.
import { toast } from 'sonner';
import { t } from '@/i18n';
import { isDesktopRuntime, listVolumes, notifyVolumesChanged } from '@/lib/backend';

export async function refreshVolumeList(options: { notices?: boolean } = {}): Promise<boolean> {
  if (!isDesktopRuntime()) return false;
  try {
    await listVolumes();
    notifyVolumesChanged();
    if (options.notices) toast.success(t('topbar.refreshOk'));
    return true;
  } catch (failure) {
    if (options.notices) toast.error(failure instanceof Error ? failure.message : t('topbar.refreshKo'));
    return false;
  }
}
