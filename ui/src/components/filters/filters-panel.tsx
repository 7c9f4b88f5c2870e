// The advanced-search form shared by search, timeline, volume explorer and the smart-folder
// views. The host owns the SearchFilters value; every edit hands it a whole new record.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { MagnifyingGlass } from '@phosphor-icons/react';
import { Button } from '@/components/ui/button';
import { Checkbox, Input, Label, Textarea } from '@/components/ui/field';
import { Spinner } from '@/components/ui/logo';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/components/ui/select';
import { TintedIcon } from '@/components/icons/tinted-icon';
import { VolumeSelectContent } from './volume-select-content';
import { joinClassNames } from '@/lib/class-names';
import { UNCOLORED_TAG_COLOR } from '@/lib/colors';
import { WITHIN_UNITS } from '@/lib/filter-inputs';
import type { ItemType, SearchFilters } from '@/lib/search-filters';
import type { Tag, Volume } from '@/lib/types';
import { tagDisplayName } from '@/lib/velmor-tags';

export interface FiltersPanelProps {
  /** Small caption above the heading. */
  title: string;
  /** The heading. */
  subtitle: string;
  /** Sorted by name by the host. */
  volumes: Pick<Volume, 'uuid' | 'name' | 'label'>[];
  /** Sorted by name by the host. */
  tags: Pick<Tag, 'id' | 'name' | 'color'>[];
  /** Tags are still loading. */
  loadingFilters?: boolean;
  filters: SearchFilters;
  setFilters: (filters: SearchFilters) => void;
  searching?: boolean;
  onSearch: () => void;
  onReset: () => void;
  /** Text of the run button. */
  searchLabel: string;
  showQueryField?: boolean;
  className?: string;
}

const UNIT_KEYS: Record<string, string> = {
  hours: 'filters.unitHours', days: 'filters.unitDays', weeks: 'filters.unitWeeks', months: 'filters.unitMonths',
  years: 'filters.unitYears',
};

const SORT_OPTIONS = [
  ['none', 'filters.orderByNone'], ['modified', 'filters.orderByDate'], ['name', 'filters.orderByName'],
  ['size', 'filters.orderBySize'], ['path', 'filters.orderByPath'], ['volume', 'filters.orderByVolume'],
] as const;

/**
 * Two fields side by side while both fit whole (a date field as wide as its date, a choice as
 * wide as the label it shows), else one per row: the side column narrows to 260 px, and Italian
 * labels are longer.
 */
const PAIR = 'flex flex-wrap gap-2 [&>*]:min-w-fit [&>*]:flex-[1_1_8rem] [&_input]:min-w-min';

/** The tag list with one id toggled: removed when present, else appended. */
export function toggleTagId(ids: readonly number[], id: number): number[] {
  return ids.includes(id) ? ids.filter((other) => other !== id) : [...ids, id];
}

/** The item types with one toggled; the last remaining type cannot be removed. */
export function toggleItemType(types: readonly ItemType[], type: ItemType): ItemType[] {
  if (!types.includes(type)) return [...types, type];
  return types.length > 1 ? types.filter((other) => other !== type) : [...types];
}

function Field({ label, htmlFor, children, className }: { label: string; htmlFor?: string; children: ReactNode; className?: string }) {
  return (
    <div className={joinClassNames('flex min-w-0 flex-col gap-1.5', className)}>
      <Label htmlFor={htmlFor} className="text-xs font-medium text-muted-foreground">
        {label}
      </Label>
      {children}
    </div>
  );
}

function Pill({ pressed, onClick, children, disabled }: { pressed: boolean; onClick: () => void; children: ReactNode; disabled?: boolean }) {
  return (
    <button
      type="button"
      aria-pressed={pressed}
      disabled={disabled}
      onClick={onClick}
      className={joinClassNames(
        'inline-flex h-7 max-w-full items-center gap-1.5 rounded-full border px-2.5 text-xs font-medium outline-none ' +
          'focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:opacity-50',
        pressed
          ? 'border-primary/40 bg-primary/15 text-foreground'
          : 'border-border bg-[var(--surface-interactive)] text-muted-foreground hover:bg-[var(--surface-interactive-hover)]',
      )}
    >
      {children}
    </button>
  );
}

export function FiltersPanel({
  title, subtitle, volumes, tags, loadingFilters = false, filters, setFilters, searching = false, onSearch, onReset,
  searchLabel, showQueryField = true, className,
}: FiltersPanelProps) {
  const { t } = useTranslation();
  const update = <K extends keyof SearchFilters>(key: K, value: SearchFilters[K]) => setFilters({ ...filters, [key]: value });
  const filesIncluded = filters.itemTypes.includes('file');
  const selectedTags = new Set(filters.selectedTagIds);
  const selectedTypes = new Set(filters.itemTypes);

  return (
    <section data-slot="filters-panel" className={joinClassNames('@container flex h-full min-h-0 flex-col', className)}>
      <div className="min-h-0 flex-1 overflow-y-auto px-4 pt-4 pb-3">
        <div className="mb-4">
          <p className="native-section-title">{title}</p>
          <h2 className="mt-0.5 text-base font-semibold text-foreground">{subtitle}</h2>
        </div>
        {/* One column in the side column; two where a host gives the panel a wide frame. */}
        <div className="grid grid-cols-1 content-start gap-3.5 @2xl:grid-cols-2 @2xl:gap-x-6">
          {showQueryField && (
            <Field label={t('filters.query')} htmlFor="search-query">
              <div className="relative">
                <MagnifyingGlass className="pointer-events-none absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-muted-foreground" />
                <Input
                  id="search-query"
                  value={filters.query}
                  placeholder={t('filters.queryPlaceholder')}
                  className="pl-8"
                  onChange={(event) => update('query', event.target.value)}
                  onKeyDown={(event) => {
                    if (event.key === 'Enter') {
                      event.preventDefault();
                      onSearch();
                    }
                  }}
                />
              </div>
            </Field>
          )}

          <Field label={t('filters.volume')}>
            <Select value={filters.volumeUuid} onValueChange={(value) => update('volumeUuid', value)}>
              <SelectTrigger className="w-full" aria-label={t('filters.volume')} data-field="volume">
                <SelectValue />
              </SelectTrigger>
              <VolumeSelectContent volumes={volumes} />
            </Select>
          </Field>

          <Field label={t('filters.extensions')} htmlFor="extensions">
            <Input
              id="extensions"
              value={filters.extensionsInput}
              placeholder="pdf, png, mp4"
              disabled={!filesIncluded}
              onChange={(event) => update('extensionsInput', event.target.value)}
            />
          </Field>

          <Field label={t('filters.folders')} htmlFor="folders-input">
            <Textarea
              id="folders-input"
              value={filters.foldersInput}
              placeholder={t('filters.foldersPlaceholder')}
              className="min-h-20 resize-y [field-sizing:fixed]"
              onChange={(event) => update('foldersInput', event.target.value)}
            />
          </Field>

          <Field label={t('filters.itemType')}>
            <div className="flex flex-wrap gap-1.5" data-field="item-types">
              <Pill pressed={selectedTypes.has('file')} onClick={() => update('itemTypes', toggleItemType(filters.itemTypes, 'file'))}>
                <TintedIcon name="file" size={14} />
                {t('common.file')}
              </Pill>
              <Pill
                pressed={selectedTypes.has('folder')}
                onClick={() => update('itemTypes', toggleItemType(filters.itemTypes, 'folder'))}
              >
                <TintedIcon name="folder" size={14} />
                {t('common.folders')}
              </Pill>
            </div>
          </Field>

          <div className="grid grid-cols-2 gap-2">
            <Field label={t('filters.minMb')} htmlFor="min-size">
              <Input
                id="min-size"
                type="number"
                min={0}
                value={filters.minSizeMb}
                disabled={!filesIncluded}
                onChange={(event) => update('minSizeMb', event.target.value)}
              />
            </Field>
            <Field label={t('filters.maxMb')} htmlFor="max-size">
              <Input
                id="max-size"
                type="number"
                min={0}
                value={filters.maxSizeMb}
                disabled={!filesIncluded}
                onChange={(event) => update('maxSizeMb', event.target.value)}
              />
            </Field>
          </div>

          <div className={PAIR}>
            <Field label={t('filters.fromDate')} htmlFor="modified-after">
              <Input
                id="modified-after"
                type="date"
                value={filters.modifiedAfter}
                className="px-2"
                onChange={(event) => update('modifiedAfter', event.target.value)}
              />
            </Field>
            <Field label={t('filters.toDate')} htmlFor="modified-before">
              <Input
                id="modified-before"
                type="date"
                value={filters.modifiedBefore}
                className="px-2"
                onChange={(event) => update('modifiedBefore', event.target.value)}
              />
            </Field>
          </div>

          <Field label={t('filters.modifiedWithin')} htmlFor="modified-within">
            <div className="flex gap-2">
              <Input
                id="modified-within"
                type="number"
                min={1}
                value={filters.modifiedWithinAmount}
                placeholder={t('filters.modifiedWithinPlaceholder')}
                className="min-w-0 flex-1"
                onChange={(event) => update('modifiedWithinAmount', event.target.value)}
              />
              <Select value={filters.modifiedWithinUnit} onValueChange={(value) => update('modifiedWithinUnit', value)}>
                <SelectTrigger className="min-w-[110px]" aria-label={t('filters.modifiedWithinUnitPlaceholder')} data-field="within-unit">
                  <SelectValue placeholder={t('filters.modifiedWithinUnitPlaceholder')} />
                </SelectTrigger>
                <SelectContent>
                  {WITHIN_UNITS.map((unit) => (
                    <SelectItem key={unit} value={unit}>
                      {t(UNIT_KEYS[unit])}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </div>
          </Field>

          <Field label={t('filters.tags')}>
            {loadingFilters ? (
              <p className="text-xs text-muted-foreground">{t('sidebar.loadingTags')}</p>
            ) : tags.length === 0 ? (
              <p className="text-xs text-muted-foreground">{t('tags.none')}</p>
            ) : (
              <div className="flex flex-wrap gap-1.5" data-field="tags">
                {tags.map((tag) => (
                  <Pill
                    key={tag.id}
                    pressed={selectedTags.has(tag.id)}
                    onClick={() => update('selectedTagIds', toggleTagId(filters.selectedTagIds, tag.id))}
                  >
                    <span
                      aria-hidden="true"
                      className="size-2 shrink-0 rounded-full"
                      style={{ backgroundColor: (tag.color ?? '').trim() || UNCOLORED_TAG_COLOR }}
                    />
                    <span className="truncate">{tagDisplayName(tag, t)}</span>
                  </Pill>
                ))}
              </div>
            )}
          </Field>

          <div className={PAIR}>
            <Field label={t('filters.orderBy')}>
              <Select value={filters.sortBy} onValueChange={(value) => update('sortBy', value)}>
                <SelectTrigger className="w-full" aria-label={t('filters.orderBy')} data-field="sort-by">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  {SORT_OPTIONS.map(([value, key]) => (
                    <SelectItem key={value} value={value}>
                      {t(key)}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </Field>
            <Field label={t('filters.direction')}>
              <Select value={filters.sortDirection} onValueChange={(value) => update('sortDirection', value)}>
                <SelectTrigger className="w-full" aria-label={t('filters.direction')} data-field="sort-direction">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value="desc">{t('filters.desc')}</SelectItem>
                  <SelectItem value="asc">{t('filters.asc')}</SelectItem>
                </SelectContent>
              </Select>
            </Field>
          </div>

          <div className="flex items-center gap-2 pt-0.5">
            <Checkbox
              id="include-missing"
              checked={filters.includeMissing}
              onCheckedChange={(checked) => update('includeMissing', checked === true)}
            />
            <Label htmlFor="include-missing" className="text-sm font-normal">
              {t('filters.includeMissing')}
            </Label>
          </div>
        </div>
      </div>

      <div className="flex shrink-0 items-center justify-end gap-2 border-t px-4 py-3">
        <Button variant="outline" onClick={onReset} data-action="reset">
          {t('common.reset')}
        </Button>
        <Button className="min-w-[140px]" onClick={onSearch} data-action="search">
          {searching ? <Spinner size={16} /> : <MagnifyingGlass weight="bold" />}
          {searching ? t('search.running') : searchLabel}
        </Button>
      </div>
    </section>
  );
}
