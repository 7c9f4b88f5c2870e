import { useTranslation } from 'react-i18next';
import { PagePlaceholder } from './page-placeholder';

export default function DiskMapPage() {
  const { t } = useTranslation();
  return <PagePlaceholder page="disk-map" title={t('diskMap.title')} />;
}
