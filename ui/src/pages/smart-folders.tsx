import { useTranslation } from 'react-i18next';
import { PagePlaceholder } from './page-placeholder';

export default function SmartFoldersPage() {
  const { t } = useTranslation();
  return <PagePlaceholder page="smart-folders" title={t('smartFolders.title')} />;
}
