// The built-in favourites tag on the real core: stored as "Preferiti" whatever the language, it
// reads "Favorites" in English and "Preferiti" in Italian wherever a tag name is shown: the
// inspector's chips and suggestions, the assign dialog, the tags page, the filters' chips and
// the favourites breadcrumb.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { chooseEntry, openEntryMenu } from './entry-menu';
import { driverAvailable, skipReason, type App } from './harness';
import { openHomeWith, startOnScannedDisk, type ScannedDisk } from './scanned-disk';

if (skipReason) console.warn(skipReason);

describe.skipIf(!driverAvailable)('the favourites tag in the interface language', () => {
  let app: App;
  let scanned: ScannedDisk;
  let uuid = '';
  let favoritesId = 0;

  beforeAll(async () => {
    scanned = await startOnScannedDisk('Studio', 41, { 'beach.jpg': 20_000, 'notes.txt': 900 });
    ({ app, uuid } = scanned);
    const { driver } = app;
    const favorites = (await driver.request('ensure_favorites_tag', {})).value as { id: number; name: string };
    expect(favorites.name).toBe('Preferiti');
    favoritesId = favorites.id;
    await driver.request('create_tag', { request: { name: 'Work', color: '#2563eb' } });
    const hits = (await driver.request('search_files', { request: { query: 'beach', limit: 10, offset: 0 } })).value as { id: number }[];
    await driver.request('assign_tag_to_entity', { request: { tagId: favoritesId, entityType: 'file', entityId: hits[0].id } });
  });

  afterAll(async () => {
    await scanned?.close();
  });

  const go = (hash: string) => app.page.evaluate((h) => (window.location.hash = h), hash);
  const text = (selector: string) => app.page.locator(selector).allInnerTexts();

  it.each([
    ['en', 'Favorites'],
    ['it', 'Preferiti'],
  ] as const)('%s: the built-in tag reads "%s" in every view', async (language, label) => {
    const { page } = app;
    await openHomeWith(app, { language, viewMode: 'list', detailPanelOpen: true });

    await go(`#/volume/${uuid}`);
    const beach = page.locator('[data-slot="item-row"]', { hasText: 'beach.jpg' });
    await beach.click();
    await page.locator('[data-slot="tag-chip"]').first().waitFor();
    expect(await text('[data-slot="tag-chip"]')).toEqual([label]);
    await page.locator('[data-slot="item-row"]', { hasText: 'notes.txt' }).click();
    await expect.poll(() => text('[data-slot="tag-suggestion"]')).toEqual([label, 'Work']);

    await chooseEntry(await openEntryMenu(page, page.locator('[data-slot="item-row"]', { hasText: 'notes.txt' })), 'tag');
    const dialog = page.locator('[data-dialog="assign-tag"]');
    await dialog.locator('[data-field="tag"]').click();
    await expect.poll(() => page.locator('[role="option"]').allInnerTexts()).toEqual(expect.arrayContaining([label, 'Work']));
    await page.keyboard.press('Escape');
    await page.locator('[role="listbox"]').waitFor({ state: 'detached' });
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });

    await go('#/tags');
    await page.locator('[data-row="tag"]').nth(1).waitFor();
    expect(await text('[data-row="tag"] [data-name]')).toContain(label);

    await go(`#/search?tags=${favoritesId}`);
    await expect.poll(() => text('[data-crumb="tag"]')).toEqual([label]);
    await page.keyboard.press('Control+Shift+F');
    await page.locator('[data-slot="filters-panel"] [data-field="tags"]').waitFor();
    expect(await text('[data-slot="filters-panel"] [data-field="tags"] button')).toEqual(expect.arrayContaining([label, 'Work']));
    const everything = await page.locator('body').innerText();
    if (language === 'en') expect(everything).not.toContain('Preferiti');
    await page.keyboard.press('Control+Shift+F');
  });
});
