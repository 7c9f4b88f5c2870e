import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { i18n } from '@/i18n';
import { notifyVolumesChanged, resetBackendClientState } from '@/lib/backend';
import type { SelectedItem } from '@/lib/selected-item';
import type { FileEntry, Tag } from '@/lib/types';
import { useAppStore } from '@/stores/app-store';
import { installFakeBridge, removeBridge } from '@/test/fake-bridge';
import { InspectorPanel } from './inspector-panel';
import { tagSuggestions } from './inspector-tags';

const file = (over: Partial<FileEntry> = {}): FileEntry => ({
  id: 11, relativePath: 'Photos/cat.jpg', name: 'cat.jpg', extension: 'jpg', sizeBytes: 2048, modifiedAt: 1_700_000_000,
  isPresent: true, ...over,
});
const select = (over: Partial<FileEntry> = {}, status = 'mounted'): SelectedItem => ({
  kind: 'file', volumeUuid: 'v1', volumeName: 'Disk', volumeStatus: status, rootPath: '/media/disk',
  fullPath: `/media/disk/${over.relativePath ?? 'Photos/cat.jpg'}`, file: file(over),
});
const tag = (id: number, name: string, color: string | null = null): Tag => ({
  id, name, color, itemCount: 0, createdAt: '', updatedAt: '',
});

type Handler = (cmd: string, args: Record<string, any> | undefined) => unknown;

function setup(extra: Handler = () => undefined) {
  return installFakeBridge((cmd, args) => {
    const answer = extra(cmd, args as Record<string, any> | undefined);
    if (answer !== undefined) return answer;
    if (cmd === 'list_volumes' || cmd === 'list_tags' || cmd === 'list_entity_tags') return [];
    if (cmd === 'get_note') return null;
    return null;
  });
}

const previewSlot = () => document.querySelector('[data-slot="inspector-preview"]');

describe('InspectorPanel preview', () => {
  beforeEach(async () => {
    resetBackendClientState();
    await i18n.changeLanguage('en');
  });
  afterEach(() => {
    removeBridge();
    act(() => useAppStore.setState({ selectedItem: null }));
  });

  it.each([
    ['a picture', { extension: 'jpg' }, 'image/jpeg', 'img'],
    ['an SVG drawing', { name: 'x.svg', extension: 'svg' }, 'image/svg+xml', 'img'],
    ['a PDF', { name: 'doc.pdf', extension: 'pdf' }, 'application/pdf', 'iframe'],
    ['a PDF answered as another type', { name: 'doc.pdf', extension: 'pdf' }, 'text/html', 'unavailable'],
  ])('shows %s only the safe way', async (_name, over, mimeType, shown) => {
    const fake = setup((cmd) => (cmd === 'read_preview' ? { mimeType, dataBase64: 'QUJD', sizeBytes: 3 } : undefined));
    act(() => useAppStore.setState({ selectedItem: select(over) }));
    render(<InspectorPanel />);
    await waitFor(() => expect(fake.calls('read_preview')).toHaveLength(1));
    expect(fake.calls('read_preview')[0][1]).toEqual({ request: { path: `/media/disk/Photos/cat.jpg`, maxBytes: 10_485_760 } });
    if (shown === 'unavailable') {
      await screen.findByText('Preview unavailable for this file.');
      expect(previewSlot()!.querySelector('img, iframe, object, embed')).toBeNull();
      return;
    }
    await waitFor(() => expect(previewSlot()!.querySelector(shown)).not.toBeNull());
    const element = previewSlot()!.querySelector(shown)!;
    expect(element.getAttribute('src')).toBe(`data:${mimeType};base64,QUJD`);
    // Opaque data: origin; the engine's viewer needs its scripts and its own origin.
    if (shown === 'iframe') expect(element.getAttribute('sandbox')).toBe('allow-scripts allow-same-origin');
    expect(previewSlot()!.querySelectorAll('iframe, object, embed')).toHaveLength(shown === 'iframe' ? 1 : 0);
  });

  it.each([
    ['a 12 MB picture is not read', { sizeBytes: 12_000_000 }, 'mounted', 'Preview disabled: file larger than 10 MB.', 0],
    ['a text file has no preview card', { name: 'a.txt', extension: 'txt' }, 'mounted', null, 0],
    ['an unmounted volume has no preview card', {}, 'unmounted', null, 0],
  ])('%s', async (_name, over, status, text, reads) => {
    const fake = setup();
    act(() => useAppStore.setState({ selectedItem: select(over, status) }));
    render(<InspectorPanel />);
    await waitFor(() => expect(fake.calls('get_note')).toHaveLength(1));
    if (text) expect(screen.getByText(text)).toBeTruthy();
    else expect(previewSlot()).toBeNull();
    expect(fake.calls('read_preview')).toHaveLength(reads);
  });

  it('drops a preview that answers after the selection moved on', async () => {
    const answers: ((value: unknown) => void)[] = [];
    setup((cmd) => (cmd === 'read_preview' ? new Promise((resolve) => answers.push(resolve)) : undefined));
    act(() => useAppStore.setState({ selectedItem: select({ id: 1, relativePath: 'old.png', name: 'old.png', extension: 'png' }) }));
    render(<InspectorPanel />);
    await waitFor(() => expect(answers).toHaveLength(1));
    act(() => useAppStore.setState({ selectedItem: select({ id: 2, relativePath: 'new.png', name: 'new.png', extension: 'png' }) }));
    await waitFor(() => expect(answers).toHaveLength(2));
    await act(async () => answers[1]({ mimeType: 'image/png', dataBase64: 'TkVX', sizeBytes: 3 }));
    await act(async () => answers[0]({ mimeType: 'image/png', dataBase64: 'T0xE', sizeBytes: 3 }));
    expect(previewSlot()!.querySelector('img')!.getAttribute('src')).toBe('data:image/png;base64,TkVX');
  });

  it('keeps path and copy for an unmounted item but disables open and reveal', async () => {
    setup();
    act(() => useAppStore.setState({ selectedItem: select({}, 'unmounted') }));
    render(<InspectorPanel />);
    expect(screen.getByText('/media/disk/Photos/cat.jpg')).toBeTruthy();
    expect((document.querySelector('[data-slot="open-file"]') as HTMLButtonElement).disabled).toBe(true);
    expect((document.querySelector('[data-slot="reveal-folder"]') as HTMLButtonElement).disabled).toBe(true);
    expect((document.querySelector('[data-slot="copy-path"]') as HTMLButtonElement).disabled).toBe(false);
    expect(screen.getByText('Unmounted')).toBeTruthy();
  });

  it('follows the disk when it is unplugged and plugged back while the item stays selected', async () => {
    let status = 'mounted';
    setup((cmd) => {
      if (cmd === 'list_volumes') return [{ uuid: 'v1', name: 'Disk', rootPath: '/media/disk', mountPoint: '/media/disk', status }];
      if (cmd === 'read_preview') return { mimeType: 'image/jpeg', dataBase64: 'QUJD', sizeBytes: 3 };
      return undefined;
    });
    act(() => useAppStore.setState({ selectedItem: select() }));
    render(<InspectorPanel />);
    await waitFor(() => expect(previewSlot()).not.toBeNull());
    for (const [now, pill] of [['unmounted', 'Unmounted'], ['mounted', 'Mounted']]) {
      status = now;
      act(() => notifyVolumesChanged());
      await screen.findByText(pill);
      expect(!!previewSlot()).toBe(now === 'mounted');
    }
  });
});

describe('InspectorPanel notes and actions', () => {
  beforeEach(async () => {
    resetBackendClientState();
    await i18n.changeLanguage('en');
  });
  afterEach(() => {
    removeBridge();
    act(() => useAppStore.setState({ selectedItem: null }));
  });

  it('saves the note exactly as typed', async () => {
    const fake = setup((cmd) => (cmd === 'get_note' ? { entityType: 'file', entityId: 11, body: 'old', updatedAt: '' } : undefined));
    act(() => useAppStore.setState({ selectedItem: select() }));
    render(<InspectorPanel />);
    const field = (await screen.findByDisplayValue('old')) as HTMLTextAreaElement;
    fireEvent.change(field, { target: { value: '  new text \n' } });
    await act(async () => fireEvent.click(document.querySelector('[data-slot="save-note"]')!));
    expect(fake.calls('upsert_note')[0][1]).toEqual({ request: { entityType: 'file', entityId: 11, body: '  new text \n' } });
  });

  it('reveals the parent folder of a file and tries each open candidate in turn', async () => {
    const revealed: string[] = [];
    const fake = installFakeBridge(
      (cmd, args) => {
        if (cmd === 'open_path') {
          if ((args as any).request.path === '/media/disk/Photos/cat.jpg') throw 'Path not found: x';
          return null;
        }
        if (cmd === 'list_volumes') return [{ uuid: 'v1', name: 'Disk', rootPath: '/Volumes/Disk', mountPoint: '/run/media/disk', status: 'mounted', color: null }];
        return cmd === 'get_note' ? null : [];
      },
      { opener: { openUrl: async () => {}, openPath: async () => {}, revealItemInDir: async (path) => void revealed.push(path) } },
    );
    act(() => useAppStore.setState({ selectedItem: select() }));
    render(<InspectorPanel />);
    await screen.findByText('/run/media/disk/Photos/cat.jpg');
    await act(async () => fireEvent.click(document.querySelector('[data-slot="reveal-folder"]')!));
    expect(revealed).toEqual(['/run/media/disk/Photos']);
    await act(async () => fireEvent.click(document.querySelector('[data-slot="open-file"]')!));
    expect(fake.calls('open_path').map(([, a]) => (a as any).request.path)).toEqual(['/run/media/disk/Photos/cat.jpg']);
  });
});

describe('tagSuggestions', () => {
  const nine = Array.from({ length: 9 }, (_, i) => tag(i + 1, `tag-${String.fromCharCode(105 - i)}`));
  const withFavorites = [...nine.slice(0, 8), tag(99, 'Preferiti', '#f59e0b')];
  it.each([
    ['every tag carried', nine, nine, []],
    ['none carried: eight, by name', nine, [], nine.slice(0, 9).map((t) => t.name).sort().slice(0, 8)],
    ['favourites first', withFavorites, [], ['Preferiti', ...withFavorites.slice(0, 8).map((t) => t.name).sort().slice(0, 7)]],
    ['carried ones left out', withFavorites, [withFavorites[8]], withFavorites.slice(0, 8).map((t) => t.name).sort()],
  ])('%s', (_name, all, carried, names) => {
    expect(tagSuggestions(all, carried).map((t) => t.name)).toEqual(names);
  });
});
