// Italian labels are longer than English ones: at the window's smallest size, with the inspector
// open, the inspector's buttons and the timeline's period group show their whole label.
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, driverAvailable, ORIGIN, skipReason, startApp, type App } from './harness';

if (skipReason) console.warn(skipReason);

describe.skipIf(!driverAvailable)('Italian labels at the smallest window', () => {
  let app: App;
  let tmp: string;
  let uuid = '';

  beforeAll(async () => {
    tmp = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-fit-')));
    const disk = path.join(tmp, 'Studio');
    mkdirSync(disk, { recursive: true });
    writeFileSync(path.join(disk, 'notes.txt'), 'notes');
    const volumesFile = path.join(tmp, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: disk, label: 'Studio', filesystem: 'ext4', serial: 71, total: 4_000_000_000, available: 1_000_000_000, optical: false },
    ]));
    app = await startApp({ locale: 'it-IT', volumesFile, viewport: { width: 1100, height: 700 } });
    uuid = ((await app.driver.request('add_volume', { request: { rootPath: disk } })).value as { volume: { uuid: string } }).volume.uuid;
    expect((await app.driver.request('scan_volume', { request: { volumeUuid: uuid } })).ok).toBe(true);
    await app.page.goto(`${ORIGIN}/`);
    await app.page.evaluate(() => localStorage.setItem('app-store-preferences', JSON.stringify({
      state: { language: 'it', onboardingCompleted: true, viewMode: 'list', detailPanelOpen: true }, version: 0,
    })));
    await app.page.reload();
    await app.page.locator('[data-page="home"]').waitFor();
  });

  afterAll(async () => {
    await app?.close();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });

  // Labels drawn narrower than their text, or pushed past the edge of a box that cuts them off.
  const clipped = (selector: string, within: string) => app.page.evaluate(([s, w]) => {
    const box = document.querySelector(w)!.getBoundingClientRect();
    return [...document.querySelectorAll<HTMLElement>(s)].flatMap((element) => {
      const own = element.getBoundingClientRect();
      const cut = [element, ...element.querySelectorAll<HTMLElement>('*')].some((e) => e.scrollWidth > e.clientWidth + 1);
      return cut || own.right > box.right + 0.5 || own.left < box.left - 0.5 ? [element.innerText] : [];
    });
  }, [selector, within] as const);

  it('shows "Mostra cartella" and "Apri file" whole in the inspector', async () => {
    const { page } = app;
    await page.evaluate((h) => (window.location.hash = h), `#/volume/${uuid}`);
    await page.locator('[data-slot="item-row"]', { hasText: 'notes.txt' }).click();
    await page.locator('[data-slot="reveal-folder"]').waitFor();
    expect(await page.locator('[data-slot="reveal-folder"]').innerText()).toBe('Mostra cartella');
    expect(await clipped('[data-slot="open-file"], [data-slot="reveal-folder"]', '[data-slot="inspector"]')).toEqual([]);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'pages', 'italian-inspector-1100.png') });
  });

  it('shows "Oggi" whole in the timeline header', async () => {
    const { page } = app;
    await page.evaluate(() => (window.location.hash = '#/timeline'));
    await page.locator('[data-action="today"]').waitFor();
    expect(await clipped('[data-action="today"], [data-slot="period-group"]', '[data-page="timeline"] header')).toEqual([]);
    const row = await page.locator('[data-page="timeline"] header > div').first().evaluate((e) => e.scrollWidth <= e.clientWidth);
    expect(row).toBe(true);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'pages', 'italian-timeline-1100.png') });
  });
});
