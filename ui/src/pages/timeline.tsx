import { useTranslation } from 'react-i18next';
import { PagePlaceholder } from './page-placeholder';

export default function TimelinePage() {
  const { t } = useTranslation();
  return <PagePlaceholder page="timeline" title={t('timeline.title')} />;
}
