import { useTranslation } from 'react-i18next';
import { PagePlaceholder } from './page-placeholder';

export default function SearchPage() {
  const { t } = useTranslation();
  return <PagePlaceholder page="search" title={t('search.title')} />;
}
