// The list view's header row over the item browser's rows, on the columns the browser chose for
// its width: the sortable columns show an arrow on the key the rows are sorted by, and only
// then. Shared by the explorer, the search page and the timeline.
import { ArrowDown, ArrowUp } from '@phosphor-icons/react';
import type { ListColumn, ListLayout } from '@/components/items/catalog-item-browser';
import { joinClassNames } from '@/lib/class-names';
import type { ColumnKey, ColumnSort } from '@/lib/item-sort';

export interface HeaderColumn {
  column: ListColumn;
  label: string;
  /** The sort key of a sortable column. */
  sortKey?: ColumnKey;
  /** The cell's data-column when it is not its sort key. */
  id?: string;
}

const RIGHT_ALIGNED: ReadonlySet<ListColumn> = new Set(['size', 'date']);

export function ColumnHeader({
  layout, columns, sort, onSort,
}: {
  layout: ListLayout;
  columns: HeaderColumn[];
  /** The rows' order, or null when they are in an order no column shows. */
  sort: ColumnSort | null;
  onSort?(key: ColumnKey): void;
}) {
  const byColumn = new Map(columns.map((column) => [column.column, column]));
  return (
    <div
      role="row"
      data-slot="column-header"
      className="sticky top-0 z-[1] grid items-center gap-3 border-b border-l-2 border-l-transparent bg-card/95 px-4 py-2 backdrop-blur-sm"
      style={{ gridTemplateColumns: layout.template }}
    >
      {layout.columns.map((key) => {
        const column = byColumn.get(key);
        if (!column) return <span key={key} role="columnheader" />;
        const current = column.sortKey !== undefined && sort?.key === column.sortKey;
        const Arrow = sort?.direction === 'asc' ? ArrowUp : ArrowDown;
        const content = (
          <>
            <span className="truncate">{column.label}</span>
            {current && <Arrow className="size-3 shrink-0" weight="bold" aria-hidden="true" />}
          </>
        );
        const cell = joinClassNames(
          'flex min-w-0 items-center gap-1 text-xs font-semibold tracking-wide text-muted-foreground uppercase',
          RIGHT_ALIGNED.has(key) && 'justify-end',
        );
        const sortKey = column.sortKey;
        if (sortKey === undefined || !onSort) {
          return <span key={key} role="columnheader" data-column={column.id} className={cell}>{content}</span>;
        }
        return (
          <button
            key={key}
            type="button"
            role="columnheader"
            data-column={column.id ?? sortKey}
            aria-sort={current ? (sort?.direction === 'asc' ? 'ascending' : 'descending') : undefined}
            onClick={() => onSort(sortKey)}
            className={joinClassNames(cell, 'cursor-pointer outline-none hover:text-foreground focus-visible:text-foreground', current && 'text-foreground')}
          >
            {content}
          </button>
        );
      })}
    </div>
  );
}
