import { isRouteErrorResponse, Link, useRouteError } from 'react-router';
import { useTranslation } from 'react-i18next';
import { Button } from '@/components/ui/button';

/** Replaces the whole layout when a page or its file fails. */
export function RouteErrorScreen() {
  const error = useRouteError();
  const { t } = useTranslation();
  const detail = isRouteErrorResponse(error) ? error.statusText || String(error.status) : null;
  return (
    <div data-slot="route-error" role="alert" className="flex h-full flex-col items-center justify-center gap-4 p-8 text-center">
      <h1 className="text-3xl font-bold">{t('errors.oops')}</h1>
      <p className="text-muted-foreground">{t('errors.unexpected')}</p>
      {detail && (
        <p className="text-sm text-muted-foreground">
          <i>{detail}</i>
        </p>
      )}
      <Button asChild>
        <Link to="/">{t('errors.goHome')}</Link>
      </Button>
    </div>
  );
}
