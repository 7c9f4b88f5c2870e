// The list view's header row over the item browser's rows, on the same column tracks: the
// sortable columns show an arrow on the current key. Shared by the explorer and the search page.
import { ArrowDown, ArrowUp } from '@phosphor-icons/react';
import { LIST_COLUMNS } from '@/components/items/catalog-item-browser';
import { joinClassNames } from '@/lib/class-names';
import type { ColumnKey, ColumnSort } from '@/lib/item-sort';

export interface HeaderColumn {
  key: ColumnKey | 'path';
  label: string;
  /** Classes of the cell (alignment, the breakpoint from which it shows). */
  className?: string;
  sortable: boolean;
}

export function ColumnHeader({
  variant, columns, sort, onSort,
}: {
  variant: 'search' | 'volume';
  columns: HeaderColumn[];
  sort: ColumnSort;
  onSort(key: ColumnKey): void;
}) {
  return (
    <div
      role="row"
      data-slot="column-header"
      className={joinClassNames(
        LIST_COLUMNS[variant],
        'sticky top-0 z-[1] items-center gap-3 border-b border-l-2 border-l-transparent bg-card/95 px-4 py-2 backdrop-blur-sm',
      )}
    >
      {columns.map((column) => {
        const current = column.sortable && sort.key === column.key;
        const Arrow = sort.direction === 'asc' ? ArrowUp : ArrowDown;
        const content = (
          <>
            {column.label}
            {current && <Arrow className="size-3" weight="bold" aria-hidden="true" />}
          </>
        );
        const cell = joinClassNames(
          'flex items-center gap-1 text-xs font-semibold tracking-wide text-muted-foreground uppercase',
          column.className,
        );
        if (!column.sortable) {
          return <span key={column.key} role="columnheader" className={cell}>{content}</span>;
        }
        return (
          <button
            key={column.key}
            type="button"
            role="columnheader"
            data-column={column.key}
            aria-sort={current ? (sort.direction === 'asc' ? 'ascending' : 'descending') : undefined}
            onClick={() => onSort(column.key as ColumnKey)}
            className={joinClassNames(cell, 'cursor-pointer outline-none hover:text-foreground focus-visible:text-foreground', current && 'text-foreground')}
          >
            {content}
          </button>
        );
      })}
    </div>
  );
}
