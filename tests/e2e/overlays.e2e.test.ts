// The first-run onboarding and the blocking overlay: steps, skip and its persistence, the
// start flow's answers (cancel, failure, success with progress), and the same start against
// the real core on a real folder.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { ARTIFACTS_DIR, driverAvailable, ORIGIN, screenshotInScheme, startApp, type App } from './harness';
import { deferred, fail, startRecordingApp, type RecordingApp } from './recording-bridge';

const VOLUME = {
  id: 1, uuid: 'vol-travel', name: 'Travel', label: null, filesystem: 'ext4', mountPoint: '/media/travel',
  rootPath: '/media/travel', status: 'mounted', color: null, storageType: null, note: null, deviceTotalSpace: 1e9,
  fileCount: 0, folderCount: 0, totalSize: 0, lastScannedAt: null,
};
const SCAN_RESULT = {
  volumeUuid: 'vol-travel', scanId: 1, scannedFiles: 1200, scannedFolders: 40, scannedBytes: 3_500_000,
  startedAt: '2026-01-01T00:00:00Z', finishedAt: '2026-01-01T00:00:05Z',
};
const progress = (extra: Record<string, unknown>) => ({
  volumeUuid: 'vol-travel', scanId: 1, phase: 'running', scannedFiles: 0, scannedFolders: 0, scannedBytes: 0,
  currentPath: null, ...extra,
});

const onboarding = (page: Page) => page.locator('[data-slot="onboarding-overlay"]');
const overlay = (page: Page) => page.locator('[data-slot="blocking-overlay"]');
const badge = (page: Page) => page.locator('[data-slot="onboarding-step"]').innerText();
const button = (page: Page, name: string) => page.getByRole('button', { name, exact: true });

const snapshot = (page: Page, scheme: 'light' | 'dark', name: string) =>
  screenshotInScheme(page, scheme, path.join(ARTIFACTS_DIR, 'frame', `${name}-${scheme}.png`));

async function toFinalStep(page: Page) {
  for (let i = 0; i < 3; i++) await button(page, 'Continue').click();
  await page.locator('[data-slot="onboarding-final"]').waitFor();
}

describe('the onboarding against the recording bridge', () => {
  let app: RecordingApp;
  let page: Page;

  beforeAll(async () => {
    app = await startRecordingApp({ locale: 'en-GB', onboarded: false });
    page = app.page;
  });

  afterAll(async () => {
    await app?.close();
  });

  async function firstRun(hash = '#/') {
    await page.goto(`${ORIGIN}/${hash}`);
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await onboarding(page).waitFor();
  }

  it('counts four steps, the last without Continue', async () => {
    await firstRun();
    const seen: [string, string][] = [];
    for (let i = 0; i < 3; i++) {
      seen.push([await badge(page), await page.locator('[data-slot="onboarding-statement"]').innerText()]);
      await button(page, 'Continue').click();
    }
    expect(seen).toEqual([
      ['Step 1 / 4', 'Never sure where your files are?'],
      ['Step 2 / 4', 'Index everything. Offline.'],
      ['Step 3 / 4', 'Browse, search, and find instantly.'],
    ]);
    expect(await badge(page)).toBe('Step 4 / 4');
    for (const scheme of ['light', 'dark'] as const) await snapshot(page, scheme, 'onboarding-final');
    await page.emulateMedia({ colorScheme: 'light' });
    expect(await button(page, 'Continue').count()).toBe(0);
    expect(await button(page, 'Add your first disk').isVisible()).toBe(true);
    expect(await button(page, 'Skip for now').isVisible()).toBe(true);
  });

  it('Skip goes home, fades out and is remembered across a reload', async () => {
    await firstRun('#/tags');
    await button(page, 'Skip').click();
    await expect.poll(() => new URL(page.url()).hash).toBe('#/');
    await onboarding(page).waitFor({ state: 'detached' });
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('app-store-preferences')))!).state.onboardingCompleted).toBe(true);
    await page.reload();
    await page.locator('[data-page="home"]').waitFor();
    expect(await onboarding(page).count()).toBe(0);
  });

  it('a cancelled folder picker leaves the final step idle and adds nothing', async () => {
    await firstRun();
    await toFinalStep(page);
    app.clearCalls();
    app.answer({ 'plugin:dialog|open': null });
    await button(page, 'Add your first disk').click();
    await app.waitForCall('plugin:dialog|open');
    expect(app.callsOf('plugin:dialog|open')[0].args).toEqual({
      options: { directory: true, multiple: false, title: 'Select volume root' },
    });
    expect(await button(page, 'Add your first disk').isEnabled()).toBe(true);
    expect(app.callsOf('add_volume')).toEqual([]);
  });

  it('a failed add shows the notice and returns to idle; Skip is disabled while it runs', async () => {
    await firstRun();
    await toFinalStep(page);
    const gate = deferred();
    app.answer({
      'plugin:dialog|open': '/nowhere',
      add_volume: () => gate.promise.then(() => fail('Path not found: /nowhere')),
    });
    await button(page, 'Add your first disk').click();
    await page.locator('[data-slot="onboarding-progress"]').waitFor();
    expect(await page.locator('[data-slot="onboarding-progress"]').innerText()).toContain('Indexing in progress: Volume');
    expect(await button(page, 'Skip').isDisabled()).toBe(true);
    gate.resolve(undefined);
    await page.locator('[data-sonner-toast][data-type="error"]', { hasText: 'Disk selection or indexing failed' }).waitFor();
    expect(await button(page, 'Add your first disk').isEnabled()).toBe(true);
    expect(await button(page, 'Skip').isEnabled()).toBe(true);
    expect(await overlay(page).count()).toBe(0);
    expect(await page.locator('[data-sonner-toast]', { hasText: 'Path not found' }).count()).toBe(0);
  });

  it('a successful start scans behind the overlay that follows the progress, then goes home', async () => {
    await firstRun('#/search');
    await toFinalStep(page);
    const scan = deferred();
    app.clearCalls();
    app.answer({
      'plugin:dialog|open': '/media/travel',
      add_volume: { volume: VOLUME, alreadyIndexed: false },
      scan_volume: () => scan.promise.then(() => SCAN_RESULT),
    });
    await button(page, 'Add your first disk').click();
    await app.waitForCall('scan_volume');
    await overlay(page).waitFor();
    const title = page.locator('#blocking-overlay-title');
    const bar = overlay(page).getByRole('progressbar');
    const stats = page.locator('[data-slot="blocking-overlay-stats"]');
    expect(await title.innerText()).toBe('Indexing: Travel');
    expect(await page.locator('#blocking-overlay-desc').innerText()).toBe('Indexing volume…');
    expect(await bar.getAttribute('aria-valuenow')).toBe('0');
    expect(await stats.count()).toBe(0);

    const PROGRESS: [Record<string, unknown>, string | null, string][] = [
      [{ volumeUuid: 'another', estimatedProgress: 90, scannedFiles: 9 }, null, '0'],
      [{ estimatedProgress: 37.5, scannedFiles: 1200, scannedBytes: 3_500_000 }, '1200 files · 3.3 MB', '37.5'],
      [{ estimatedProgress: 150, scannedFiles: 1300, scannedBytes: 3_600_000 }, '1300 files · 3.4 MB', '100'],
      [{ estimatedProgress: null, scannedFiles: 1400, scannedBytes: 0 }, '1400 files · 0 B', '0'],
      [{ estimatedProgress: 'soon', scannedFiles: 1500, scannedBytes: 1024 }, '1500 files · 1.0 KB', 'indeterminate'],
    ];
    for (const [extra, line, value] of PROGRESS) {
      await app.emit('scan://progress', progress(extra));
      if (line === null) expect(await stats.count()).toBe(0);
      else await expect.poll(() => stats.innerText()).toBe(line);
      if (value === 'indeterminate') expect(await bar.getAttribute('data-state')).toBe('indeterminate');
      else expect(await bar.getAttribute('aria-valuenow')).toBe(value);
    }
    await app.emit('scan://progress', progress({ estimatedProgress: 42, scannedFiles: 1200, scannedBytes: 3_500_000 }));
    await expect.poll(() => bar.getAttribute('aria-valuenow')).toBe('42');

    // The overlay holds the window: no click, key or menu action gets through.
    await page.mouse.click(100, 300);
    await page.keyboard.press('Control+,');
    await app.emit('velmor://menu-action', 'new_tag');
    expect(new URL(page.url()).hash).toBe('#/search');
    expect(await page.evaluate(() => document.querySelector('[data-layout-root]')?.hasAttribute('inert'))).toBe(true);

    for (const scheme of ['light', 'dark'] as const) await snapshot(page, scheme, 'overlay');
    await page.emulateMedia({ colorScheme: 'light' });

    scan.resolve(undefined);
    await page.locator('[data-slot="onboarding-done"]').waitFor();
    expect(await page.locator('[data-slot="onboarding-done"]').innerText()).toContain(
      'Scanned files: 1,200 - Scanned data: 3.3 MB',
    );
    expect(await overlay(page).count()).toBe(0);
    await expect.poll(() => new URL(page.url()).hash).toBe('#/');
    await onboarding(page).waitFor({ state: 'detached' });
    expect(app.calls.filter((c) => ['plugin:dialog|open', 'add_volume', 'scan_volume'].includes(c.cmd)).map((c) => [c.cmd, c.args])).toEqual([
      ['plugin:dialog|open', { options: { directory: true, multiple: false, title: 'Select volume root' } }],
      ['add_volume', { request: { rootPath: '/media/travel' } }],
      ['scan_volume', { request: { volumeUuid: 'vol-travel' } }],
    ]);
  });

  it('asks before the picked folder moves a known volume, and Cancel adds nothing', async () => {
    await firstRun();
    await toFinalStep(page);
    app.clearCalls();
    app.answer({
      'plugin:dialog|open': '/media/travel/Photos',
      list_connected_volumes: [{ signature: 's', name: 'Travel', filesystem: 'ext4', mountPoint: '/media/travel', deviceTotalSpace: 1e9, deviceAvailableSpace: 1e8 }],
      list_volumes: [VOLUME],
      add_volume: { volume: VOLUME, alreadyIndexed: true },
    });
    await button(page, 'Add your first disk').click();
    const question = page.locator('[data-dialog="repoint-volume"]');
    await question.waitFor();
    expect(await question.innerText()).toContain('already in the catalog as “Travel”, indexed from /media/travel.');
    await question.getByRole('button', { name: 'Cancel' }).click();
    await question.waitFor({ state: 'detached' });
    expect(app.callsOf('add_volume')).toEqual([]);
    expect(await button(page, 'Add your first disk').isEnabled()).toBe(true);
    app.answer({ list_connected_volumes: [], list_volumes: [] });
  });

  it('a failed scan hides the overlay, shows the notice and returns to idle', async () => {
    await firstRun();
    await toFinalStep(page);
    app.answer({
      'plugin:dialog|open': '/media/travel',
      add_volume: { volume: VOLUME, alreadyIndexed: false },
      scan_volume: fail('Volume disconnected'),
    });
    await button(page, 'Add your first disk').click();
    await page.locator('[data-sonner-toast][data-type="error"]', { hasText: 'Disk selection or indexing failed' }).waitFor();
    expect(await overlay(page).count()).toBe(0);
    expect(await button(page, 'Add your first disk').isEnabled()).toBe(true);
  });
});

describe.skipIf(!driverAvailable)('the onboarding against the real core', () => {
  let app: App;
  let disk: string;
  let scratch: string;

  beforeAll(async () => {
    scratch = mkdtempSync(path.join(tmpdir(), 'velmor-e2e-onboarding-'));
    disk = path.join(scratch, 'travel');
    for (const [rel, body] of [['a.txt', 'alpha'], ['photos/b.jpg', 'bravo!'], ['photos/2024/c.raw', 'charlie-raw']]) {
      mkdirSync(path.dirname(path.join(disk, rel)), { recursive: true });
      writeFileSync(path.join(disk, rel), body);
    }
    const volumesFile = path.join(scratch, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: disk, label: 'Travel', filesystem: 'ext4', serial: 48879, total: 1_000_000, available: 250_000, optical: false },
    ]));
    app = await startApp({ locale: 'en-GB', onboarded: false, volumesFile, host: { 'plugin:dialog|open': () => disk } });
  });

  afterAll(async () => {
    await app?.close();
    rmSync(scratch, { recursive: true, force: true });
  });

  it('"Add your first disk" adds and scans the chosen folder behind the overlay, and the catalog holds it', async () => {
    const { page } = app;
    await page.goto(`${ORIGIN}/#/`);
    await onboarding(page).waitFor();
    // Record what the overlay showed while it was up (the scan may be over in a moment) and
    // the progress the core sent.
    await page.evaluate(() => {
      const seen: string[] = [];
      (window as any).__overlaySeen = seen;
      const progress: unknown[] = [];
      (window as any).__progressSeen = progress;
      void window.__VELMOR__!.listen!('scan://progress', (event) => progress.push(event.payload));
      new MutationObserver(() => {
        const layer = document.querySelector('[data-slot="blocking-overlay"]');
        if (!layer) return;
        const title = layer.querySelector('#blocking-overlay-title')?.textContent ?? '';
        const stats = layer.querySelector('[data-slot="blocking-overlay-stats"]')?.textContent ?? '';
        const bar = layer.querySelector('[role="progressbar"]')?.getAttribute('aria-valuenow') ?? '';
        const line = `${title} | ${stats} | ${bar}`;
        if (seen[seen.length - 1] !== line) seen.push(line);
      }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
    });
    await toFinalStep(page);
    await button(page, 'Add your first disk').click();
    await page.locator('[data-slot="onboarding-done"]').waitFor();
    expect(await page.locator('[data-slot="onboarding-done"]').innerText()).toContain('Scanned files: 3 - Scanned data: 22 B');
    await onboarding(page).waitFor({ state: 'detached' });
    const seen: string[] = await page.evaluate(() => (window as any).__overlaySeen);
    expect(seen[0]).toBe('Indexing: Travel |  | 0');
    // Each line painted in between is one the core's progress gave (the last may be hidden before it paints).
    const progress = (await page.evaluate(() => (window as any).__progressSeen)) as Record<string, unknown>[];
    const last = progress[progress.length - 1];
    expect(last).toMatchObject({ phase: 'completed', scannedFiles: 3, scannedBytes: 22, estimatedProgress: 100 });
    for (const line of seen.slice(1)) expect(line).toMatch(/^Indexing: Travel \| \d+ files · \d+(\.\d)? [KM]?B \| [\d.]+$/);
    expect(await overlay(page).count()).toBe(0);

    const volumes = (await app.driver.request('list_volumes')).value as { name: string; rootPath: string; fileCount: number }[];
    expect(volumes.map((v) => [v.name, v.rootPath, v.fileCount])).toEqual([['Travel', disk, 3]]);
    expect(app.consoleErrors).toEqual([]);
  });
});
