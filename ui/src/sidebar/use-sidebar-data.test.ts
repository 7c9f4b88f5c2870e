import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { notifyTagsChanged, notifyVolumesChanged, resetBackendClientState } from '@/lib/backend';
import { installFakeBridge, removeBridge } from '@/test/fake-bridge';
import { moveInOrder, useSidebarData } from './use-sidebar-data';

const volume = (uuid: string, name: string) => ({ uuid, name, mountPoint: `/m/${uuid}`, status: 'mounted' });
const tag = (id: number, name: string) => ({ id, name, color: null });

function gate<T>() {
  let open!: (value: T) => void;
  const promise = new Promise<T>((resolve) => (open = resolve));
  return { promise, open };
}

afterEach(() => {
  removeBridge();
  resetBackendClientState();
});

describe('moving an entry', () => {
  it.each([
    ['third onto first', ['a', 'b', 'c'], 'c', 'a', ['c', 'a', 'b']],
    ['first onto third', ['a', 'b', 'c'], 'a', 'c', ['b', 'c', 'a']],
    ['onto itself', ['a', 'b'], 'a', 'a', null],
    ['an unknown target', ['a', 'b'], 'a', 'x', null],
    ['past a hidden entry', ['a', 'h', 'b'], 'b', 'a', ['b', 'a', 'h']],
  ])('%s', (_name, ids, active, over, expected) => {
    expect(moveInOrder(ids, active, over)).toEqual(expected);
  });
});

describe('loading the lists', () => {
  it('runs one volume load at a time and folds the requests meanwhile into one more', async () => {
    const first = gate<unknown>();
    let calls = 0;
    installFakeBridge((cmd) => {
      if (cmd === 'list_volumes') {
        calls += 1;
        return calls === 1 ? first.promise : [volume('b', 'Beta'), volume('a', 'Alpha')];
      }
      if (cmd === 'ensure_favorites_tag') return tag(1, 'Preferiti');
      return [];
    });
    const { result } = renderHook(() => useSidebarData());
    expect(result.current.volumesLoading).toBe(true);
    act(() => {
      notifyVolumesChanged();
      notifyVolumesChanged();
      notifyVolumesChanged();
    });
    await act(async () => first.open([volume('a', 'Alpha')]));
    await waitFor(() => expect(result.current.volumes.map((v) => v.uuid)).toEqual(['a', 'b']));
    expect(calls).toBe(2);
    expect(result.current.volumesLoading).toBe(false);
    expect(localStorage.getItem('velmor.sidebar.volume-order')).toBe('["a","b"]');
  });

  it('drops a tag answer older than the newest request and keeps Favorites first', async () => {
    const slow = gate<unknown>();
    let calls = 0;
    installFakeBridge((cmd) => {
      if (cmd === 'ensure_favorites_tag') return tag(1, 'Preferiti');
      if (cmd === 'list_tags') {
        calls += 1;
        return calls === 1 ? slow.promise : [tag(5, 'Zeta'), tag(1, 'Preferiti'), tag(4, 'Alpha')];
      }
      return [];
    });
    const { result } = renderHook(() => useSidebarData());
    act(() => notifyTagsChanged());
    await waitFor(() => expect(result.current.tags.map((t) => t.id)).toEqual([1, 4, 5]));
    await act(async () => slow.open([tag(9, 'Old')]));
    expect(result.current.tags.map((t) => t.id)).toEqual([1, 4, 5]);
    expect(result.current.tagsLoading).toBe(false);
    expect(localStorage.getItem('velmor.sidebar.tag-order')).toBe('["4","5"]');
  });

  it('loads nothing outside the desktop shell', () => {
    const { result } = renderHook(() => useSidebarData());
    expect(result.current.volumesLoading).toBe(false);
    expect(result.current.volumes).toEqual([]);
  });
});
