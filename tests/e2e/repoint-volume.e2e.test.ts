// A second folder of a disk already in the catalog, added on the add-volume page against the
// real core: the page says which volume the disk is and which folder it was indexed from, and
// only a confirmation moves the volume to the new folder; Cancel writes nothing.
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, driverAvailable, screenshotInScheme, skipReason, startApp, type App } from './harness';
import { makeFiles, openHomeWith } from './scanned-disk';

if (skipReason) console.warn(skipReason);

interface StoredVolume { uuid: string; name: string; rootPath: string; fileCount: number; lastScannedAt: string | null }

describe.skipIf(!driverAvailable)('adding another folder of a catalogued disk', () => {
  let app: App;
  let tmp: string;
  let include = '';
  let share = '';
  const writes: string[] = [];

  beforeAll(async () => {
    tmp = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-repoint-')));
    const disk = path.join(tmp, 'System');
    include = path.join(disk, 'include');
    share = path.join(disk, 'share');
    makeFiles(disk, { 'include/stdio.h': 900, 'include/sys/types.h': 700, 'share/doc/readme.txt': 400 });
    const volumesFile = path.join(tmp, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: disk, label: 'System', filesystem: 'ext4', serial: 61, total: 4_000_000_000, available: 1_000_000_000, optical: false },
    ]));
    // The catalog's writes pass through here on their way to the core, so the test sees each one.
    const forward = (cmd: string) => async (args: Record<string, unknown>) => {
      writes.push(cmd);
      const reply = await app.driver.request(cmd, args);
      if (!reply.ok) throw new Error(reply.error);
      return reply.value;
    };
    app = await startApp({ locale: 'en-GB', volumesFile, host: { add_volume: forward('add_volume'), scan_volume: forward('scan_volume') } });
    await openHomeWith(app, { language: 'en' });
  });

  afterAll(async () => {
    await app?.close();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });

  const volumes = async () => (await app.driver.request('list_volumes', {})).value as StoredVolume[];
  const question = () => app.page.locator('[data-dialog="repoint-volume"]');
  const add = async (root: string) => {
    const { page } = app;
    // Each add waits for its own notice: the last one's must be gone.
    await page.locator('[data-sonner-toast]').first().waitFor({ state: 'detached' });
    await page.evaluate(() => (window.location.hash = '#/add-volume'));
    await page.locator('[data-page="add-volume"]').waitFor();
    await page.locator('input[name="rootPath"]').fill(root);
    await page.locator('[data-slot="add-volume-submit"]').click();
  };
  const scanned = (name: string) => app.page.locator('[data-sonner-toast]', { hasText: `Scan completed: ${name}` });

  it('adds the first folder of the disk without a question', async () => {
    await add(include);
    await scanned('System').waitFor();
    expect(await question().count()).toBe(0);
    expect(writes).toEqual(['add_volume', 'scan_volume']);
    const [volume] = await volumes();
    expect([volume.rootPath, volume.fileCount]).toEqual([include, 2]);
  });

  it('asks before the second folder moves the volume, and Cancel writes nothing', async () => {
    const { page } = app;
    const [before] = await volumes();
    writes.length = 0;
    await add(`${share}/`);
    await question().waitFor();
    const text = await question().innerText();
    expect(text).toContain('already in the catalog as “System”');
    expect(text).toContain(`indexed from ${include}.`);
    expect(text).toContain(`${share}/`);
    for (const scheme of ['light', 'dark'] as const) {
      await screenshotInScheme(page, scheme, path.join(ARTIFACTS_DIR, 'pages', `repoint-question-${scheme}.png`));
    }
    await page.emulateMedia({ colorScheme: 'light' });

    await question().getByRole('button', { name: 'Cancel' }).click();
    await question().waitFor({ state: 'detached' });
    expect(writes).toEqual([]);
    const [after] = await volumes();
    expect([after.rootPath, after.fileCount, after.lastScannedAt]).toEqual([before.rootPath, before.fileCount, before.lastScannedAt]);
  });

  it('moves the volume to the second folder once the user confirms', async () => {
    writes.length = 0;
    await add(share);
    await question().getByRole('button', { name: 'Index from this folder' }).click();
    await scanned('System').waitFor();
    expect(writes).toEqual(['add_volume', 'scan_volume']);
    const all = await volumes();
    expect(all.map((volume) => [volume.rootPath, volume.fileCount])).toEqual([[share, 1]]);
  });

  it('asks nothing when the same folder is added again', async () => {
    writes.length = 0;
    await add(share);
    await scanned('System').waitFor();
    expect(await question().count()).toBe(0);
    expect(writes).toEqual(['add_volume', 'scan_volume']);
  });
});
