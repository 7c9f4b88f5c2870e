import { useTranslation } from 'react-i18next';
import { PagePlaceholder } from './page-placeholder';

export default function AddVolumePage() {
  const { t } = useTranslation();
  return <PagePlaceholder page="add-volume" title={t('addVolume.title')} />;
}
