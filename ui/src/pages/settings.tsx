import { useTranslation } from 'react-i18next';
import { AppUpdatesRow } from '@/app/app-updates-row';
import { PagePlaceholder } from './page-placeholder';

export default function SettingsPage() {
  const { t } = useTranslation();
  return (
    <PagePlaceholder page="settings" title={t('settings.title')}>
      <AppUpdatesRow />
    </PagePlaceholder>
  );
}
