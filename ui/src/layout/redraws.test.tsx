// What a new address or a search draws again: of the sidebar's entries only those whose active
// mark changes, the filters panel only while its column is open.
import { act, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '@/app/app-root';
import type { SearchItem, Volume } from '@/lib/types';
import { useAppStore } from '@/stores/app-store';
import { installFakeBridge, removeBridge } from '@/test/fake-bridge';
import { ThemeProvider } from '@/theme/theme';

const drawn = vi.hoisted(() => ({ entries: 0, panels: 0, which: [] as string[] }));

vi.mock('@/sidebar/sidebar-entry', async (load) => {
  const actual = await load<typeof import('@/sidebar/sidebar-entry')>();
  return {
    ...actual,
    SidebarEntryButton: (props: Parameters<typeof actual.SidebarEntryButton>[0]) => {
      drawn.entries += 1;
      drawn.which.push(props.entryId === undefined ? props.kind : `${props.kind}:${props.entryId}`);
      return actual.SidebarEntryButton(props);
    },
  };
});

vi.mock('@/components/filters/filters-panel', async (load) => {
  const actual = await load<typeof import('@/components/filters/filters-panel')>();
  return {
    ...actual,
    FiltersPanel: (props: Parameters<typeof actual.FiltersPanel>[0]) => {
      drawn.panels += 1;
      return <actual.FiltersPanel {...props} />;
    },
  };
});

const HIT: SearchItem = {
  id: 7, itemType: 'file', volumeUuid: 'v1', volumeName: 'Archive', volumeLabel: null, volumeStatus: 'mounted',
  volumeRootPath: '/media/me/Archive', relativePath: 'Photos/beach.jpg', folderRelativePath: 'Photos', name: 'beach.jpg',
  extension: 'jpg', sizeBytes: 1000, createdAt: null, modifiedAt: 1717236000, isPresent: true,
};
const VOLUME: Volume = {
  id: 1, uuid: 'v1', name: 'Archive', label: null, filesystem: 'ext4', mountPoint: '/media/me/Archive', rootPath: '/media/me/Archive',
  status: 'mounted', color: null, storageType: null, note: null, deviceTotalSpace: 0, fileCount: 1, folderCount: 1, totalSize: 1000,
  lastScannedAt: null, createdAt: '2024-06-01T10:00:00Z', updatedAt: '2024-06-01T10:00:00Z', indexStoreSize: true,
  indexStoreModified: true, indexStoreCreated: true,
};

function answer(cmd: string) {
  if (cmd === 'search_files') return [HIT];
  if (cmd === 'count_search_files') return 1;
  if (cmd === 'ensure_favorites_tag') return { id: 1, name: 'Preferiti', color: null };
  if (cmd === 'list_volumes') return [VOLUME];
  if (cmd === 'list_folder_contents') {
    return { folders: [], files: [], hasMoreFolders: false, hasMoreFiles: false, totalFolders: 0, totalFiles: 0 };
  }
  return cmd.startsWith('list_') ? [] : null;
}

beforeAll(() => import('@/pages/search'), 60_000);

beforeEach(() => {
  window.matchMedia = vi.fn().mockReturnValue({ matches: false, addEventListener() {}, removeEventListener() {} });
  useAppStore.setState({ language: 'en', filtersPanelOpen: false, viewMode: 'list' });
  installFakeBridge(answer);
  // jsdom draws nothing, so it has no scrolling either.
  if (!Element.prototype.scrollTo) Element.prototype.scrollTo = () => {};
});

afterEach(() => removeBridge());

async function openApp(hash: string) {
  window.location.hash = hash;
  render(
    <ThemeProvider>
      <AppRoot />
    </ThemeProvider>,
  );
  await waitFor(() => expect(document.querySelector('[data-sidebar-entry="volume"]')).not.toBeNull());
}

async function openSearch(hash: string) {
  await openApp(hash);
  await screen.findByText('beach.jpg');
}

/** Waits until the sidebar's entries have not been drawn for a while: the sidebar's lists have all arrived. */
async function settled() {
  let seen = -1;
  while (seen !== drawn.entries) {
    seen = drawn.entries;
    await act(() => new Promise((resolve) => setTimeout(resolve, 100)));
  }
}

/** The entries marked active, as kind or kind:id. */
function activeEntries(): string[] {
  return [...document.querySelectorAll('[data-sidebar-entry][data-active="true"]')].map((entry) => {
    const id = entry.getAttribute('data-entry-id');
    return id === null ? entry.getAttribute('data-sidebar-entry')! : `${entry.getAttribute('data-sidebar-entry')}:${id}`;
  });
}

const go = (hash: string) => act(() => {
  window.location.hash = hash;
});

/** Goes to a search for "jpg" (and whatever else `more` adds) and waits for its hit. */
async function searchJpg(more = '') {
  await go(`#/search?q=jpg${more}`);
  await waitFor(() => expect((document.getElementById('catalog-search-input') as HTMLInputElement).value).toBe('jpg'));
  await screen.findByText('beach.jpg');
}

describe('redraws', () => {
  it('leaves the sidebar entries alone when only the search text changes, not when the active entry does', async () => {
    await openSearch('#/search?q=beach');
    const before = drawn.entries;
    await searchJpg();
    expect(drawn.entries).toBe(before);

    await go('#/volume/v1');
    await waitFor(() => expect(document.querySelector('[data-sidebar-entry="volume"][data-active="true"]')).not.toBeNull());
    expect(drawn.entries).toBeGreaterThan(before);
  });

  // `active` names the entry marked after the move (kind, or kind:id), `redrawn` every entry drawn.
  it.each([
    { from: '#/volume/v1', to: '#/settings', active: 'settings', redrawn: ['settings', 'volume:v1'] },
    { from: '#/search?q=beach', to: '#/settings', active: 'settings', redrawn: ['settings'] },
    { from: '#/settings', to: '#/timeline', active: 'timeline', redrawn: ['settings', 'timeline'] },
    { from: '#/search?sg=images', to: '#/', active: 'home', redrawn: ['home', 'smart-group:images'] },
  ])('going from $from to $to draws again only the entries whose mark changes', async ({ from, to, active, redrawn }) => {
    await openApp(from);
    await settled();
    drawn.which = [];
    await go(to);
    await waitFor(() => expect(activeEntries()).toEqual([active]));
    expect([...new Set(drawn.which)].sort()).toEqual(redrawn);
  });

  it('draws the filters panel only while its column is open, with the latest values when it opens', async () => {
    await openSearch('#/search?q=beach');
    const folded = drawn.panels;
    await searchJpg('&ext=png');
    expect(drawn.panels).toBe(folded);

    act(() => useAppStore.setState({ filtersPanelOpen: true }));
    await waitFor(() => expect(drawn.panels).toBeGreaterThan(folded));
    expect(document.querySelector<HTMLInputElement>('[data-slot="filters-panel"] #extensions')?.value).toBe('png');
  });
});
