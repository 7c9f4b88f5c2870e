// A bridge object for unit tests: commands are answered by a handler the test gives.
import { vi } from 'vitest';
import type { BridgeEvent, VelmorBridge } from '@/lib/bridge';

export type CommandHandler = (cmd: string, args: Record<string, unknown> | undefined) => unknown;

export function installFakeBridge(handler: CommandHandler, extra: Partial<VelmorBridge> = {}) {
  const listeners = new Map<string, Set<(event: BridgeEvent) => void>>();
  const invoke = vi.fn(async (cmd: string, args?: Record<string, unknown>) => handler(cmd, args));
  const bridge: VelmorBridge = {
    invoke,
    listen: async (event, fn) => {
      const set = listeners.get(event) ?? new Set();
      set.add(fn);
      listeners.set(event, set);
      return () => set.delete(fn);
    },
    ...extra,
  };
  window.__VELMOR__ = bridge;
  const emit = (event: string, payload: unknown) => {
    for (const fn of listeners.get(event) ?? []) fn({ event, payload });
  };
  return { bridge, invoke, emit, calls: (cmd: string) => invoke.mock.calls.filter(([c]) => c === cmd) };
}

export function removeBridge() {
  delete window.__VELMOR__;
}
