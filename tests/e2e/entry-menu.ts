// Right-click menus of the browsing pages in browser tests: open one on an element, read its
// entries, choose one. A choice made within 250 ms of opening is ignored by design, so the
// choice is repeated until the menu closes instead of waiting a fixed time.
import { expect } from 'vitest';
import type { Locator, Page } from 'playwright-core';

export async function openEntryMenu(page: Page, target: Locator): Promise<Locator> {
  await target.click({ button: 'right' });
  const menu = page.locator('[data-slot="entry-menu"][data-state="open"]');
  await menu.waitFor();
  return menu;
}

export const menuEntries = (menu: Locator) =>
  menu.locator('[data-entry]').evaluateAll((items) => items.map((item) => item.getAttribute('data-entry')));

export async function chooseEntry(menu: Locator, entry: string): Promise<void> {
  const item = menu.locator(`[data-entry="${entry}"]`);
  await expect
    .poll(async () => {
      if (await menu.isVisible()) await item.click({ timeout: 1000 }).catch(() => {});
      return menu.isVisible();
    })
    .toBe(false);
}
