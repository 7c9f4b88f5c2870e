import { describe, expect, it, vi, beforeEach, afterEach } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { useRef, type ReactNode } from 'react';
import '@/i18n';
import { useAppStore } from '@/stores/app-store';
import { installFakeBridge, removeBridge } from '@/test/fake-bridge';
import { addToFavorites } from '@/lib/velmor-tags';
import { EVENT_TAGS_CHANGED } from '@/lib/backend';
import type { Volume } from '@/lib/types';
import { DEFAULT_ROW_ESTIMATE_PX as ROW } from '@/lib/list-window';
import { CatalogItemBrowser, type BrowserItem } from './catalog-item-browser';
import { GridCard } from './grid-card';
import { VolumeTile } from './volume-tile';
import { DeleteFileConfirmDialog } from './delete-file-confirm-dialog';

function files(count: number): BrowserItem<number>[] {
  return Array.from({ length: count }, (_, i) => ({
    key: `file-${i}`, kind: 'file' as const, name: `file-${i}.txt`, sizeBytes: i, modifiedAt: 1_700_000_000, data: i,
  }));
}

function Host({ items, withContainer = true, height = 600 }: { items: BrowserItem<number>[]; withContainer?: boolean; height?: number }) {
  const ref = useRef<HTMLDivElement>(null);
  return (
    <div
      ref={(element) => {
        ref.current = element;
        if (element) Object.defineProperty(element, 'clientHeight', { configurable: true, value: height });
      }}
      data-testid="scroller"
      style={{ height, overflow: 'auto' }}
    >
      <CatalogItemBrowser
        items={items}
        viewMode="list"
        listVariant="volume"
        listScrollContainerRef={withContainer ? ref : undefined}
        isSelected={() => false}
        onSelect={() => {}}
      />
    </div>
  );
}

const rows = () => document.querySelectorAll('[data-slot="item-row"]');
const spacers = () => [...document.querySelectorAll<HTMLElement>('[data-slot="list-spacer"]')].map((s) => parseInt(s.style.height, 10));

describe('CatalogItemBrowser list virtualisation', () => {
  beforeEach(() => {
    vi.stubGlobal('requestAnimationFrame', (fn: FrameRequestCallback) => {
      fn(0);
      return 1;
    });
  });
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    [179, true, 179],
    [180, false, 180],
    [180, true, 24],
    [3000, true, 24],
  ])('%i items (container %s) draw %i rows at the top', (count, container, drawn) => {
    render(<Host items={files(count)} withContainer={container} />);
    expect(rows()).toHaveLength(drawn);
  });

  it('keeps the DOM to the band while scrolling and the spacers to the whole length', () => {
    render(<Host items={files(3000)} />);
    const scroller = screen.getByTestId('scroller');
    act(() => {
      scroller.scrollTop = ROW * 1000;
      fireEvent.scroll(scroller);
    });
    expect(rows()).toHaveLength(34);
    expect(rows()[0].textContent).toContain('file-990.txt');
    const [top, bottom] = spacers();
    expect(top).toBe(990 * ROW);
    expect(top + 34 * ROW + bottom).toBe(3000 * ROW);
    // Banded rows are exactly as high as the spacers count them.
    expect([...rows()].every((row) => (row as HTMLElement).style.height === `${ROW}px`)).toBe(true);
  });
});

describe('CatalogItemBrowser rows and cards', () => {
  it('selects on click and Enter, opens on double click, hands items to wrapItem', () => {
    const onSelect = vi.fn();
    const onOpen = vi.fn();
    const items = files(3);
    render(
      <CatalogItemBrowser
        items={items}
        viewMode="grid"
        isSelected={(item) => item.data === 1}
        onSelect={onSelect}
        onOpen={onOpen}
        wrapItem={(element, item, index) => <div data-wrapped={`${item.key}:${index}`}>{element as ReactNode}</div>}
      />,
    );
    const cards = document.querySelectorAll<HTMLElement>('[data-slot="grid-card"]');
    fireEvent.click(cards[0]);
    fireEvent.keyDown(cards[2], { key: 'Enter' });
    fireEvent.doubleClick(cards[1]);
    expect(onSelect.mock.calls.map(([item]) => item.data)).toEqual([0, 2]);
    expect(onOpen.mock.calls.map(([item]) => item.data)).toEqual([1]);
    expect(cards[1].dataset.selected).toBe('true');
    expect([...document.querySelectorAll('[data-wrapped]')].map((e) => e.getAttribute('data-wrapped'))).toEqual([
      'file-0:0', 'file-1:1', 'file-2:2',
    ]);
  });

  it('shows sizes, folder labels and dates in rows, and hides grid sizes by preference', () => {
    const items: BrowserItem<null>[] = [
      { key: 'f', kind: 'folder', name: 'Docs', typeLabel: 'Folder', data: null },
      { key: 'a', kind: 'file', name: 'a.bin', data: null },
      { key: 'b', kind: 'file', name: 'b.bin', sizeBytes: 2048, modifiedAt: 'garbage', data: null },
    ];
    const { rerender } = render(
      <CatalogItemBrowser items={items} viewMode="list" listVariant="volume" isSelected={() => false} onSelect={() => {}} />,
    );
    const cells = (slot: string) => [...document.querySelectorAll(`[data-slot="${slot}"]`)].map((e) => e.textContent);
    expect(cells('item-size')).toEqual(['Folder', '0 B', '2.0 KB']);
    expect(cells('item-date')).toEqual(['', '—', 'garbage']);
    act(() => useAppStore.setState({ hideGridSize: true }));
    rerender(<CatalogItemBrowser items={items} viewMode="grid" isSelected={() => false} onSelect={() => {}} />);
    expect(cells('grid-card-size')).toEqual([]);
    act(() => useAppStore.setState({ hideGridSize: false }));
    rerender(<CatalogItemBrowser items={items} viewMode="grid" isSelected={() => false} onSelect={() => {}} />);
    // A folder without a size has no size line; a file without one shows 0 B.
    expect(cells('grid-card-size')).toEqual(['0 B', '2.0 KB']);
  });
});

describe('GridCard and VolumeTile badges', () => {
  it.each([
    ['archive.tar.gz', null, 'gz', 'archive.tar', undefined],
    ['.bashrc', '#0f766e', 'bashrc', '.bashrc', 'rgb(255, 255, 255)'],
    ['README', '#eab308', null, 'README', undefined],
    ['photo.jpg', '#eab308', 'jpg', 'photo', 'rgb(0, 0, 0)'],
  ])('%s with colour %s', (name, color, badge, title, textColor) => {
    render(<GridCard item={{ key: 'k', kind: 'file', name, volumeColor: color, data: null }} />);
    const badgeElement = document.querySelector<HTMLElement>('[data-slot="extension-badge"]');
    expect(badgeElement?.textContent ?? null).toBe(badge);
    expect(document.querySelector('[data-slot="grid-card-title"]')?.textContent).toBe(title);
    if (textColor) expect(badgeElement!.style.color).toBe(textColor);
  });

  const volume = (over: Partial<Volume>): Volume => ({
    id: 1, uuid: 'u', name: 'Archive', label: null, filesystem: 'ext4', mountPoint: '/m', rootPath: '/m',
    status: 'mounted', color: null, storageType: 'ssd', note: null, deviceTotalSpace: 0, fileCount: 0, folderCount: 0,
    totalSize: 1536, lastScannedAt: null, createdAt: '', updatedAt: '', indexStoreSize: true, indexStoreModified: true,
    indexStoreCreated: true, ...over,
  });

  it.each([
    [{}, null, undefined],
    [{ label: 'Work', color: '#eab308' }, 'Work', 'rgb(0, 0, 0)'],
    [{ label: 'Work', color: '#0f766e' }, 'Work', 'rgb(255, 255, 255)'],
  ])('volume tile %j', (over, badge, textColor) => {
    render(<VolumeTile volume={volume(over)} />);
    const element = document.querySelector<HTMLElement>('[data-slot="label-badge"]');
    expect(element?.textContent ?? null).toBe(badge);
    if (textColor) expect(element!.style.color).toBe(textColor);
    expect(screen.getByText('1.5 KB')).toBeTruthy();
    expect(document.querySelector('[data-slot="mounted-dot"]')).not.toBeNull();
  });
});

describe('DeleteFileConfirmDialog', () => {
  function Dialog({ onConfirm, deleting = false, onOpenChange }: { onConfirm(): Promise<unknown>; deleting?: boolean; onOpenChange(open: boolean): void }) {
    return <DeleteFileConfirmDialog open onOpenChange={onOpenChange} fileName="report.pdf" onConfirm={onConfirm} deleting={deleting} />;
  }

  it.each([
    ['succeeds', () => Promise.resolve(), [false]],
    ['fails', () => Promise.reject('File does not belong to the given volume'), []],
  ])('closes only when the action %s', async (_name, onConfirm, closes) => {
    const onOpenChange = vi.fn();
    render(<Dialog onConfirm={onConfirm} onOpenChange={onOpenChange} />);
    expect(screen.getByText('report.pdf')).toBeTruthy();
    await act(async () => {
      fireEvent.click(document.querySelector('[data-slot="delete-file-confirm"]')!);
    });
    expect(onOpenChange.mock.calls.map(([open]) => open)).toEqual(closes);
  });

  it('disables both buttons while deleting', () => {
    render(<Dialog onConfirm={() => Promise.resolve()} onOpenChange={() => {}} deleting />);
    const buttons = [...document.querySelectorAll<HTMLButtonElement>('[data-slot="alert-dialog-footer"] button')];
    expect(buttons.map((b) => b.disabled)).toEqual([true, true]);
    expect(buttons[1].textContent).toMatch(/\.\.\.$/);
  });
});

describe('addToFavorites', () => {
  afterEach(removeBridge);

  it('ensures the tag, links it, then tells the views', async () => {
    const order: string[] = [];
    const fake = installFakeBridge((cmd) => {
      order.push(cmd);
      return cmd === 'ensure_favorites_tag' ? { id: 7, name: 'Preferiti', color: '#f59e0b' } : null;
    });
    const seen = vi.fn(() => order.push('event'));
    window.addEventListener(EVENT_TAGS_CHANGED, seen);
    const tag = await addToFavorites('folder', 42);
    window.removeEventListener(EVENT_TAGS_CHANGED, seen);
    expect(tag.id).toBe(7);
    expect(order).toEqual(['ensure_favorites_tag', 'assign_tag_to_entity', 'event']);
    expect(fake.calls('assign_tag_to_entity')[0][1]).toEqual({ request: { tagId: 7, entityType: 'folder', entityId: 42 } });
  });

  it('passes a failure through unchanged and tells nobody', async () => {
    installFakeBridge((cmd) => {
      if (cmd === 'assign_tag_to_entity') throw 'Entity file:9 not found';
      return { id: 7, name: 'Preferiti', color: null };
    });
    const seen = vi.fn();
    window.addEventListener(EVENT_TAGS_CHANGED, seen);
    await expect(addToFavorites('file', 9)).rejects.toBe('Entity file:9 not found');
    window.removeEventListener(EVENT_TAGS_CHANGED, seen);
    expect(seen).not.toHaveBeenCalled();
  });
});
