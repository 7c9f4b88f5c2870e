import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { applyLanguage } from '@/i18n';
import { resetBackendClientState } from '@/lib/backend';
import type { DiskMapSummary, Volume } from '@/lib/types';
import { installFakeBridge, removeBridge, type CommandHandler } from '@/test/fake-bridge';
import { useAppStore } from '@/stores/app-store';
import DiskMapPage from './disk-map';

const HOSTILE = '<img src=x onerror=alert(1)>';

const volume = (uuid: string, name: string, status: string, color: string | null = null) =>
  ({ uuid, name, label: null, status, color, storageType: null, rootPath: `/media/${name}`, mountPoint: `/media/${name}` }) as Volume;

const VOLUMES = [volume('u-b', 'Beta', 'unmounted'), volume('u-a', 'Alpha', 'mounted', '#123456')];

function summary(part: Partial<DiskMapSummary>): DiskMapSummary {
  return { volumeUuid: null, scopePath: '.', totalSize: 0, totalFiles: 0, volumes: [], folders: [], extensions: [], largestFiles: [], ...part };
}

const ALL = summary({
  totalSize: 3000, totalFiles: 6,
  volumes: [
    { volumeUuid: 'u-a', volumeName: 'Alpha', volumeLabel: 'Work', sizeBytes: 2000, fileCount: 4 },
    { volumeUuid: 'u-b', volumeName: 'Beta', volumeLabel: null, sizeBytes: 1000, fileCount: 2 },
  ],
});

function folderSummary(uuid: string, scope: string): DiskMapSummary {
  const prefix = scope === '.' ? '' : `${scope}/`;
  return summary({
    volumeUuid: uuid, scopePath: scope, totalSize: 1000, totalFiles: 3,
    folders: [
      { name: HOSTILE, path: `${prefix}${HOSTILE}`, sizeBytes: 600, fileCount: 2 },
      { name: 'Docs', path: `${prefix}Docs`, sizeBytes: 300, fileCount: 1 },
    ],
  });
}

function handler(overrides: Record<string, CommandHandler> = {}): CommandHandler {
  return (cmd, args) => {
    if (overrides[cmd]) return overrides[cmd](cmd, args);
    const request = (args?.request ?? {}) as { volumeUuid?: string; scopePath: string };
    switch (cmd) {
      case 'list_volumes': return VOLUMES;
      case 'get_disk_map_summary': return request.volumeUuid ? folderSummary(request.volumeUuid, request.scopePath) : ALL;
      case 'list_folder_contents':
        return {
          folders: [], hasMoreFolders: false, hasMoreFiles: false, totalFolders: 0, totalFiles: 2,
          files: [
            { id: 1, relativePath: 'small.txt', name: 'small.txt', extension: 'txt', sizeBytes: 10, modifiedAt: null, isPresent: true },
            { id: 2, relativePath: 'big.iso', name: 'big.iso', extension: 'iso', sizeBytes: 90, modifiedAt: null, isPresent: true },
          ],
        };
      default: throw `no answer for ${cmd}`;
    }
  };
}

const rows = (kind: string) => [...document.querySelectorAll(`[data-row="${kind}"] .truncate`)].map((node) => node.textContent);

function renderPage() {
  return render(<MemoryRouter><DiskMapPage /></MemoryRouter>);
}

beforeEach(() => {
  useAppStore.setState({ language: 'en' });
  resetBackendClientState();
  applyLanguage('en');
});

afterEach(() => removeBridge());

describe('disk map page', () => {
  it('asks for the summary of all volumes, then of a volume and its files when drilled into', async () => {
    const { calls } = installFakeBridge(handler());
    renderPage();
    await waitFor(() => expect(rows('bucket')).toEqual(['Alpha [Work]', 'Beta']));
    expect(calls('get_disk_map_summary')).toEqual([
      ['get_disk_map_summary', { request: { scopePath: '.', includeMissing: false, foldersLimit: 220, extensionsLimit: 0, filesLimit: 0 } }],
    ]);
    expect(calls('list_folder_contents')).toEqual([]);
    expect(document.querySelector('[data-files]')!.textContent).toBe('6');

    fireEvent.click(document.querySelector('[data-row="bucket"][data-key="u-a"]')!);
    await waitFor(() => expect(rows('bucket')).toEqual([HOSTILE, 'Docs']));
    expect(rows('file')).toEqual(['big.iso', 'small.txt']);
    expect(calls('get_disk_map_summary')[1]).toEqual(['get_disk_map_summary', {
      request: { volumeUuid: 'u-a', scopePath: '.', includeMissing: false, foldersLimit: 220, extensionsLimit: 0, filesLimit: 0 },
    }]);
    expect(calls('list_folder_contents')).toEqual([['list_folder_contents', {
      volumeUuid: 'u-a', folderRelativePath: '.', includeMissing: false, includeFiles: true, includeFolders: false, limit: 1200, offset: 0,
    }]]);
    // The only pictures are the grey icons; no catalog text became an element.
    expect(document.querySelectorAll('[data-page="disk-map"] img:not([src^="/icons/"])')).toHaveLength(0);

    fireEvent.click(document.querySelector('[data-row="bucket"][data-key="Docs"]')!);
    await waitFor(() => expect(calls('list_folder_contents')).toHaveLength(2));
    expect(calls('get_disk_map_summary')[2][1]).toMatchObject({ request: { volumeUuid: 'u-a', scopePath: 'Docs' } });
    expect(calls('list_folder_contents')[1][1]).toMatchObject({ folderRelativePath: 'Docs' });
    await waitFor(() => expect(document.querySelectorAll('nav[aria-label="Breadcrumb"] button')).toHaveLength(3));

    fireEvent.click(document.querySelector('[data-crumb="all"]')!);
    await waitFor(() => expect(rows('bucket')).toEqual(['Alpha [Work]', 'Beta']));
    expect(calls('get_disk_map_summary')[3][1]).toEqual({
      request: { scopePath: '.', includeMissing: false, foldersLimit: 220, extensionsLimit: 0, filesLimit: 0 },
    });
  });

  it('keeps the newest answer when an older one arrives late', async () => {
    let releaseFirst: (value: DiskMapSummary) => void = () => {};
    let first = true;
    installFakeBridge(handler({
      get_disk_map_summary: (_, args) => {
        const request = args!.request as { volumeUuid?: string; scopePath: string };
        if (request.volumeUuid && first) {
          first = false;
          return new Promise<DiskMapSummary>((resolve) => (releaseFirst = resolve));
        }
        return request.volumeUuid ? folderSummary(request.volumeUuid, request.scopePath) : ALL;
      },
    }));
    renderPage();
    await waitFor(() => expect(rows('bucket')).toHaveLength(2));
    fireEvent.click(document.querySelector('[data-row="bucket"][data-key="u-a"]')!);
    fireEvent.click(document.querySelector('[data-crumb="all"]')!);
    await waitFor(() => expect(document.querySelector('[data-slot="disk-map-badge"]')).toBeNull());
    releaseFirst(folderSummary('u-a', '.'));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(rows('bucket')).toEqual(['Alpha [Work]', 'Beta']);
  });

  it.each<[string, unknown, string]>([
    ['a core failure shows the fallback', 'database is locked', 'Search failed'],
    ['an interface error shows its own message', new Error('bridge gone'), 'bridge gone'],
  ])('%s and an empty table', async (_, failure, shown) => {
    installFakeBridge(handler({ get_disk_map_summary: () => Promise.reject(failure) }));
    const error = vi.spyOn(toast, 'error');
    renderPage();
    await waitFor(() => expect(error).toHaveBeenCalledWith(shown));
    expect(await screen.findByText('No results')).toBeTruthy();
    expect(document.querySelector('[data-total]')!.textContent).toBe('0 B');
  });

  it.each<[string, string, string[], string[]]>([
    ['mounted', 'u-a', ['open', 'reveal', 'copy', 'tag', 'favorite', 'delete'], ['reveal', 'copy', 'tag', 'favorite', 'delete']],
    ['unmounted', 'u-b', ['open', 'reveal', 'copy', 'tag', 'favorite'], ['copy', 'tag', 'favorite']],
  ])('offers deletion in the row menus of a %s volume only', async (_, uuid, folderMenu, fileMenu) => {
    installFakeBridge(handler());
    renderPage();
    await waitFor(() => expect(rows('bucket')).toHaveLength(2));
    fireEvent.click(document.querySelector(`[data-row="bucket"][data-key="${uuid}"]`)!);
    await waitFor(() => expect(rows('file')).toHaveLength(2));
    const menuOf = async (row: Element) => {
      fireEvent.contextMenu(row);
      await waitFor(() => expect(document.querySelector('[data-slot="context-menu-content"]')).not.toBeNull());
      const entries = [...document.querySelectorAll('[data-slot="context-menu-content"] [data-menu]')].map((item) => item.getAttribute('data-menu'));
      fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
      await waitFor(() => expect(document.querySelector('[data-slot="context-menu-content"]')).toBeNull());
      return entries;
    };
    expect(await menuOf(document.querySelector('[data-row="bucket"][data-key="Docs"]')!)).toEqual(folderMenu);
    expect(await menuOf(document.querySelector('[data-row="file"]')!)).toEqual(fileMenu);
  });

  it('adds a folder to the favourites, opens the tag dialog and deletes after confirming', async () => {
    const { calls } = installFakeBridge(handler({
      get_folder_id: () => 41,
      ensure_favorites_tag: () => ({ id: 9, name: 'Preferiti', color: '#f59e0b', itemCount: 0, createdAt: '', updatedAt: '' }),
      assign_tag_to_entity: () => null,
      list_tags: () => [],
      delete_folder: () => null,
    }));
    const success = vi.spyOn(toast, 'success');
    vi.useFakeTimers({ toFake: ['Date'] });
    onTestFinished(() => void vi.useRealTimers());
    renderPage();
    await waitFor(() => expect(rows('bucket')).toHaveLength(2));
    fireEvent.click(document.querySelector('[data-row="bucket"][data-key="u-a"]')!);
    await waitFor(() => expect(rows('bucket')).toEqual([HOSTILE, 'Docs']));
    const choose = async (entry: string) => {
      fireEvent.contextMenu(document.querySelector('[data-row="bucket"][data-key="Docs"]')!);
      const item = await waitFor(() => {
        const found = document.querySelector(`[data-slot="context-menu-content"] [data-menu="${entry}"]`);
        if (!found) throw new Error('not yet');
        return found;
      });
      vi.setSystemTime(new Date(Date.now() + 300)); // past the right-click guard
      fireEvent.click(item);
    };
    await choose('favorite');
    await waitFor(() => expect(success).toHaveBeenCalledWith('Docs added to Favorites'));
    expect(calls('get_folder_id')).toEqual([['get_folder_id', { volumeUuid: 'u-a', folderRelativePath: 'Docs' }]]);
    expect(calls('assign_tag_to_entity')).toEqual([
      ['assign_tag_to_entity', { request: { tagId: 9, entityType: 'folder', entityId: 41 } }],
    ]);

    await choose('tag');
    expect(await screen.findByRole('dialog')).toBeTruthy();
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    const summaries = calls('get_disk_map_summary').length;
    await choose('delete');
    const confirm = await screen.findByRole('alertdialog');
    expect(confirm.textContent).toContain('Delete this folder?');
    fireEvent.click(confirm.querySelector('[data-action="confirm-delete"]')!);
    await waitFor(() => expect(success).toHaveBeenCalledWith('Folder deleted'));
    expect(calls('delete_folder')).toEqual([['delete_folder', { volumeUuid: 'u-a', folderRelativePath: 'Docs' }]]);
    await waitFor(() => expect(calls('get_disk_map_summary')).toHaveLength(summaries + 1));
  });

  it('shows only the notice outside the desktop shell', () => {
    renderPage();
    expect(screen.getByText('Desktop runtime required.')).toBeTruthy();
  });
});
