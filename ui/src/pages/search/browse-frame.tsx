// The frame the browsing pages share (explorer, search, timeline): the folding filters column
// at the left and the result panel with its header, a busy pill over the results, the
// scrolling result area (the item browser's scroll container) and a footer.
import { memo, useLayoutEffect, useRef, useState, type HTMLAttributes, type ReactNode, type RefObject } from 'react';
import { FiltersColumn, FILTERS_COLUMN_WIDTH } from '@/components/filters/filters-column';
import { FiltersPanel, type FiltersPanelProps } from '@/components/filters/filters-panel';
import { Spinner } from '@/components/ui/logo';
import { joinClassNames } from '@/lib/class-names';
import { useAppStore } from '@/stores/app-store';

/**
 * The filters column gives way, down to 260 px, so the results keep room for a readable name
 * and its size (276 px) beside it; 100cqw is the frame's width.
 */
const FILTERS_WIDTH = `min(${FILTERS_COLUMN_WIDTH}px, max(260px, calc(100cqw - 16px - 276px)))`;

type StablePanelProps = FiltersPanelProps & { hidden: boolean };

function samePanelProps(a: StablePanelProps, b: StablePanelProps): boolean {
  if (a.hidden && b.hidden) return true;
  const keys = Object.keys(b) as (keyof StablePanelProps)[];
  return keys.length === Object.keys(a).length && keys.every((key) => Object.is(a[key], b[key]));
}

// The panel is drawn again only when what it shows changes, and not at all while its column is
// folded away: a search draws its page several times, and the panel's selects are hundreds of
// components. Opening the column draws it with the page's latest values.
const StablePanel = memo(function StablePanel(props: StablePanelProps) {
  const panel: FiltersPanelProps & { hidden?: boolean } = { ...props };
  delete panel.hidden;
  return <FiltersPanel {...panel} />;
}, samePanelProps);

type PanelActions = Pick<FiltersPanelProps, 'setFilters' | 'onSearch' | 'onReset'>;

/** The host's panel actions behind wrappers of one identity that call the latest ones. */
function useStableActions({ setFilters, onSearch, onReset }: PanelActions): PanelActions {
  const latest = useRef<PanelActions>({ setFilters, onSearch, onReset });
  useLayoutEffect(() => {
    latest.current = { setFilters, onSearch, onReset };
  });
  const [stable] = useState<PanelActions>(() => ({
    setFilters: (filters) => latest.current.setFilters(filters),
    onSearch: () => latest.current.onSearch(),
    onReset: () => latest.current.onReset(),
  }));
  return stable;
}

/** The result panel's header row holding a breadcrumb. */
export function BreadcrumbHeader({ children }: { children: ReactNode }) {
  return <header className="flex min-h-12 shrink-0 items-center gap-3 border-b px-4 py-2">{children}</header>;
}

export function BrowseFrame({
  page, heading, filters, header, busy, scrollRef, results, padded = false, children, footer, dialogs,
}: {
  page: string;
  /** The page's heading for assistive technology; leave out when the header shows one. */
  heading?: string;
  /** The panel's props; its query field is hidden unless asked for. */
  filters: FiltersPanelProps;
  header: ReactNode;
  /** The text of the pill shown over the results while they are being replaced, or null. */
  busy: string | null;
  scrollRef: RefObject<HTMLDivElement | null>;
  /** Attributes of the scrolling result area (its data-slot is "browse-content" unless given). */
  results?: HTMLAttributes<HTMLDivElement> & Record<`data-${string}`, string | number | undefined>;
  /** A margin around the whole frame. */
  padded?: boolean;
  children: ReactNode;
  footer: ReactNode;
  dialogs: ReactNode;
}) {
  const open = useAppStore((state) => state.filtersPanelOpen);
  const actions = useStableActions(filters);
  return (
    <section data-page={page} className={joinClassNames('flex h-full min-h-0 [container-type:inline-size]', padded && 'p-4')}>
      {heading !== undefined && <h1 className="sr-only">{heading}</h1>}
      <FiltersColumn open={open} width={FILTERS_WIDTH} className={open ? 'mr-4 transition-[width,opacity,margin]' : 'mr-0 transition-[width,opacity,margin]'}>
        <div className="native-panel h-full overflow-hidden">
          <StablePanel showQueryField={false} {...filters} {...actions} hidden={!open} />
        </div>
      </FiltersColumn>
      <div className="native-panel relative flex min-h-0 min-w-0 flex-1 flex-col overflow-hidden">
        {header}
        {busy !== null && (
          <div
            data-slot="busy-pill"
            className="native-glass pointer-events-none absolute top-16 left-1/2 z-10 flex -translate-x-1/2 items-center gap-2 rounded-full px-3 py-1 text-xs"
          >
            <Spinner size={14} />
            {busy}
          </div>
        )}
        <div ref={scrollRef} data-slot="browse-content" {...results} className="min-h-0 flex-1 overflow-auto">
          {children}
        </div>
        {footer}
      </div>
      {dialogs}
    </section>
  );
}
