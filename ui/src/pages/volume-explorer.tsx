import { useParams, useSearchParams } from 'react-router';
import { useTranslation } from 'react-i18next';
import { PagePlaceholder } from './page-placeholder';

export default function VolumeExplorerPage() {
  const { t } = useTranslation();
  const { uuid = '' } = useParams();
  const [query] = useSearchParams();
  const path = query.get('path') ?? '.';
  return (
    <PagePlaceholder page="volume-explorer" title={t('common.volume')}>
      <p className="text-sm text-muted-foreground">
        <span data-field="uuid">{uuid}</span> · <span data-field="path">{path}</span>
      </p>
    </PagePlaceholder>
  );
}
