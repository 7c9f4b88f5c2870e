import { useTranslation } from 'react-i18next';
import { PagePlaceholder } from './page-placeholder';

export default function TagsPage() {
  const { t } = useTranslation();
  return <PagePlaceholder page="tags" title={t('tags.title')} />;
}
