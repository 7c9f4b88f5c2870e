import { useTranslation } from 'react-i18next';
import { PagePlaceholder } from './page-placeholder';

export default function HomePage() {
  const { t } = useTranslation();
  return <PagePlaceholder page="home" title={t('sidebar.home')} />;
}
