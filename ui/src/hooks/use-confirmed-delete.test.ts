import { act, renderHook } from '@testing-library/react';
import { toast } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { SelectedItem } from '@/lib/selected-item';
import type { FileEntry } from '@/lib/types';
import { useAppStore } from '@/stores/app-store';
import { useConfirmedDelete, type DeleteDialogClose } from './use-confirmed-delete';

interface Target { id: number; name: string }

function deferred() {
  let resolve!: () => void;
  let reject!: (failure: unknown) => void;
  const promise = new Promise<void>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

const selectionOf = (id: number) => ({ kind: 'file', file: { id } as FileEntry, fullPath: '' }) as SelectedItem;

function setup(closes: DeleteDialogClose) {
  const call = deferred();
  const remove = vi.fn(() => call.promise);
  const onDeleted = vi.fn();
  const { result } = renderHook(() =>
    useConfirmedDelete<Target>({
      remove,
      selects: (selection, target) => selection.kind === 'file' && selection.file.id === target.id,
      onDeleted,
      successText: (target) => `${target.name} deleted`,
      closes,
    }),
  );
  return { call, remove, onDeleted, result };
}

afterEach(() => {
  vi.restoreAllMocks();
  useAppStore.getState().setSelectedItem(null);
});

describe('useConfirmedDelete', () => {
  // While the deletion runs: is the dialog still open, busy, and does Cancel leave it open?
  it.each<[DeleteDialogClose, 'ok' | 'fails', boolean]>([
    ['done', 'ok', true],
    ['done', 'fails', true],
    ['confirm', 'ok', false],
    ['confirm', 'fails', false],
  ])('closing on %s, a deletion that %s', async (closes, outcome, openWhileRunning) => {
    const success = vi.spyOn(toast, 'success');
    const error = vi.spyOn(toast, 'error');
    const { call, remove, onDeleted, result } = setup(closes);
    act(() => result.current.ask({ id: 7, name: 'a.txt' }));
    expect(result.current.pending).toEqual({ id: 7, name: 'a.txt' });

    let confirmed!: Promise<void>;
    act(() => void (confirmed = result.current.confirm()));
    act(() => result.current.cancel());
    expect(remove).toHaveBeenCalledWith({ id: 7, name: 'a.txt' });
    expect(result.current.pending !== null).toBe(openWhileRunning);
    expect(result.current.deleting).toBe(openWhileRunning);

    await act(async () => {
      if (outcome === 'ok') call.resolve();
      else call.reject('File does not belong to the given volume');
      await confirmed;
    });
    expect(result.current).toMatchObject({ pending: null, deleting: false });
    expect(onDeleted).toHaveBeenCalledTimes(outcome === 'ok' ? 1 : 0);
    if (outcome === 'ok') expect(success).toHaveBeenCalledWith('a.txt deleted');
    else expect(error).toHaveBeenCalledWith('File does not belong to the given volume');
  });

  it.each([
    ['the deleted item', 7, null],
    ['another item', 8, 8],
  ])('clears the selection only when it is the deleted item: %s', async (_name, selectedId, remaining) => {
    useAppStore.getState().setSelectedItem(selectionOf(selectedId));
    const { call, result } = setup('confirm');
    act(() => result.current.ask({ id: 7, name: 'a.txt' }));
    call.resolve();
    await act(() => result.current.confirm());
    const selection = useAppStore.getState().selectedItem;
    expect(selection?.kind === 'file' ? selection.file.id : null).toBe(remaining);
  });

  it('keeps the selection when the deletion fails', async () => {
    vi.spyOn(toast, 'error');
    useAppStore.getState().setSelectedItem(selectionOf(7));
    const { call, result } = setup('done');
    act(() => result.current.ask({ id: 7, name: 'a.txt' }));
    call.reject(new Error('busy'));
    await act(() => result.current.confirm());
    expect(useAppStore.getState().selectedItem).not.toBeNull();
  });
});
