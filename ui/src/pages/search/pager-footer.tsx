// The footer of the paged result lists (search, timeline): how many are shown of how many,
// and the previous / next page buttons around the page status. A narrow footer puts the
// buttons below the figures, wraps the figures and keeps only the buttons' arrows. Page script
// thread.
import { useTranslation } from 'react-i18next';
import { CaretLeft, CaretRight } from '@phosphor-icons/react';
import { Button } from '@/components/ui/button';

export function PagerFooter({
  slot, statsText, statusText, canPrevious, canNext, onPrevious, onNext,
}: {
  slot: string;
  statsText: string;
  statusText: string;
  canPrevious: boolean;
  canNext: boolean;
  onPrevious(): void;
  onNext(): void;
}) {
  const { t } = useTranslation();
  return (
    <footer data-slot={slot} className="@container shrink-0 border-t px-4 py-2 text-xs text-muted-foreground">
      <div className="flex flex-wrap items-center justify-between gap-x-3 gap-y-1">
        <span data-slot="footer-stats" className="min-w-0 text-balance tabular-nums">{statsText}</span>
        <div className="ml-auto flex items-center gap-2 @max-xs:gap-1">
          <Button
            variant="outline" size="sm" className="@max-xs:px-2" disabled={!canPrevious} onClick={onPrevious} data-slot="page-previous" data-action="page-previous"
            aria-label={t('search.pagePrevious')}
          >
            <CaretLeft />
            <span className="@max-xs:hidden">{t('search.pagePrevious')}</span>
          </Button>
          <span data-slot="page-status" className="text-center whitespace-nowrap tabular-nums @xs:min-w-24">{statusText}</span>
          <Button
            variant="outline" size="sm" className="@max-xs:px-2" disabled={!canNext} onClick={onNext} data-slot="page-next" data-action="page-next"
            aria-label={t('search.pageNext')}
          >
            <span className="@max-xs:hidden">{t('search.pageNext')}</span>
            <CaretRight />
          </Button>
        </div>
      </div>
    </footer>
  );
}
