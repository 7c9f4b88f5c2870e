// Motion that would keep a software-rendered window drawing: the home page's logo turns one round
// and comes to rest, endless animations wait while the window is away, and reduced motion turns
// the theme's circular reveal off.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { ORIGIN } from './harness';
import { startRecordingApp, type RecordingApp } from './recording-bridge';

/** Every animation of the document: its target's class, play state and end time. */
const animations = (page: Page) =>
  page.evaluate(() =>
    document.getAnimations().map((a) => {
      const effect = a.effect as KeyframeEffect;
      return {
        target: (effect.target as Element | null)?.getAttribute('class') ?? '',
        state: a.playState,
        end: effect.getComputedTiming().endTime as number,
      };
    }),
  );

/** Makes the page believe its window lost (false) or got back (true) the focus. */
const windowFocus = (page: Page, focused: boolean) =>
  page.evaluate((value) => {
    Object.defineProperty(document, 'hasFocus', { value: () => value, configurable: true });
    window.dispatchEvent(new Event(value ? 'focus' : 'blur'));
  }, focused);

describe('motion', () => {
  let app: RecordingApp;

  beforeAll(async () => {
    app = await startRecordingApp({ locale: 'en-GB' });
  });

  afterAll(async () => {
    await app?.close();
  });

  it('turns the home logo one round, which ends at rest, and leaves nothing animating for good', async () => {
    const { page } = app;
    await page.goto(`${ORIGIN}/#/`);
    await page.locator('[data-page="home"] .home-hero [data-slot="logo"] >> visible=true').waitFor();
    const spins = (await animations(page)).filter((a) => a.target.startsWith('logo-spin-shape'));
    expect(spins.length).toBeGreaterThan(0);
    expect(spins.map((a) => a.end)).toEqual(spins.map(() => 16_000));
    expect((await animations(page)).filter((a) => !Number.isFinite(a.end))).toEqual([]);
    // Played to its end, each shape stands as the logo does at rest.
    const transforms = await page.evaluate(() => {
      for (const a of document.getAnimations()) a.finish();
      return [...document.querySelectorAll('.home-hero [data-slot="logo"] path')].map((p) => getComputedStyle(p).transform);
    });
    for (const transform of transforms) {
      const [a, b, c, d] = (/matrix\(([^)]+)\)/.exec(transform)?.[1] ?? '1, 0, 0, 1').split(',').map(Number);
      expect([a, b, c, d].map((v) => Math.round(v * 1000) / 1000)).toEqual([1, 0, 0, 1]);
    }
  });

  it('pauses the endless animations while the window is unfocused or hidden, and runs them on after', async () => {
    const firstRun = await startRecordingApp({ locale: 'en-GB', onboarded: false });
    const { page } = firstRun;
    await page.goto(`${ORIGIN}/#/`);
    await page.locator('[data-slot="onboarding-overlay"] .onboarding-orb').first().waitFor({ state: 'attached' });
    const orbs = async () => (await animations(page)).filter((a) => a.target.includes('onboarding-orb')).map((a) => a.state);
    expect(await orbs()).toEqual(['running', 'running']);
    await windowFocus(page, false);
    expect(await orbs()).toEqual(['paused', 'paused']);
    await windowFocus(page, true);
    expect(await orbs()).toEqual(['running', 'running']);
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    expect(await orbs()).toEqual(['paused', 'paused']);
    await firstRun.close();
  });

  it('switches the theme without the circular reveal under reduced motion', async () => {
    const { page } = app;
    await page.goto(`${ORIGIN}/#/about`);
    await page.evaluate(() =>
      localStorage.setItem('app-store-preferences', JSON.stringify({ state: { language: 'en', onboardingCompleted: true }, version: 0 })),
    );
    await page.emulateMedia({ colorScheme: 'light', reducedMotion: 'reduce' });
    await page.reload();
    await page.evaluate(() => {
      const doc = document as Document & { startViewTransition?: (update: () => void) => unknown; transitions?: number };
      const original = doc.startViewTransition?.bind(doc);
      doc.transitions = 0;
      doc.startViewTransition = (update) => {
        doc.transitions! += 1;
        return original!(update);
      };
      window.location.hash = '#/settings';
    });
    const toggle = page.locator('[data-action="theme-toggle"]');
    await toggle.click();
    await expect.poll(() => page.evaluate(() => document.documentElement.className)).toContain('dark');
    expect(await page.evaluate(() => (document as Document & { transitions?: number }).transitions)).toBe(0);
    await page.evaluate(() => localStorage.removeItem('theme'));
    await page.emulateMedia({ colorScheme: 'light', reducedMotion: 'no-preference' });
  });
});
