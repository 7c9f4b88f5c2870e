import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as backend from './backend';
import { installFakeBridge, removeBridge } from '@/test/fake-bridge';
import type { Volume } from './types';

const volume = (id: number) => ({ id, uuid: `u${id}`, name: `V${id}` }) as Volume;

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

beforeEach(() => {
  vi.useFakeTimers();
  backend.resetBackendClientState();
});

afterEach(() => {
  vi.useRealTimers();
  removeBridge();
});

describe('volume list cache', () => {
  it('folds reads within 500 ms into one command and asks again after', async () => {
    const fake = installFakeBridge(() => [volume(1)]);
    await backend.listVolumes();
    vi.advanceTimersByTime(100);
    await backend.listVolumes();
    expect(fake.calls('list_volumes')).toHaveLength(1);
    vi.advanceTimersByTime(500);
    await backend.listVolumes();
    expect(fake.calls('list_volumes')).toHaveLength(2);
  });

  it('shares a pending request, while a forced read sends a second command', async () => {
    const pending = deferred<Volume[]>();
    const fake = installFakeBridge(() => pending.promise);
    const first = backend.listVolumes();
    const second = backend.listVolumes();
    const forced = backend.listVolumes({ force: true });
    expect(fake.calls('list_volumes')).toHaveLength(2);
    pending.resolve([volume(1)]);
    expect(await first).toEqual([volume(1)]);
    expect(await second).toEqual([volume(1)]);
    expect(await forced).toEqual([volume(1)]);
  });

  it('hands out copies, so a caller editing its list changes nothing else', async () => {
    installFakeBridge(() => [volume(1)]);
    const first = await backend.listVolumes();
    first[0].name = 'changed';
    first.push(volume(2));
    expect(await backend.listVolumes()).toEqual([volume(1)]);
  });

  it('is dropped after a successful add_volume but kept after a failed one', async () => {
    let failAdd = true;
    const fake = installFakeBridge((cmd) => {
      if (cmd === 'add_volume') {
        if (failAdd) throw 'No mounted volume found for /x';
        return { volume: volume(2), alreadyIndexed: false };
      }
      return [volume(1)];
    });
    await backend.listVolumes();
    await expect(backend.addVolume({ rootPath: '/x' })).rejects.toBe('No mounted volume found for /x');
    await backend.listVolumes();
    expect(fake.calls('list_volumes')).toHaveLength(1);
    failAdd = false;
    await backend.addVolume({ rootPath: '/x' });
    await backend.listVolumes();
    expect(fake.calls('list_volumes')).toHaveLength(2);
  });

  it.each(['update_volume_metadata', 'scan_volume'])('is dropped after a successful %s', async (cmd) => {
    const fake = installFakeBridge(() => [volume(1)]);
    await backend.listVolumes();
    if (cmd === 'scan_volume') await backend.scanVolume({ volumeUuid: 'u1' });
    else await backend.updateVolumeMetadata({ volumeUuid: 'u1' });
    await backend.listVolumes();
    expect(fake.calls('list_volumes')).toHaveLength(2);
  });

  it('never caches a list fetched before notifyVolumesChanged', async () => {
    const answers = [deferred<Volume[]>(), deferred<Volume[]>(), deferred<Volume[]>()];
    let n = 0;
    const fake = installFakeBridge(() => answers[n++].promise);
    const before = backend.listVolumes();
    backend.notifyVolumesChanged();
    const after = backend.listVolumes();
    expect(fake.calls('list_volumes')).toHaveLength(2);
    answers[0].resolve([volume(1)]);
    expect(await before).toEqual([volume(1)]);
    answers[1].resolve([volume(2)]);
    expect(await after).toEqual([volume(2)]);
    // The fresh answer is cached; the old one never was.
    expect(await backend.listVolumes()).toEqual([volume(2)]);
    expect(fake.calls('list_volumes')).toHaveLength(2);
  });
});

describe('list_volumes retry', () => {
  it('retries a locked database every 800 ms and answers after about 2.4 s', async () => {
    let n = 0;
    const fake = installFakeBridge(() => {
      n += 1;
      if (n <= 3) throw 'database is locked';
      return [volume(1)];
    });
    let result: Volume[] | undefined;
    void backend.listVolumes().then((items) => (result = items));
    await vi.advanceTimersByTimeAsync(2_399);
    expect(result).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(result).toEqual([volume(1)]);
    expect(fake.calls('list_volumes')).toHaveLength(4);
  });

  it('passes other failures on after one command', async () => {
    const fake = installFakeBridge(() => {
      throw 'Cannot open catalog file';
    });
    await expect(backend.listVolumes()).rejects.toBe('Cannot open catalog file');
    expect(fake.calls('list_volumes')).toHaveLength(1);
  });

  it('gives up with the fifth failure', async () => {
    let n = 0;
    const fake = installFakeBridge(() => {
      n += 1;
      throw `server busy ${n}`;
    });
    const outcome = backend.listVolumes().catch((failure) => failure);
    await vi.advanceTimersByTimeAsync(3_200);
    expect(await outcome).toBe('server busy 5');
    expect(fake.calls('list_volumes')).toHaveLength(5);
  });

  it('matches the words case-sensitively', async () => {
    const fake = installFakeBridge(() => {
      throw 'DATABASE LOCKED';
    });
    await expect(backend.listVolumes()).rejects.toBe('DATABASE LOCKED');
    expect(fake.calls('list_volumes')).toHaveLength(1);
  });
});

describe('connected volumes cache', () => {
  it('lives 1.2 s, shares pending requests and has no retry', async () => {
    const fake = installFakeBridge(() => [{ signature: 's', name: 'Disk' }]);
    await Promise.all([backend.listConnectedVolumes(), backend.listConnectedVolumes()]);
    vi.advanceTimersByTime(1_100);
    await backend.listConnectedVolumes();
    expect(fake.calls('list_connected_volumes')).toHaveLength(1);
    vi.advanceTimersByTime(200);
    await backend.listConnectedVolumes();
    expect(fake.calls('list_connected_volumes')).toHaveLength(2);
  });

  it('still caches a request that began before an invalidation', async () => {
    const pending = deferred<unknown[]>();
    const fake = installFakeBridge(() => pending.promise);
    const first = backend.listConnectedVolumes();
    backend.invalidateVolumeCaches();
    pending.resolve([{ signature: 's' }]);
    await first;
    await backend.listConnectedVolumes();
    expect(fake.calls('list_connected_volumes')).toHaveLength(1);
  });
});

describe('waitForTask', () => {
  it('polls every 400 ms until the task is finished', async () => {
    const states = ['queued', 'running', 'completed'];
    const fake = installFakeBridge(() => ({ taskId: 't', status: states.shift() }));
    const done = backend.waitForTask('t');
    await vi.advanceTimersByTimeAsync(800);
    expect((await done).status).toBe('completed');
    expect(fake.calls('get_task_status')).toHaveLength(3);
    expect(fake.calls('get_task_status')[0][1]).toEqual({ taskId: 't' });
  });

  it('ends at once with a failure of get_task_status', async () => {
    installFakeBridge(() => {
      throw 'Task t not found';
    });
    await expect(backend.waitForTask('t')).rejects.toBe('Task t not found');
  });

  it('times out after 20 minutes with its own message', async () => {
    const fake = installFakeBridge(() => ({ taskId: 'abc', status: 'running' }));
    const outcome = backend.waitForTask('abc').catch((failure: Error) => failure);
    await vi.advanceTimersByTimeAsync(1_200_000);
    const failure = await outcome;
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe('Task abc timed out after 1200000ms');
    expect(fake.calls('get_task_status')).toHaveLength(3_000);
  });
});

describe('arguments', () => {
  it.each<[string, () => Promise<unknown>, unknown]>([
    ['list_entity_tags', () => backend.listEntityTags({ entityType: 'file', entityId: 4, name: 'x' } as never),
      { request: { entityType: 'file', entityId: 4 } }],
    ['list_folder_contents', () => backend.listFolderContents('u', ''), { volumeUuid: 'u', folderRelativePath: '.' }],
    ['list_folder_contents', () => backend.listFolderContents('u', 'a/b', { limit: 10, includeFiles: true }),
      { volumeUuid: 'u', folderRelativePath: 'a/b', includeFiles: true, limit: 10 }],
    ['open_path', () => backend.openPath('/m/a.txt'), { request: { path: '/m/a.txt' } }],
    ['delete_volume_async', () => backend.deleteVolumeAsync('u'), { volumeUuid: 'u' }],
    ['send_system_notification', () => backend.sendSystemNotification('T', 'B'), { title: 'T', body: 'B' }],
    ['search_files', () => backend.searchFiles({ query: 'a', volumeUuid: undefined }), { request: { query: 'a' } }],
    ['list_tags', () => backend.listTags(), undefined],
  ])('%s sends exactly its keys', async (cmd, call, expected) => {
    const fake = installFakeBridge(() => null);
    await call();
    expect(fake.invoke).toHaveBeenCalledWith(cmd, expected);
  });

  it('fails at once outside the desktop shell', async () => {
    removeBridge();
    expect(backend.isDesktopRuntime()).toBe(false);
    await expect(backend.listTags()).rejects.toThrow('only inside the desktop shell');
  });
});

describe('events', () => {
  it.each([
    ['zoom_in', ['zoom_in']],
    [{ id: 'zoom_in' }, ['zoom_in']],
    [7, []],
    [{ id: 7 }, []],
    [null, []],
  ])('menu payload %j', async (payload, expected) => {
    const fake = installFakeBridge(() => null);
    const seen: string[] = [];
    await backend.onMenuAction((id) => seen.push(id));
    fake.emit('velmor://menu-action', payload);
    expect(seen).toEqual(expected);
  });

  it('rejects the listeners outside the desktop shell', async () => {
    removeBridge();
    await expect(backend.onScanProgress(() => {})).rejects.toThrow('scan progress listener');
    await expect(backend.onConnectedVolumesChanged(() => {})).rejects.toThrow('connected volume listener');
    await expect(backend.onMenuAction(() => {})).rejects.toThrow('menu action listener');
  });

  it('window events reach their listeners synchronously and can be removed', () => {
    const seen: string[] = [];
    const off = backend.onTagsChanged(() => seen.push('tags'));
    backend.notifyTagsChanged();
    off();
    backend.notifyTagsChanged();
    expect(seen).toEqual(['tags']);
  });
});

describe('dialogs', () => {
  it('answer nothing without the dialog service', async () => {
    installFakeBridge(() => null);
    expect(await backend.pickVolumeRoot()).toBeNull();
    expect(await backend.pickExportPath('a.velmor')).toBeNull();
    expect(await backend.pickImportFiles()).toEqual([]);
  });

  it('pass the titles and filters and normalise the answers', async () => {
    const open = vi.fn(async () => ['/media/a', '/media/b'] as string[] | string | null);
    const save = vi.fn(async () => '/tmp/x.velmor');
    installFakeBridge(() => null, { dialog: { open, save } });
    expect(await backend.pickVolumeRoot()).toBe('/media/a');
    expect(open).toHaveBeenLastCalledWith({ directory: true, multiple: false, title: 'Select volume root' });
    expect(await backend.pickExportPath('disk-2026-01-01.velmor')).toBe('/tmp/x.velmor');
    expect(save).toHaveBeenLastCalledWith({
      title: 'Export .velmor', filters: [{ name: 'Velmor Export', extensions: ['velmor'] }],
      defaultPath: 'disk-2026-01-01.velmor',
    });
    open.mockResolvedValueOnce('/tmp/one.velmor');
    expect(await backend.pickImportFiles(false)).toEqual(['/tmp/one.velmor']);
    expect(open).toHaveBeenLastCalledWith({
      title: 'Import .velmor', directory: false, multiple: false,
      filters: [{ name: 'Velmor Export', extensions: ['velmor'] }],
    });
    open.mockResolvedValueOnce(null);
    expect(await backend.pickImportFiles()).toEqual([]);
  });
});
