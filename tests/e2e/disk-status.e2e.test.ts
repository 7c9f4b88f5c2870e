// A disk unplugged and plugged back while the window is open: the core's connected-volumes event
// alone (as the shell's watcher sends it) brings the sidebar, the home figures and the inspector
// up to date, with no refresh by the user. The disks are the driver's file-backed fake list.
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { driverAvailable, emitToPages, skipReason, startApp, type App } from './harness';
import { openHomeWith } from './scanned-disk';

if (skipReason) console.warn(skipReason);

describe.skipIf(!driverAvailable)('disk status follows the disks', () => {
  let app: App;
  let tmp: string;
  let volumesFile: string;
  let disks: string;
  let uuid: string;

  const plug = (connected: boolean) => writeFileSync(volumesFile, connected ? disks : '[]');
  const changed = () => emitToPages(app.context, { event: 'velmor://connected-volumes-changed', payload: null });

  beforeAll(async () => {
    tmp = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-disk-status-')));
    const disk = path.join(tmp, 'Stick');
    mkdirSync(path.join(disk, 'Photos'), { recursive: true });
    writeFileSync(path.join(disk, 'Photos/cat.png'), Buffer.alloc(2000, 1));
    volumesFile = path.join(tmp, 'volumes.json');
    disks = JSON.stringify([{ mountPoint: disk, label: 'Stick', filesystem: 'ext4', serial: 77, total: 8_000_000, available: 1_000_000, optical: false }]);
    plug(true);
    app = await startApp({ locale: 'en-GB', volumesFile, viewport: { width: 1400, height: 860 } });
    const added = await app.driver.request('add_volume', { request: { rootPath: disk } });
    uuid = (added.value as { volume: { uuid: string } }).volume.uuid;
    expect((await app.driver.request('scan_volume', { request: { volumeUuid: uuid } })).ok).toBe(true);
    await openHomeWith(app, { language: 'en', viewMode: 'list' });
  });

  afterAll(async () => {
    await app?.close();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });

  it('updates the sidebar dot, the home figures and the inspector on the event alone', async () => {
    const { page } = app;
    const dot = page.locator('[data-slot="sidebar"] [data-slot="mounted-dot"]');
    const tileDot = page.locator('[data-page="home"] [data-slot="mounted-dot"]');
    const mounted = page.locator('[data-figure="mounted"]');
    const pill = page.locator('[data-slot="mounted-pill"]');
    await dot.waitFor();
    await expect.poll(() => mounted.innerText()).toBe('Mounted: 1');

    plug(false);
    await changed();
    await dot.waitFor({ state: 'detached' });
    await tileDot.waitFor({ state: 'detached' });
    await expect.poll(() => mounted.innerText()).toBe('Mounted: 0');

    plug(true);
    await changed();
    await dot.waitFor();
    await tileDot.waitFor();
    await expect.poll(() => mounted.innerText()).toBe('Mounted: 1');

    // An item selected in the explorer: its inspector follows too.
    await page.evaluate((id) => (window.location.hash = `#/volume/${id}?path=Photos`), uuid);
    await page.locator('[data-slot="item-row"]', { hasText: 'cat' }).click();
    await expect.poll(() => pill.innerText()).toBe('Mounted');
    plug(false);
    await changed();
    await expect.poll(() => pill.innerText()).toBe('Unmounted');
    plug(true);
    await changed();
    await expect.poll(() => pill.innerText()).toBe('Mounted');
  });
});
