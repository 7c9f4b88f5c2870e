// The layout around every page: menu actions and shortcuts by page, panel widths, the narrow
// window, the blocking overlay and the onboarding, against the recording bridge.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import path from 'node:path';
import { ARTIFACTS_DIR, ORIGIN, screenshotInScheme } from './harness';
import { fail, startRecordingApp, type RecordingApp } from './recording-bridge';

type Prefs = Record<string, unknown>;

const prefs = (page: Page): Promise<Prefs> =>
  page.evaluate(() => JSON.parse(localStorage.getItem('app-store-preferences') ?? '{}').state ?? {});
const hashOf = (page: Page) => new URL(page.url()).hash;
const zoomOf = (page: Page) => page.evaluate(() => document.body.style.zoom);
const sidebarState = (page: Page) => page.locator('[data-slot="sidebar"][data-state]').getAttribute('data-state');
const focusedId = (page: Page) => page.evaluate(() => document.activeElement?.id ?? '');

const PAGE_OF: Record<string, string> = {
  '#/': 'home', '#/search': 'search', '#/timeline': 'timeline', '#/settings': 'settings', '#/tags': 'tags',
  '#/volume/0b6f1c9e-aaaa-5bbb-8ccc-123456789abc': 'volume-explorer', '#/about': 'about',
};

async function show(page: Page, hash: string) {
  await page.evaluate((h) => (window.location.hash = h), hash);
  await page.locator(`[data-page="${PAGE_OF[hash]}"]`).waitFor();
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur?.());
}

/** What an action should do: go somewhere, flip a stored preference, or leave it alone. */
type Effect = { goes: string } | { flips: string } | { keeps: string } | { sets: [string, unknown] };

async function expectEffect(page: Page, act: () => Promise<void>, effect: Effect) {
  const before = await prefs(page);
  await act();
  if ('goes' in effect) {
    await expect.poll(() => hashOf(page)).toBe(effect.goes);
    return;
  }
  // Menu actions and keys act synchronously, and the store writes its preferences at once.
  const after = await prefs(page);
  if ('flips' in effect) expect(after[effect.flips], effect.flips).toBe(!before[effect.flips]);
  if ('keeps' in effect) expect(after[effect.keeps], effect.keeps).toBe(before[effect.keeps]);
  if ('sets' in effect) expect(after[effect.sets[0]]).toBe(effect.sets[1]);
}

describe('the layout with a calm catalog', () => {
  let app: RecordingApp;
  let page: Page;

  beforeAll(async () => {
    app = await startRecordingApp({ locale: 'en-GB' });
    page = app.page;
    await page.goto(`${ORIGIN}/#/`);
    await page.locator('[data-page="home"]').waitFor();
  });

  afterAll(async () => {
    await app?.close();
  });

  const MENU_ACTIONS: [string, string, Effect][] = [
    ['#/', 'new_disk', { goes: '#/add-volume' }],
    ['#/', 'new_tag', { goes: '#/tags' }],
    ['#/search', 'new_smart_folder', { goes: '#/smart-folders' }],
    ['#/', 'open_settings', { goes: '#/settings' }],
    ['#/', 'toggle_filters', { keeps: 'filtersPanelOpen' }],
    ['#/settings', 'toggle_filters', { keeps: 'filtersPanelOpen' }],
    ['#/search', 'toggle_filters', { flips: 'filtersPanelOpen' }],
    ['#/timeline', 'toggle_filters', { flips: 'filtersPanelOpen' }],
    ['#/', 'toggle_inspector', { keeps: 'detailPanelOpen' }],
    ['#/search', 'toggle_inspector', { flips: 'detailPanelOpen' }],
    ['#/search', 'toggle_inspector', { flips: 'detailPanelOpen' }],
    ['#/settings', 'toggle_hidden_files', { flips: 'showHiddenFiles' }],
    ['#/', 'toggle_hide_grid_size', { flips: 'hideGridSize' }],
    ['#/settings', 'view_list', { keeps: 'viewMode' }],
    ['#/', 'view_list', { sets: ['viewMode', 'list'] }],
    ['#/timeline', 'view_grid', { sets: ['viewMode', 'grid'] }],
    ['#/tags', 'view_list', { keeps: 'viewMode' }],
    ['#/', 'no_such_action', { keeps: 'viewMode' }],
    ['#/', 'tray_toggle', { keeps: 'viewMode' }],
  ];

  it.each(MENU_ACTIONS)('on %s the menu action %s acts as its table says', async (start, id, effect) => {
    await show(page, start);
    await expectEffect(page, () => app.emit('velmor://menu-action', id), effect);
    if ('keeps' in effect) expect(hashOf(page)).toBe(start);
  });

  it('takes the id from an object payload too', async () => {
    await show(page, '#/');
    await app.emit('velmor://menu-action', { id: 'new_tag' });
    await expect.poll(() => hashOf(page)).toBe('#/tags');
  });

  it('follows the key rules for ids the shell sends from key presses', async () => {
    const keys = (id: string) => app.emit('velmor://menu-action', { id, source: 'keys' });
    const volume = '#/volume/0b6f1c9e-aaaa-5bbb-8ccc-123456789abc';
    await show(page, volume);
    await keys('open_search');
    await expect.poll(() => focusedId(page)).toBe('catalog-search-input');
    expect(hashOf(page)).toBe(volume);
    // Typing in the field: the keys stay in the field, Ctrl+B excepted.
    const before = await prefs(page);
    for (const id of ['view_list', 'view_grid', 'toggle_inspector', 'toggle_hidden_files', 'nav_back', 'new_tag']) await keys(id);
    expect(await prefs(page)).toEqual(before);
    expect(hashOf(page)).toBe(volume);
    const sidebar = await sidebarState(page);
    await keys('toggle_sidebar');
    await expect.poll(() => sidebarState(page)).not.toBe(sidebar);
    await keys('toggle_sidebar');
    await expect.poll(() => sidebarState(page)).toBe(sidebar);
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur?.());
    await expectEffect(page, () => keys('toggle_hidden_files'), { flips: 'showHiddenFiles' });
    await keys('new_tag');
    await expect.poll(() => hashOf(page)).toBe('#/tags');
    // From the menu itself the same id opens the search page.
    await show(page, volume);
    await app.emit('velmor://menu-action', 'open_search');
    await expect.poll(() => hashOf(page)).toBe('#/search');
  });

  it('opens the search and focuses its field from the menu', async () => {
    await show(page, '#/');
    await app.emit('velmor://menu-action', 'open_search');
    await expect.poll(() => hashOf(page)).toBe('#/search');
    await expect.poll(() => focusedId(page)).toBe('catalog-search-input');
  });

  it('toggles the sidebar from the menu and with Ctrl+B', async () => {
    await show(page, '#/');
    expect(await sidebarState(page)).toBe('expanded');
    await app.emit('velmor://menu-action', 'toggle_sidebar');
    await expect.poll(() => sidebarState(page)).toBe('collapsed');
    await page.keyboard.press('Control+b');
    await expect.poll(() => sidebarState(page)).toBe('expanded');
  });

  it('zooms in steps of 0.1 between 0.75 and 2, and back to 1', async () => {
    await show(page, '#/');
    for (let i = 0; i < 15; i++) await app.emit('velmor://menu-action', 'zoom_in');
    expect(await zoomOf(page)).toBe('2');
    await app.emit('velmor://menu-action', 'zoom_reset');
    expect(await zoomOf(page)).toBe('1');
    await app.emit('velmor://menu-action', 'zoom_out');
    await app.emit('velmor://menu-action', 'zoom_out');
    expect(await zoomOf(page)).toBe('0.8');
    await app.emit('velmor://menu-action', 'zoom_out');
    await app.emit('velmor://menu-action', 'zoom_out');
    expect(await zoomOf(page)).toBe('0.75');
    await app.emit('velmor://menu-action', 'zoom_reset');
    expect(await zoomOf(page)).toBe('1');
  });

  const SHORTCUTS: [string, string, Effect][] = [
    ['#/', 'Control+Shift+N', { goes: '#/add-volume' }],
    ['#/search', 'Control+Shift+D', { goes: '#/add-volume' }],
    ['#/', 'Control+Shift+T', { goes: '#/tags' }],
    ['#/', 'Control+Shift+G', { goes: '#/smart-folders' }],
    ['#/', 'Control+,', { goes: '#/settings' }],
    ['#/', 'Meta+,', { goes: '#/settings' }],
    ['#/search', 'Control+Shift+F', { flips: 'filtersPanelOpen' }],
    ['#/', 'Control+Shift+F', { keeps: 'filtersPanelOpen' }],
    ['#/search', 'Control+Shift+I', { flips: 'detailPanelOpen' }],
    ['#/search', 'Control+Shift+I', { flips: 'detailPanelOpen' }],
    ['#/', 'Control+Shift+>', { flips: 'showHiddenFiles' }],
    ['#/', 'Control+1', { sets: ['viewMode', 'list'] }],
    ['#/', 'Control+2', { sets: ['viewMode', 'grid'] }],
    ['#/settings', 'Control+1', { keeps: 'viewMode' }],
  ];

  it.each(SHORTCUTS)('on %s the keys %s act as their table says', async (start, keys, effect) => {
    await show(page, start);
    await expectEffect(page, () => page.keyboard.press(keys), effect);
  });

  it('Ctrl+Shift+F does not move the focus; Ctrl+F focuses the field in place on search and volume pages', async () => {
    await show(page, '#/search');
    await page.keyboard.press('Control+Shift+F');
    expect(await focusedId(page)).toBe('');
    for (const start of ['#/search', '#/volume/0b6f1c9e-aaaa-5bbb-8ccc-123456789abc']) {
      await show(page, start);
      await page.keyboard.press('Control+f');
      expect(await focusedId(page)).toBe('catalog-search-input');
      expect(hashOf(page)).toBe(start);
    }
  });

  it.each(['#/', '#/timeline'])('Ctrl+F on %s opens the search first', async (start) => {
    await show(page, start);
    await page.keyboard.press('Control+f');
    await expect.poll(() => hashOf(page)).toBe('#/search');
    await expect.poll(() => focusedId(page)).toBe('catalog-search-input');
  });

  it('Ctrl+R re-reads the volume list and says so', async () => {
    // A fresh page: a volume list read by an earlier view (the inspector) would still be cached.
    await show(page, '#/');
    await page.reload();
    await page.locator('[data-page="home"]').waitFor();
    app.clearCalls();
    await page.keyboard.press('Control+r');
    await page.locator('[data-sonner-toast][data-type="success"]', { hasText: 'Volume list refreshed' }).waitFor();
    expect(app.callsOf('list_volumes').length).toBeGreaterThan(0);
    expect(hashOf(page)).toBe('#/');
  });

  it('keys typed in the search field do nothing beyond the field, but Ctrl+B still toggles the sidebar', async () => {
    await show(page, '#/search');
    await page.locator('#catalog-search-input').fill('');
    await page.locator('#catalog-search-input').focus();
    const before = await prefs(page);
    await page.keyboard.press('Control+1');
    await page.keyboard.press('Control+Shift+I');
    await page.keyboard.press('Alt+ArrowLeft');
    await page.keyboard.type('a b');
    expect(await page.locator('#catalog-search-input').inputValue()).toBe('a b');
    const after = await prefs(page);
    expect([after.viewMode, after.detailPanelOpen]).toEqual([before.viewMode, before.detailPanelOpen]);
    expect(hashOf(page)).toBe('#/search');
    const sidebar = await sidebarState(page);
    await page.keyboard.press('Control+b');
    await expect.poll(() => sidebarState(page)).not.toBe(sidebar);
    await page.keyboard.press('Control+b');
    await expect.poll(() => sidebarState(page)).toBe(sidebar);
    await page.locator('#catalog-search-input').fill('');
  });

  it('picks the search field\'s placeholder by page and shows the field only on inspector pages', async () => {
    await show(page, '#/search');
    const field = page.locator('#catalog-search-input');
    expect(await field.getAttribute('placeholder')).toBe('Filter current results...');
    await page.evaluate(() => (window.location.hash = '#/search?tags=3'));
    await expect.poll(() => field.getAttribute('placeholder')).toBe('Filter current tag...');
    await show(page, '#/volume/0b6f1c9e-aaaa-5bbb-8ccc-123456789abc');
    expect(await field.getAttribute('placeholder')).toBe('Filter current folder...');
    await show(page, '#/timeline');
    expect(await field.getAttribute('placeholder')).toBe('Filter current results...');
    await show(page, '#/settings');
    expect(await page.locator('#catalog-search-input').count()).toBe(0);
  });

  it('walks the history with Back and Forward and drops the forward entries on a new visit', async () => {
    await page.goto(`${ORIGIN}/#/`);
    await page.reload();
    await page.locator('[data-page="home"]').waitFor();
    const back = page.getByRole('button', { name: 'Back', exact: true });
    const forward = page.getByRole('button', { name: 'Forward', exact: true });
    expect([await back.isDisabled(), await forward.isDisabled()]).toEqual([true, true]);
    await show(page, '#/search');
    await show(page, '#/tags');
    await back.click();
    await expect.poll(() => hashOf(page)).toBe('#/search');
    await page.keyboard.press('Alt+ArrowLeft');
    await expect.poll(() => hashOf(page)).toBe('#/');
    expect(await back.isDisabled()).toBe(true);
    await page.keyboard.press('Alt+ArrowLeft');
    expect(hashOf(page)).toBe('#/');
    await app.emit('velmor://menu-action', 'nav_forward');
    await expect.poll(() => hashOf(page)).toBe('#/search');
    await show(page, '#/settings');
    expect(await forward.isDisabled()).toBe(true);
    await back.click();
    await expect.poll(() => hashOf(page)).toBe('#/search');
    await back.click();
    await expect.poll(() => hashOf(page)).toBe('#/');
    await forward.click();
    await forward.click();
    await expect.poll(() => hashOf(page)).toBe('#/settings');
    expect(await forward.isDisabled()).toBe(true);
  });

  it('closes the inspector away from its pages and reopens it on return', async () => {
    await show(page, '#/search');
    const region = page.locator('[data-slot="inspector-region"]');
    if ((await region.getAttribute('data-state')) !== 'open') await page.keyboard.press('Control+Shift+I');
    await expect.poll(() => region.getAttribute('data-state')).toBe('open');
    await show(page, '#/settings');
    expect((await prefs(page)).detailPanelOpen).toBe(false);
    await show(page, '#/search');
    await expect.poll(() => region.getAttribute('data-state')).toBe('open');
    await page.keyboard.press('Control+Shift+I');
    await show(page, '#/settings');
    await show(page, '#/search');
    expect(await region.getAttribute('data-state')).toBe('closed');
    await page.keyboard.press('Control+Shift+I');
  });

  it('draws the frame in light and dark', async () => {
    await show(page, '#/search');
    const region = page.locator('[data-slot="inspector-region"]');
    if ((await region.getAttribute('data-state')) !== 'open') await page.keyboard.press('Control+Shift+I');
    for (const scheme of ['light', 'dark'] as const) {
      await screenshotInScheme(page, scheme, path.join(ARTIFACTS_DIR, 'frame', `layout-search-${scheme}.png`));
    }
    await page.emulateMedia({ colorScheme: 'light' });
  });

  it('shows the about page as plain text, backquotes included', async () => {
    app.clearCalls();
    await show(page, '#/about');
    const about = page.locator('[data-page="about"]');
    expect(await about.locator('h1').innerText()).toBe('Velmor Architecture');
    expect(await about.locator('h2').allInnerTexts()).toEqual(['Command Surface', 'Backend Responsibilities']);
    const lines = await about.locator('p').allInnerTexts();
    expect(lines).toHaveLength(9);
    expect(lines[1]).toBe('`add_volume` · register or refresh a stable volume identity from a root path.');
    expect(lines[7]).toBe('Incremental scan model with `is_present` and `last_seen_scan_id` markers.');
    expect(app.calls).toEqual([]);
  });

  it('a zoom does not outlive a reload', async () => {
    await app.emit('velmor://menu-action', 'zoom_in');
    expect(await zoomOf(page)).toBe('1.1');
    await page.reload();
    await page.locator('[data-slot="topbar"]').waitFor();
    expect(await zoomOf(page)).toBe('');
  });
});

describe('panel widths', () => {
  let app: RecordingApp;
  let page: Page;

  beforeAll(async () => {
    app = await startRecordingApp({ locale: 'en-GB' });
    page = app.page;
    await page.goto(`${ORIGIN}/#/search`);
    await page.locator('[data-page="search"]').waitFor();
  });

  afterAll(async () => {
    await app?.close();
  });

  const sidebarWidth = () => page.locator('[data-slot="sidebar-container"]').evaluate((e) => e.getBoundingClientRect().width);
  const inspectorWidth = () => page.locator('[data-slot="inspector-region"]').evaluate((e) => e.getBoundingClientRect().width);
  const stored = () =>
    page.evaluate(() => [localStorage.getItem('velmor.left-sidebar-width'), localStorage.getItem('velmor.right-sidebar-width')]);

  const STORED: [string | null, number, number][] = [
    [null, 256, 320],
    ['1000', 420, 520],
    ['100', 220, 260],
    ['abc', 256, 320],
    ['300.5', 300.5, 300.5],
  ];

  it.each(STORED)('a stored width of %s starts the sidebar at %d and the inspector at %d', async (value, left, right) => {
    await page.evaluate((v) => {
      for (const key of ['velmor.left-sidebar-width', 'velmor.right-sidebar-width']) {
        if (v === null) localStorage.removeItem(key);
        else localStorage.setItem(key, v);
      }
    }, value);
    await page.reload();
    await page.locator('[data-page="search"]').waitFor();
    await expect.poll(sidebarWidth).toBe(left);
    await expect.poll(inspectorWidth).toBe(right);
    expect(await stored()).toEqual([String(left), String(right)]);
  });

  async function drag(pane: 'left' | 'right', dx: number) {
    const handle = page.locator(`[data-slot="resize-handle"][data-pane="${pane}"]`);
    const box = (await handle.boundingBox())!;
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    expect(await page.evaluate(() => document.querySelector('.resizing-layout') !== null)).toBe(true);
    for (let step = 1; step <= 10; step++) await page.mouse.move(x + (dx * step) / 10, y);
    await page.mouse.up();
    expect(await page.evaluate(() => document.querySelector('.resizing-layout') !== null)).toBe(false);
  }

  it('drags each panel and stops at its bound, storing the width as it goes', async () => {
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.locator('[data-page="search"]').waitFor();
    await drag('left', 500);
    await expect.poll(sidebarWidth).toBe(420);
    await drag('right', -500);
    await expect.poll(inspectorWidth).toBe(520);
    expect(await stored()).toEqual(['420', '520']);
    await drag('left', -40);
    await expect.poll(sidebarWidth).toBe(380);
    await drag('right', 1000);
    await expect.poll(inspectorWidth).toBe(260);
    expect(await stored()).toEqual(['380', '260']);
  });

  it('below 768 px shows no handles and no inspector, and the sidebar becomes a sheet', async () => {
    await page.setViewportSize({ width: 700, height: 800 });
    try {
      await expect.poll(() => page.locator('[data-slot="resize-handle"]').count()).toBe(0);
      expect(await page.locator('[data-slot="inspector-region"]').count()).toBe(0);
      expect(await page.locator('[data-mobile="true"]').count()).toBe(0);
      await page.locator('[data-sidebar="trigger"]').click();
      await page.locator('[data-mobile="true"]').waitFor();
      expect(await page.locator('[data-mobile="true"] [data-nav="/settings"]').count()).toBe(1);
      const sheet = page.getByRole('dialog', { name: 'Sidebar' });
      expect(await sheet.getAttribute('aria-describedby')).toBeTruthy();
      expect(await sheet.getByText('Displays the mobile sidebar.').count()).toBe(1);
      await page.keyboard.press('Escape');
      await expect.poll(() => page.locator('[data-mobile="true"]').count()).toBe(0);
    } finally {
      await page.setViewportSize({ width: 1400, height: 860 });
    }
    await expect.poll(() => page.locator('[data-slot="resize-handle"]').count()).toBe(2);
  });
});

describe('the tray and taskbar preferences', () => {
  it('sends the stored preferences at start, and the taskbar visibility again after a failed send', async () => {
    let dockAnswers = 0;
    const app = await startRecordingApp({
      locale: 'en-GB',
      fixtures: { set_dock_icon_visible: () => (++dockAnswers === 1 ? fail('no taskbar') : null) },
    });
    try {
      await app.page.goto(`${ORIGIN}/#/`);
      await app.page.locator('[data-page="home"]').waitFor();
      await app.waitForCall('set_dock_icon_visible');
      expect(app.callsOf('set_tray_icon_visible').map((c) => c.args)).toEqual([{ visible: true }]);
      expect(app.callsOf('set_dock_icon_preference').map((c) => c.args)).toEqual([{ visible: true }]);
      expect(app.callsOf('set_dock_icon_visible').map((c) => c.args)).toEqual([{ visible: true }]);
      // The failed send was forgotten: the next focus sends again, and the one after does not.
      await app.page.evaluate(() => window.dispatchEvent(new Event('focus')));
      await app.waitForCall('set_dock_icon_visible', 2);
      await app.page.evaluate(() => window.dispatchEvent(new Event('focus')));
      await app.page.evaluate(() => window.dispatchEvent(new Event('focus')));
      expect(app.callsOf('set_dock_icon_visible').length).toBe(2);
      expect(app.consoleErrors.some((line) => line.includes('Cannot update dock visibility:'))).toBe(true);
    } finally {
      await app.close();
    }
  });
});
