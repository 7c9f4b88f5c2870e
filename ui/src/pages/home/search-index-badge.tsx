// The small badge at the window's lower right telling whether the core's full-text index is ready.
import { useTranslation } from 'react-i18next';
import { Tooltip, TooltipContent, TooltipTrigger } from '@/components/ui/popover';

export function SearchIndexBadge({ ready }: { ready: boolean }) {
  const { t } = useTranslation();
  const text = ready ? t('home.searchIndexReady') : t('home.searchIndexNotReady');
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <span
          data-slot="search-index-badge"
          data-ready={ready}
          role="status"
          aria-label={text}
          className="native-glass fixed right-4 bottom-4 z-20 flex size-7 items-center justify-center rounded-full"
        >
          <span
            aria-hidden="true"
            className={`size-2.5 rounded-full ${ready ? 'bg-emerald-500 shadow-[0_0_8px_rgb(16_185_129/0.8)]' : 'bg-red-500 shadow-[0_0_8px_rgb(239_68_68/0.8)]'}`}
          />
        </span>
      </TooltipTrigger>
      <TooltipContent side="left">{text}</TooltipContent>
    </Tooltip>
  );
}
