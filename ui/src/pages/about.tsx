import { useTranslation } from 'react-i18next';
import { PagePlaceholder } from './page-placeholder';

export default function AboutPage() {
  const { t } = useTranslation();
  return <PagePlaceholder page="about" title={t('about.title')} />;
}
