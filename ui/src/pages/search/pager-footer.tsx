// The footer of the paged result lists (search, timeline): how many are shown of how many,
// and the previous / next page buttons around the page status. Page script thread.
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
    <footer data-slot={slot} className="flex shrink-0 items-center justify-between gap-3 border-t px-4 py-2 text-xs text-muted-foreground">
      <span data-slot="footer-stats" className="tabular-nums">{statsText}</span>
      <div className="flex items-center gap-2">
        <Button variant="outline" size="sm" disabled={!canPrevious} onClick={onPrevious} data-slot="page-previous" data-action="page-previous">
          <CaretLeft />
          {t('search.pagePrevious')}
        </Button>
        <span data-slot="page-status" className="min-w-24 text-center tabular-nums">{statusText}</span>
        <Button variant="outline" size="sm" disabled={!canNext} onClick={onNext} data-slot="page-next" data-action="page-next">
          {t('search.pageNext')}
          <CaretRight />
        </Button>
      </div>
    </footer>
  );
}
