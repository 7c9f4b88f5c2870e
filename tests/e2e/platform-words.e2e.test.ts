// The words a Linux user meets, in both languages, on the real core: the item menus reveal in
// the file manager, the settings speak of the tray and the taskbar, the add-volume field
// suggests a path under /media. No text names another system's parts.
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openEntryMenu } from './entry-menu';
import { driverAvailable, ORIGIN, skipReason, startApp, type App } from './harness';

if (skipReason) console.warn(skipReason);

const FOREIGN = /Finder|Dock|macOS|\/Volumes\/|C:\\/;

describe.skipIf(!driverAvailable)('Linux words in the window', () => {
  let app: App;
  let tmp: string;
  let uuid = '';

  beforeAll(async () => {
    tmp = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-words-')));
    const disk = path.join(tmp, 'Studio');
    mkdirSync(disk, { recursive: true });
    writeFileSync(path.join(disk, 'notes.txt'), 'notes');
    const volumesFile = path.join(tmp, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: disk, label: 'Studio', filesystem: 'ext4', serial: 51, total: 4_000_000_000, available: 1_000_000_000, optical: false },
    ]));
    app = await startApp({ locale: 'en-GB', volumesFile });
    uuid = ((await app.driver.request('add_volume', { request: { rootPath: disk } })).value as { volume: { uuid: string } }).volume.uuid;
    expect((await app.driver.request('scan_volume', { request: { volumeUuid: uuid } })).ok).toBe(true);
  });

  afterAll(async () => {
    await app?.close();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });

  const start = async (language: 'en' | 'it') => {
    const { page } = app;
    await page.goto(`${ORIGIN}/`);
    await page.evaluate((lang) => localStorage.setItem('app-store-preferences', JSON.stringify({
      state: { language: lang, onboardingCompleted: true, viewMode: 'list' }, version: 0,
    })), language);
    await page.reload();
    await page.locator('[data-page="home"]').waitFor();
  };
  const go = async (hash: string, name: string) => {
    await app.page.evaluate((h) => (window.location.hash = h), hash);
    await app.page.locator(`[data-page="${name}"]`).waitFor();
  };

  it.each([
    ['en', 'Show in file manager', ['Show tray icon', 'Show taskbar icon']],
    ['it', 'Mostra nel file manager', ["Mostra icona nell'area di notifica", 'Mostra icona nella barra delle applicazioni']],
  ] as const)('%s', async (language, reveal, settings) => {
    const { page } = app;
    await start(language);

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
