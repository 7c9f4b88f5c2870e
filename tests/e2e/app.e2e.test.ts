import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cspViolations, driverAvailable, ORIGIN, skipReason, startApp, type App } from './harness';

if (skipReason) console.warn(skipReason);

const ROUTES: [string, string][] = [
  ['#/', 'home'],
  ['#/search?q=report', 'search'],
  ['#/volume/0b6f1c9e-aaaa-5bbb-8ccc-123456789abc?path=Photos%2F2024', 'volume-explorer'],
  ['#/add-volume?path=%2Fmedia%2Fdisk', 'add-volume'],
  ['#/tags', 'tags'],
  ['#/smart-folders', 'smart-folders'],
  ['#/timeline', 'timeline'],
  ['#/disk-map', 'disk-map'],
  ['#/settings', 'settings'],
  ['#/about', 'about'],
];

describe.skipIf(!driverAvailable)('the interface against the core driver', () => {
  let app: App;

  beforeAll(async () => {
    app = await startApp({ locale: 'it-IT' });
  });

  afterAll(async () => {
    await app?.close();
  });

  it('starts on an empty catalog and shows the layout in Italian by default', async () => {
    const { page } = app;
    await page.goto(`${ORIGIN}/`);
    await page.locator('[data-page="home"]').waitFor();
    expect(await page.evaluate(() => window.__VELMOR__?.invoke('list_volumes'))).toEqual([]);
    expect(await page.locator('html').getAttribute('lang')).toBe('it');
    await expect.poll(() => page.locator('[data-slot="sidebar-wrapper"]').count()).toBe(1);
    expect(await page.locator('[data-nav="/settings"]').innerText()).toBe('Impostazioni');
    expect(await page.locator('[data-nav="/add-volume"]').innerText()).toBe('Aggiungi volume');
  });

  it('reaches every route inside the layout', async () => {
    const { page } = app;
    await page.goto(`${ORIGIN}/`);
    for (const [hash, name] of ROUTES) {
      await page.evaluate((h) => (window.location.hash = h), hash);
      await page.locator(`[data-page="${name}"]`).waitFor();
      expect(await page.locator('[data-slot="sidebar-wrapper"]').count()).toBe(1);
    }
    await page.goto(`${ORIGIN}/${ROUTES[2][0]}`);
    await page.reload();
    await page.locator('[data-page="volume-explorer"]').waitFor();
    expect(new URL(page.url()).hash).toBe(ROUTES[2][0]);
    // No catalog volume has that uuid: the explorer says so and offers the way home.
    await page.getByRole('link', { name: 'Torna alla Home' }).waitFor();
  });

  it('shows the not-found page for an unknown address and goes home from it', async () => {
    const { page } = app;
    await page.goto(`${ORIGIN}/#/no/such/page`);
    await page.locator('[data-page="not-found"]').waitFor();
    expect(await page.locator('[data-page="not-found"]').innerText()).toContain('Pagina non trovata');
    expect(await page.locator('[data-slot="sidebar-wrapper"]').count()).toBe(1);
    await page.getByRole('link', { name: 'Torna alla Home' }).click();
    await page.locator('[data-page="home"]').waitFor();
    expect(new URL(page.url()).hash).toBe('#/');
  });

  it('shows a failed update check in a toast, and the core\'s own text only in the log', async () => {
    const { page, driver } = app;
    const reply = await driver.request('plugin:updater|check', {});
    expect(reply.ok).toBe(false);
    await page.goto(`${ORIGIN}/#/settings`);
    await page.getByRole('button', { name: 'Controlla aggiornamenti' }).click();
    const toast = page.locator('[data-sonner-toast][data-type="error"]');
    await toast.waitFor();
    expect(await toast.innerText()).toBe('Controllo aggiornamenti non riuscito');
    const logged = () => app.consoleErrors.findIndex((line) => line === `Update check failed: ${reply.error}`);
    await expect.poll(logged).toBeGreaterThanOrEqual(0);
    app.consoleErrors.splice(logged(), 1); // expected here; the last test checks the page logged nothing else
  });

  it('switches to English when English is chosen', async () => {
    const { page } = app;
    await page.goto(`${ORIGIN}/#/`);
    await page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { language: 'en' }, version: 0 })),
    );
    await page.reload();
    await page.locator('[data-page="home"]').waitFor();
    await expect.poll(() => page.locator('[data-nav="/settings"]').innerText()).toBe('Settings');
    expect(await page.locator('html').getAttribute('lang')).toBe('en');
    await page.goto(`${ORIGIN}/#/nowhere`);
    expect(await page.locator('[data-page="not-found"]').innerText()).toContain('Page not found');
  });

  it('follows a dark system and draws the display font from /font/', async () => {
    const { page } = app;
    await page.emulateMedia({ colorScheme: 'dark' });
    await page.goto(`${ORIGIN}/#/`);
    await page.locator('[data-page="home"]').waitFor();
    await expect.poll(() => page.evaluate(() => document.documentElement.className)).toContain('dark');
    expect(await page.evaluate(() => document.documentElement.style.colorScheme)).toBe('dark');
    const loaded = await page.evaluate(async () => {
      await document.fonts.ready;
      return [...document.fonts].filter((f) => f.family.includes('Red Hat Display') && f.status === 'loaded').length;
    });
    expect(loaded).toBeGreaterThan(0);
    await page.emulateMedia({ colorScheme: 'light' });
    await expect.poll(() => page.evaluate(() => document.documentElement.className)).toContain('light');
  });

  it('fetched nothing from outside its own origin and broke no content rule', async () => {
    expect(app.foreignRequests).toEqual([]);
    expect(await cspViolations(app.page)).toEqual([]);
    expect(app.consoleErrors).toEqual([]);
  });
});

describe.skipIf(!driverAvailable)('language detection in the browser', () => {
  it('starts in English on an English system', async () => {
    const app = await startApp({ locale: 'en-GB' });
    try {
      await app.page.goto(`${ORIGIN}/`);
      await app.page.locator('[data-page="home"]').waitFor();
      expect(await app.page.locator('[data-nav="/settings"]').innerText()).toBe('Settings');
    } finally {
      await app.close();
    }
  });
});

describe.skipIf(!driverAvailable)('a page file that cannot be fetched', () => {
  it('shows the error screen in place of the layout, and "Go Home" returns without a reload', async () => {
    const app = await startApp({ locale: 'it-IT' });
    try {
      const { page, context } = app;
      await context.route(/\/assets\/tags-[^/]*\.js$/, (route) => route.abort('failed'));
      await page.goto(`${ORIGIN}/`);
      await page.locator('[data-page="home"]').waitFor();
      await page.evaluate(() => ((window as any).__sameDocument = true));
      await page.evaluate(() => (window.location.hash = '#/tags'));
      await page.getByText('Ops!').waitFor();
      expect(await page.locator('[data-slot="sidebar-wrapper"]').count()).toBe(0);
      await page.getByRole('link', { name: 'Torna alla Home' }).click();
      await page.locator('[data-page="home"]').waitFor();
      expect(await page.evaluate(() => (window as any).__sameDocument)).toBe(true);
    } finally {
      await app.close();
    }
  });
});
