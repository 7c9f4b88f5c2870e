// The choices of a volume select: "All volumes", then every volume by its display name, in the
// order given (the callers' lists are sorted by name). For the filters panel and the timeline.
import { useTranslation } from 'react-i18next';
import { SelectContent, SelectItem } from '@/components/ui/select';
import { ALL_VOLUMES } from '@/lib/search-filters';
import type { Volume } from '@/lib/types';
import { volumeDisplayName } from '@/lib/volume-name';

export function VolumeSelectContent({ volumes }: { volumes: readonly Pick<Volume, 'uuid' | 'name' | 'label'>[] }) {
  const { t } = useTranslation();
  return (
    <SelectContent>
      <SelectItem value={ALL_VOLUMES}>{t('filters.allVolumes')}</SelectItem>
      {volumes.map((volume) => (
        <SelectItem key={volume.uuid} value={volume.uuid}>
          {volumeDisplayName(volume)}
        </SelectItem>
      ))}
    </SelectContent>
  );
}
