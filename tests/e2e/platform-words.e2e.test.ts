// The words a Linux user meets, in both languages, on the real core: the item menus reveal in
// the file manager, the settings speak of the tray and the taskbar, the add-volume field
// suggests a path under /media. No text names another system's parts.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openEntryMenu } from './entry-menu';
import { driverAvailable, skipReason, type App } from './harness';
import { openHomeWith, startOnScannedDisk, type ScannedDisk } from './scanned-disk';

if (skipReason) console.warn(skipReason);

const FOREIGN = /Finder|Dock|macOS|\/Volumes\/|C:\\/;

describe.skipIf(!driverAvailable)('Linux words in the window', () => {
  let app: App;
  let scanned: ScannedDisk;
  let uuid = '';

  beforeAll(async () => {
    scanned = await startOnScannedDisk('Studio', 51, { 'notes.txt': 5 });
    ({ app, uuid } = scanned);
  });

  afterAll(async () => {
    await scanned?.close();
  });

  const go = async (hash: string, name: string) => {
    await app.page.evaluate((h) => (window.location.hash = h), hash);
    await app.page.locator(`[data-page="${name}"]`).waitFor();
  };

  it.each([
    ['en', 'Show in file manager', ['Show tray icon', 'Show taskbar icon']],
    ['it', 'Mostra nel file manager', ["Mostra icona nell'area di notifica", 'Mostra icona nella barra delle applicazioni']],
  ] as const)('%s', async (language, reveal, settings) => {
    const { page } = app;
    await openHomeWith(app, { language, viewMode: 'list' });

    await go(`#/volume/${uuid}`, 'volume-explorer');
    const menu = await openEntryMenu(page, page.locator('[data-slot="item-row"]', { hasText: 'notes.txt' }));
    expect(await menu.locator('[data-entry="reveal"]').innerText()).toBe(reveal);
    expect(await menu.innerText()).not.toMatch(FOREIGN);
    await page.keyboard.press('Escape');
    await menu.waitFor({ state: 'detached' });

    await go('#/settings', 'settings');
    const general = (await page.locator('[data-page="settings"]').textContent()) ?? '';
    for (const words of settings) expect(general).toContain(words);
    expect(general).not.toMatch(FOREIGN);

    await go('#/add-volume', 'add-volume');
    const placeholder = (await page.locator('input[name="rootPath"]').getAttribute('placeholder')) ?? '';
    expect(placeholder).toMatch(/^\/media\//);
    expect(placeholder).not.toMatch(FOREIGN);
  });
});
