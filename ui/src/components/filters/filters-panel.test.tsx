import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import '@/i18n';
import { i18n } from '@/i18n';
import { makeSearchFilters, type SearchFilters } from '@/lib/search-filters';
import { FiltersPanel, toggleItemType, toggleTagId } from './filters-panel';

const TAGS = [
  { id: 1, name: 'Client <b>A</b>', color: '#dc2626' },
  { id: 2, name: 'Review', color: null },
];

function Host({ initial, onChange, ...rest }: { initial?: Partial<SearchFilters>; onChange?: (f: SearchFilters) => void } & Partial<Parameters<typeof FiltersPanel>[0]>) {
  const [filters, setFilters] = useState(makeSearchFilters(initial));
  return (
    <FiltersPanel
      title="Filters"
      subtitle="Advanced search"
      volumes={[{ uuid: 'v1', name: 'Disk', label: 'Archive' }]}
      tags={TAGS}
      filters={filters}
      setFilters={(next) => {
        onChange?.(next);
        setFilters(next);
      }}
      onSearch={() => {}}
      onReset={() => {}}
      searchLabel="Search"
      {...rest}
    />
  );
}

describe('filter edits', () => {
  it.each<[number[], number, number[]]>([
    [[], 3, [3]],
    [[3, 1], 2, [3, 1, 2]],
    [[3, 1, 2], 1, [3, 2]],
  ])('tags %j toggling %d -> %j', (ids, id, result) => {
    expect(toggleTagId(ids, id)).toEqual(result);
  });

  it.each<[('file' | 'folder')[], 'file' | 'folder', ('file' | 'folder')[]]>([
    [['file', 'folder'], 'file', ['folder']],
    [['folder'], 'folder', ['folder']],
    [['folder'], 'file', ['folder', 'file']],
  ])('types %j toggling %s -> %j', (types, type, result) => {
    expect(toggleItemType(types, type)).toEqual(result);
  });
});

describe('FiltersPanel', () => {
  it('hands the host a whole new record for every edit', () => {
    void i18n.changeLanguage('en');
    const onChange = vi.fn();
    render(<Host onChange={onChange} />);
    fireEvent.change(document.getElementById('extensions')!, { target: { value: 'pdf' } });
    expect(onChange).toHaveBeenLastCalledWith(makeSearchFilters({ extensionsInput: 'pdf' }));
    fireEvent.click(screen.getByRole('button', { name: 'Client <b>A</b>' }));
    fireEvent.click(screen.getByRole('button', { name: 'Review' }));
    expect(onChange).toHaveBeenLastCalledWith(makeSearchFilters({ extensionsInput: 'pdf', selectedTagIds: [1, 2] }));
    fireEvent.click(screen.getByRole('checkbox'));
    expect(onChange.mock.lastCall![0].includeMissing).toBe(true);
    // Tag names are text, never markup.
    expect(document.querySelector('[data-field="tags"] b')).toBeNull();
  });

  it('disables the extension and size inputs for folders only and keeps their text', () => {
    void i18n.changeLanguage('en');
    render(<Host initial={{ extensionsInput: 'pdf', minSizeMb: '2' }} />);
    fireEvent.click(screen.getByRole('button', { name: 'File' }));
    for (const id of ['extensions', 'min-size', 'max-size']) {
      expect((document.getElementById(id) as HTMLInputElement).disabled).toBe(true);
    }
    expect((document.getElementById('extensions') as HTMLInputElement).value).toBe('pdf');
    expect((document.getElementById('min-size') as HTMLInputElement).value).toBe('2');
    // The only type left cannot be removed.
    fireEvent.click(screen.getByRole('button', { name: 'Folders' }));
    expect(screen.getByRole('button', { name: 'Folders' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('runs on Enter in the query and shows the running state without disabling the button', () => {
    void i18n.changeLanguage('en');
    const onSearch = vi.fn();
    const { rerender } = render(<Host onSearch={onSearch} />);
    fireEvent.keyDown(document.getElementById('search-query')!, { key: 'Enter' });
    expect(onSearch).toHaveBeenCalledTimes(1);
    rerender(<Host onSearch={onSearch} searching />);
    const run = screen.getByText('Searching...').closest('button')!;
    expect((run as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(run);
    expect(onSearch).toHaveBeenCalledTimes(2);
  });

  it.each([
    [{ loadingFilters: true }, 'Loading tags…'],
    [{ tags: [] }, 'No tags'],
  ])('shows the tag state %j', (props, text) => {
    void i18n.changeLanguage('en');
    render(<Host {...props} />);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it('can hide the query field', () => {
    render(<Host showQueryField={false} />);
    expect(document.getElementById('search-query')).toBeNull();
    expect(document.getElementById('folders-input')).not.toBeNull();
  });
});

describe('FiltersColumn', () => {
  it.each([
    [true, '340px', 'open'],
    [false, '0px', 'closed'],
  ])('open %s is %s wide', async (open, width, state) => {
    const { FiltersColumn } = await import('./filters-column');
    const { container } = render(
      <FiltersColumn open={open}>
        <button type="button">inside</button>
      </FiltersColumn>,
    );
    const column = container.firstChild as HTMLElement;
    expect(column.style.width).toBe(width);
    expect(column.dataset.state).toBe(state);
    expect(column.hasAttribute('inert')).toBe(!open);
    expect(column.className.includes('pointer-events-none')).toBe(!open);
  });
});
