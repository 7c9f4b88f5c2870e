import { act, renderHook, waitFor } from '@testing-library/react';
import { toast } from 'sonner';
import { describe, expect, it, vi } from 'vitest';
import { useCatalogLoad, type ChangeEvent } from './use-catalog-load';

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (failure: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

/** A change event the test fires by hand. */
function changeEvent() {
  const listeners = new Set<() => void>();
  const subscribe: ChangeEvent = (listener) => {
    listeners.add(listener);
    return () => listeners.delete(listener);
  };
  return { subscribe, fire: () => listeners.forEach((listener) => listener()), listeners };
}

describe('useCatalogLoad', () => {
  it('keeps the newest answer when an older load answers last', async () => {
    const answers = [deferred<string>(), deferred<string>()];
    const load = vi.fn(() => answers[load.mock.calls.length - 1].promise);
    const event = changeEvent();
    const { result } = renderHook(() => useCatalogLoad(load, { failureText: 'Ko', changes: event.subscribe }));
    expect(result.current).toMatchObject({ value: null, loading: true });
    act(() => event.fire());
    await act(async () => answers[1].resolve('newer'));
    await act(async () => answers[0].resolve('older'));
    expect(result.current).toMatchObject({ value: 'newer', loading: false });
  });

  it.each([
    ['a failed command', 'core text', 'Could not load'],
    ['an error of the interface', new Error('Bad answer'), 'Bad answer'],
  ])('keeps the last lists after %s and shows one notice', async (_name, failure, shown) => {
    const error = vi.spyOn(toast, 'error').mockImplementation(() => 0);
    const event = changeEvent();
    const load = vi.fn<() => Promise<string>>().mockResolvedValueOnce('first').mockRejectedValueOnce(failure);
    const { result } = renderHook(() => useCatalogLoad(load, { failureText: 'Could not load', changes: event.subscribe }));
    await waitFor(() => expect(result.current).toMatchObject({ value: 'first', loading: false }));
    act(() => event.fire());
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.value).toBe('first');
    expect(error.mock.calls).toEqual([[shown]]);
    error.mockRestore();
  });

  it('loads nothing while disabled, and stops listening when gone', async () => {
    const load = vi.fn(async () => 'x');
    const event = changeEvent();
    const disabled = renderHook(() => useCatalogLoad(load, { enabled: false, failureText: 'Ko', changes: event.subscribe }));
    expect(disabled.result.current).toMatchObject({ value: null, loading: false });
    expect(load).not.toHaveBeenCalled();
    expect(event.listeners.size).toBe(0);
    const enabled = renderHook(() => useCatalogLoad(load, { failureText: 'Ko', changes: event.subscribe }));
    await waitFor(() => expect(enabled.result.current.value).toBe('x'));
    enabled.unmount();
    expect(event.listeners.size).toBe(0);
  });

  it('keeps a local edit until the next load, which reload starts', async () => {
    const load = vi.fn<() => Promise<string[]>>().mockResolvedValueOnce(['a', 'b']).mockResolvedValueOnce(['a', 'b', 'c']);
    const { result } = renderHook(() => useCatalogLoad(load, { failureText: 'Ko' }));
    await waitFor(() => expect(result.current.value).toEqual(['a', 'b']));
    act(() => result.current.update((list) => list && list.filter((entry) => entry !== 'a')));
    expect(result.current.value).toEqual(['b']);
    await act(() => result.current.reload());
    expect(result.current).toMatchObject({ value: ['a', 'b', 'c'], loading: false });
    expect(load).toHaveBeenCalledTimes(2);
  });
});
