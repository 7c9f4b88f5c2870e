// Right-click menus of the browsing pages in browser tests: open one on an element, read its
// entries, choose one. A choice made within 250 ms of opening is ignored by design; the menu
// marks itself `data-armed` once its items take a choice, and a choice waits for that mark.
import type { Locator, Page } from 'playwright-core';

export async function openEntryMenu(page: Page, target: Locator): Promise<Locator> {
  await target.click({ button: 'right' });
  const menu = page.locator('[data-slot="entry-menu"][data-state="open"]');
  await menu.waitFor();
  return menu;
}

export const menuEntries = (menu: Locator) =>
  menu.locator('[data-entry]').evaluateAll((items) => items.map((item) => item.getAttribute('data-entry')));

/** The open menu once it takes a choice. */
export const armed = (menu: Locator): Locator => menu.and(menu.page().locator('[data-armed]'));

export async function chooseEntry(menu: Locator, entry: string): Promise<void> {
  await armed(menu).locator(`[data-entry="${entry}"]`).click();
  await menu.waitFor({ state: 'detached' });
}
