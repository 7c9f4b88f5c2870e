// The injected bridge file, run in the test page with a fake host transport.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';

const source = readFileSync(path.resolve(__dirname, '../../bridge/velmor-bridge.js'), 'utf8');

type Transport = (message: { cmd: string; args: Record<string, unknown> }) => Promise<unknown>;

function install(transport: Transport) {
  const w = window as unknown as Record<string, unknown>;
  w.__velmorTransport = transport;
  new Function(source)();
  return window.__VELMOR__ as NonNullable<typeof window.__VELMOR__> & { __emit(message: unknown): void };
}

afterEach(() => {
  const w = window as unknown as Record<string, unknown>;
  delete w.__velmorTransport;
  // The object is installed non-configurable in a real page; tests rebuild a fresh window per file.
  try {
    delete w.__VELMOR__;
  } catch {
    // ignore
  }
});

describe('velmor-bridge.js', () => {
  it('installs nothing without a host transport', () => {
    new Function(source)();
    expect(window.__VELMOR__).toBeUndefined();
  });

  it('turns replies into values and core failures into plain-string rejections, and routes events', async () => {
    const transport = vi.fn<Transport>(async ({ cmd }) => {
      if (cmd === 'list_volumes') return { ok: true, value: [] };
      if (cmd === 'vacuum_catalog') return { ok: true };
      return { ok: false, error: 'Tag 9 not found' };
    });
    const bridge = install(transport);
    expect(await bridge.invoke('list_volumes')).toEqual([]);
    expect(await bridge.invoke('vacuum_catalog', {})).toBeNull();
    await expect(bridge.invoke('update_tag', { request: { id: 9 } })).rejects.toBe('Tag 9 not found');
    expect(transport).toHaveBeenCalledWith({ cmd: 'update_tag', args: { request: { id: 9 } } });
    expect(transport).toHaveBeenCalledWith({ cmd: 'list_volumes', args: {} });

    const seen: unknown[] = [];
    const unlisten = await bridge.listen!('scan://progress', (event) => seen.push(event));
    bridge.__emit({ event: 'scan://progress', payload: { scannedFiles: 3 } });
    bridge.__emit({ event: 'velmor://menu-action', payload: 'zoom_in' });
    unlisten();
    bridge.__emit({ event: 'scan://progress', payload: { scannedFiles: 4 } });
    expect(seen).toEqual([{ event: 'scan://progress', payload: { scannedFiles: 3 } }]);

    transport.mockResolvedValueOnce({ ok: true, value: '/media/disk' });
    expect(await bridge.dialog!.open({ directory: true })).toBe('/media/disk');
    expect(transport).toHaveBeenLastCalledWith({ cmd: 'plugin:dialog|open', args: { options: { directory: true } } });
  });

  it('adds the host services as members, notifications among them', async () => {
    const transport = vi.fn<Transport>(async ({ cmd }) => ({ ok: true, value: cmd.endsWith('granted') ? true : null }));
    const bridge = install(transport);
    expect(Object.entries(bridge).filter(([, value]) => typeof value === 'object').map(([key]) => key).sort())
      .toEqual(['dialog', 'notification', 'opener', 'process', 'updater', 'window']);
    expect(await bridge.notification!.isPermissionGranted()).toBe(true);
    await bridge.notification!.requestPermission();
    await bridge.notification!.sendNotification({ title: 'Disk connected', body: 'Photos is now connected.' });
    await bridge.notification!.sendNotification('Scan finished');
    expect(transport.mock.calls.map(([message]) => message)).toEqual([
      { cmd: 'plugin:notification|is_permission_granted', args: {} },
      { cmd: 'plugin:notification|request_permission', args: {} },
      { cmd: 'plugin:notification|notify', args: { options: { title: 'Disk connected', body: 'Photos is now connected.' } } },
      { cmd: 'plugin:notification|notify', args: { options: { title: 'Scan finished' } } },
    ]);
  });
});
