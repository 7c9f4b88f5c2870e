// The timeline's header row: title, volume, time-field and granularity choices, and the framed
// period group (previous, date field, next, today), with the range label below. The row wraps
// within the result column's width, and a column too narrow for the whole period group puts its
// date field on a line of its own. Catalog names are drawn as text only.
import { useTranslation } from 'react-i18next';
import { CaretLeft, CaretRight } from '@phosphor-icons/react';
import { VolumeSelectContent } from '@/components/filters/volume-select-content';
import { TintedIcon } from '@/components/icons/tinted-icon';
import { Button } from '@/components/ui/button';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/components/ui/select';
import type { Granularity, TimeField } from '@/lib/timeline-period';
import type { Volume } from '@/lib/types';
import { joinClassNames } from '@/lib/class-names';

export function TimelineHeader({
  volumes, volumeUuid, onVolume, timeField, onTimeField, granularity, onGranularity, anchor, onAnchor, onStep, onToday,
  isToday, rangeText,
}: {
  volumes: readonly Volume[];
  volumeUuid: string;
  onVolume(uuid: string): void;
  timeField: TimeField;
  onTimeField(field: TimeField): void;
  granularity: Granularity;
  onGranularity(granularity: Granularity): void;
  anchor: string;
  onAnchor(anchor: string): void;
  onStep(steps: number): void;
  onToday(): void;
  isToday: boolean;
  rangeText: string;
}) {
  const { t } = useTranslation();
  return (
    <header data-slot="timeline-header" className="@container shrink-0 border-b px-4 py-3">
      <div className="flex flex-wrap items-center gap-2">
        <h1 className="mr-1 flex shrink-0 items-center gap-2 text-base font-semibold">
          <TintedIcon name="timeline" overlayPreset="primary" size={20} />
          {t('timeline.title')}
        </h1>
        <Select value={volumeUuid} onValueChange={onVolume}>
          <SelectTrigger size="sm" data-select="volume" className="max-w-[min(11rem,100%)] shrink-0 px-2.5" aria-label={t('filters.volume')}>
            <span className="truncate"><SelectValue /></span>
          </SelectTrigger>
          <VolumeSelectContent volumes={volumes} />
        </Select>
        <Select value={timeField} onValueChange={(value) => onTimeField(value as TimeField)}>
          <SelectTrigger size="sm" data-select="time-field" className="shrink-0 px-2.5">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="modified">{t('timeline.modified')}</SelectItem>
            <SelectItem value="created">{t('timeline.created')}</SelectItem>
          </SelectContent>
        </Select>
        <Select value={granularity} onValueChange={(value) => onGranularity(value as Granularity)}>
          <SelectTrigger size="sm" data-select="granularity" className="shrink-0 px-2.5">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="day">{t('timeline.byDay')}</SelectItem>
            <SelectItem value="week">{t('timeline.byWeek')}</SelectItem>
            <SelectItem value="month">{t('timeline.byMonth')}</SelectItem>
          </SelectContent>
        </Select>
        <div
          data-slot="period-group"
          className="ui-subsection ml-auto flex max-w-full shrink-0 items-center gap-0.5 rounded-lg p-0.5 @max-[18rem]:w-full @max-[18rem]:flex-wrap"
        >
          <Button variant="ghost" size="icon-sm" className="size-7" data-action="previous-period" aria-label={t('search.pagePrevious')} onClick={() => onStep(-1)}>
            <CaretLeft weight="bold" />
          </Button>
          <input
            type="date"
            data-slot="anchor-date"
            className="ui-field h-7 min-w-0 rounded-md px-2 text-sm tabular-nums @max-[18rem]:order-first @max-[18rem]:w-full"
            value={anchor}
            onChange={(event) => onAnchor(event.target.value)}
          />
          <Button variant="ghost" size="icon-sm" className="size-7 @max-[18rem]:order-2" data-action="next-period" aria-label={t('search.pageNext')} onClick={() => onStep(1)}>
            <CaretRight weight="bold" />
          </Button>
          <Button
            variant={isToday ? 'secondary' : 'ghost'}
            size="sm"
            data-action="today"
            data-active={isToday || undefined}
            className={joinClassNames('h-7 @max-[18rem]:order-1 @max-[18rem]:flex-1', isToday ? 'font-medium' : 'font-normal text-muted-foreground')}
            onClick={onToday}
          >
            {t('timeline.today')}
          </Button>
        </div>
      </div>
      <p data-slot="range-label" className="mt-1.5 text-xs text-muted-foreground">{rangeText}</p>
    </header>
  );
}
