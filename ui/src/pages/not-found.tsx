import { Link } from 'react-router';
import { useTranslation } from 'react-i18next';
import { Button } from '@/components/ui/button';

export default function NotFoundPage() {
  const { t } = useTranslation();
  return (
    <section data-page="not-found" className="mx-auto flex w-full max-w-4xl flex-col items-center px-4 py-8 text-center">
      <div className="text-6xl font-bold">404</div>
      <p className="mb-8 text-xl text-muted-foreground">{t('errors.notFound')}</p>
      <Button asChild>
        <Link to="/">{t('errors.goHome')}</Link>
      </Button>
    </section>
  );
}
