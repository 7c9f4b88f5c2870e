import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ORIGIN } from './harness';
import { deferred, fail, startRecordingApp, type RecordingApp } from './recording-bridge';

describe('the recording bridge', () => {
  let app: RecordingApp;

  beforeAll(async () => {
    app = await startRecordingApp();
    await app.page.goto(`${ORIGIN}/`);
    await app.page.locator('[data-page="home"]').waitFor();
    // The page's own start-up loads end with the sidebar's second tag list (each after the
    // favourites tag): one at mount, one when the start-up refresh says the volumes changed.
    // The calls the tests make come after them.
    await app.waitForCall('list_tags', 2);
  });

  afterAll(async () => {
    await app?.close();
  });

  it('answers from the table, by arguments too, and records every call in order', async () => {
    app.clearCalls();
    app.answer({
      get_task_status: (args) => (args.taskId === 'bad' ? fail('no such task') : { taskId: args.taskId, status: 'completed' }),
    });
    const results = await app.page.evaluate(async () => {
      const invoke = window.__VELMOR__!.invoke;
      const out: unknown[] = [await invoke('list_volumes')];
      out.push(await invoke('get_task_status', { taskId: 't1' }));
      out.push(await invoke('get_task_status', { taskId: 'bad' }).catch((e) => `failed: ${e}`));
      out.push(await invoke('no_such_command').catch((e) => `failed: ${e}`));
      out.push(await window.__VELMOR__!.dialog!.open({ directory: true }));
      return out;
    });
    expect(results).toEqual([
      [], { taskId: 't1', status: 'completed' }, 'failed: no such task', 'failed: no fixture for no_such_command', null,
    ]);
    expect(app.calls.map((c) => [c.cmd, c.args])).toEqual([
      ['list_volumes', {}],
      ['get_task_status', { taskId: 't1' }],
      ['get_task_status', { taskId: 'bad' }],
      ['no_such_command', {}],
      ['plugin:dialog|open', { options: { directory: true } }],
    ]);
    expect(app.unanswered).toContain('no_such_command');
  });

  it('holds an answer until the test releases it', async () => {
    const gate = deferred();
    app.answer({ scan_volume: () => gate.promise.then(() => ({ filesAdded: 3 })) });
    const pending = app.page.evaluate(() => window.__VELMOR__!.invoke('scan_volume', { request: { volumeUuid: 'v' } }));
    await app.waitForCall('scan_volume');
    gate.resolve(undefined);
    expect(await pending).toEqual({ filesAdded: 3 });
  });

  it('delivers host events and change events to the page', async () => {
    await app.page.evaluate(() => {
      (window as any).__seen = [];
      void window.__VELMOR__!.listen!('scan://progress', (e) => (window as any).__seen.push(e));
      window.addEventListener('velmor://volumes-changed', () => (window as any).__seen.push('volumes-changed'));
    });
    await app.emit('scan://progress', { volumeUuid: 'v', filesScanned: 10 });
    await app.dispatchWindowEvent(app.page, 'velmor://volumes-changed');
    expect(await app.page.evaluate(() => (window as any).__seen)).toEqual([
      { event: 'scan://progress', payload: { volumeUuid: 'v', filesScanned: 10 } },
      'volumes-changed',
    ]);
  });
});
