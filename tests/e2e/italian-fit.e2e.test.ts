// Italian labels are longer than English ones: at the window's smallest size, with the inspector
// open, the inspector's buttons and the timeline's period group show their whole label.
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, driverAvailable, skipReason, type App } from './harness';
import { openHomeWith, startOnScannedDisk, type ScannedDisk } from './scanned-disk';

if (skipReason) console.warn(skipReason);

describe.skipIf(!driverAvailable)('Italian labels at the smallest window', () => {
  let app: App;
  let scanned: ScannedDisk;
  let uuid = '';

  beforeAll(async () => {
    scanned = await startOnScannedDisk('Studio', 71, { 'notes.txt': 5 }, { locale: 'it-IT', viewport: { width: 1100, height: 700 } });
    ({ app, uuid } = scanned);
    await openHomeWith(app, { language: 'it', viewMode: 'list', detailPanelOpen: true });
  });

  afterAll(async () => {
    await scanned?.close();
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
