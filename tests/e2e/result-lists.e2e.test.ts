// The result lists of the browsing pages (search, timeline, explorer) on the real core: columns
// chosen by the list's own width at every window width and panel combination, headers whose
// arrow is the rows' order, a top-bar filter that stays with the list it was typed over, and a
// double Enter that leaves one history entry.
import { mkdirSync, mkdtempSync, realpathSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { driverAvailable, ORIGIN, skipReason, startApp, type App } from './harness';

if (skipReason) console.warn(skipReason);

const REPORTS = 130;
const NOW = Math.floor(Date.now() / 1000);
// Name, size and time orders of the reports are three different permutations.
const sizeOf = (n: number) => ((n * 37) % REPORTS) * 100 + 1;
const hoursAgo = (n: number) => (n * 53) % REPORTS;
const reportName = (n: number) => `quarterly-report-${String(n).padStart(3, '0')}.txt`;

interface Layout {
  nameWidth: number;
  headerNameWidth: number;
  overlaps: string[];
  clipped: string[];
  sideScroll: boolean;
}

describe.skipIf(!driverAvailable)('result lists on the real core', () => {
  let app: App;
  let tmp: string;
  let uuid: string;

  beforeAll(async () => {
    tmp = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-lists-')));
    const disk = path.join(tmp, 'Archive');
    const write = (relative: string, size: number, mtime = NOW) => {
      const file = path.join(disk, relative);
      mkdirSync(path.dirname(file), { recursive: true });
      writeFileSync(file, Buffer.alloc(size, 120));
      utimesSync(file, mtime, mtime);
    };
    for (let n = 1; n <= REPORTS; n++) write(`Reports/${reportName(n)}`, sizeOf(n), NOW - hoursAgo(n) * 3600);
    write('c++/vector.hpp', 4_000);
    write('c++/algorithm.hpp', 9_000);
    write('notes.txt', 1_500);
    const volumesFile = path.join(tmp, 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: disk, label: 'Archive', filesystem: 'ext4', serial: 41, total: 4_000_000_000, available: 1_000_000_000, optical: false },
    ]));
    app = await startApp({ locale: 'en-GB', volumesFile, viewport: { width: 1400, height: 860 } });
    const added = await app.driver.request('add_volume', { request: { rootPath: disk } });
    expect(added.ok).toBe(true);
    uuid = (added.value as { volume: { uuid: string } }).volume.uuid;
    expect((await app.driver.request('scan_volume', { request: { volumeUuid: uuid } })).ok).toBe(true);
  });

  afterAll(async () => {
    await app?.close();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });

  /** A fresh page with the given panels and view, at the given window width. */
  async function openAt(
    hash: string,
    options: { width?: number; filters?: boolean; inspector?: boolean; viewMode?: 'list' | 'grid'; language?: 'en' | 'it' } = {},
  ) {
    const { page } = app;
    await page.setViewportSize({ width: options.width ?? 1400, height: 860 });
    await page.goto(`${ORIGIN}/#/about`);
    await page.evaluate((state) => {
      localStorage.setItem('app-store-preferences', JSON.stringify({ state, version: 0 }));
    }, {
      language: options.language ?? 'en', onboardingCompleted: true, viewMode: options.viewMode ?? 'list',
      filtersPanelOpen: options.filters ?? false, detailPanelOpen: options.inspector ?? false, detailPanelCollapsed: false,
    });
    await page.reload();
    await page.locator('[data-page="about"]').waitFor();
    await page.evaluate((h) => (window.location.hash = h), hash);
  }

  const names = () => app.page.locator('[data-slot="item-row"] [data-slot="item-name"]').allTextContents();

  /** Widths of the name column, header cells that overlap or clip their text, and a sideways scroll. */
  const layout = () =>
    app.page.evaluate((): Layout => {
      const header = document.querySelector('[data-slot="column-header"]')!;
      const cells = [...header.querySelectorAll<HTMLElement>('[role="columnheader"]')].filter((cell) => cell.offsetWidth > 0);
      const overlaps: string[] = [];
      const clipped: string[] = [];
      cells.forEach((cell, i) => {
        const box = cell.getBoundingClientRect();
        const next = cells[i + 1]?.getBoundingClientRect();
        if (next && box.right > next.left + 0.5) overlaps.push(`${cell.textContent} / ${cells[i + 1].textContent}`);
        if (cell.scrollWidth > cell.clientWidth + 1 || box.right > header.getBoundingClientRect().right + 0.5) clipped.push(cell.textContent ?? '');
      });
      const row = document.querySelector<HTMLElement>('[data-slot="item-row"]')!;
      for (const cell of row.querySelectorAll<HTMLElement>('[data-slot="item-size"], [data-slot="item-date"]')) {
        if (cell.offsetWidth > 0 && cell.scrollWidth > cell.clientWidth + 1) clipped.push(cell.textContent ?? '');
      }
      const content = document.querySelector<HTMLElement>('[data-slot="browse-content"], [data-slot="timeline-results"]')!;
      return {
        nameWidth: row.querySelector<HTMLElement>('[data-slot="item-name"]')!.parentElement!.getBoundingClientRect().width,
        headerNameWidth: cells[0].getBoundingClientRect().width,
        overlaps,
        clipped,
        sideScroll: content.scrollWidth > content.clientWidth || row.scrollWidth > row.clientWidth,
      };
    });

  const pages = () => [
    { name: 'search', hash: '#/search?q=quarterly', ready: '[data-page="search"] [data-slot="item-row"]' },
    { name: 'timeline', hash: '#/timeline', ready: '[data-page="timeline"] [data-slot="item-row"]' },
    { name: 'explorer', hash: `#/volume/${uuid}?path=Reports`, ready: '[data-page="volume-explorer"] [data-slot="item-row"]' },
  ];
  const widths = [1100, 1400, 1920];
  const panels = [
    { filters: false, inspector: false }, { filters: true, inspector: false },
    { filters: false, inspector: true }, { filters: true, inspector: true },
  ];

  it('keeps every list readable at 1100, 1400 and 1920 px, with and without the filters and the inspector', async () => {
    const failures: string[] = [];
    for (const target of pages()) {
      for (const width of widths) {
        for (const panel of panels) {
          await openAt(target.hash, { width, ...panel });
          await app.page.locator(target.ready).first().waitFor();
          // The filters column opens with a transition; measure its end state.
          await app.page.waitForFunction(() => document.getAnimations().every((a) => !(a instanceof CSSTransition)));
          const seen = await layout();
          const where = `${target.name} at ${width} px${panel.filters ? ', filters' : ''}${panel.inspector ? ', inspector' : ''}`;
          if (seen.nameWidth < 120 || seen.headerNameWidth < 120) failures.push(`${where}: name ${seen.nameWidth}/${seen.headerNameWidth} px`);
          if (seen.overlaps.length > 0) failures.push(`${where}: headers overlap ${seen.overlaps.join(', ')}`);
          if (seen.clipped.length > 0) failures.push(`${where}: clipped ${seen.clipped.join(', ')}`);
          if (seen.sideScroll) failures.push(`${where}: scrolls sideways`);
        }
      }
    }
    expect(failures).toEqual([]);
  });

  /**
   * What overflows inside the boxes matching `selector`: an element whose content is wider than
   * itself (cut or scrolling sideways), or a box reaching past the container's edges.
   */
  const overflows = (selector: string) =>
    app.page.evaluate((s) => [...document.querySelectorAll<HTMLElement>(s)].flatMap((container) => {
      if (container.offsetWidth === 0) return [];
      const edge = container.getBoundingClientRect();
      const slot = container.dataset.slot ?? container.tagName.toLowerCase();
      const found: string[] = [];
      // A date field hides its cut-off digits inside the engine's own parts: compare its width
      // with the one it takes when nothing constrains it.
      const needed = (input: HTMLInputElement) => {
        const width = input.style.width;
        input.style.width = 'max-content';
        const natural = input.offsetWidth;
        input.style.width = width;
        return natural;
      };
      for (const element of [container, ...container.querySelectorAll<HTMLElement>('*')]) {
        // Boxes drawn only for assistive technology or a form are 1 px wide by design; a closed
        // filters column is out of sight.
        if (!(element instanceof HTMLElement) || element.offsetWidth <= 1 || element.closest('[aria-hidden="true"]')) continue;
        const box = element.getBoundingClientRect();
        const what = `${slot}: ${element.id ? `#${element.id}` : element.dataset.slot ?? element.dataset.action ?? element.dataset.select ?? element.tagName.toLowerCase()}`
          + ` "${(element.innerText || element.getAttribute('value') || '').trim().slice(0, 30)}"`;
        if (element.scrollWidth > element.clientWidth + 1) found.push(`${what} cut (${element.scrollWidth} > ${element.clientWidth})`);
        else if (element instanceof HTMLInputElement && element.type === 'date' && needed(element) > element.offsetWidth + 1) {
          found.push(`${what} cut (needs ${needed(element)} > ${element.offsetWidth})`);
        } else if (box.right > edge.right + 0.5 || box.left < edge.left - 0.5) found.push(`${what} beyond its container`);
      }
      return found;
    }), selector);

  it('fits the timeline toolbar, the filters fields and the result footer in their own width, in English and Italian', async () => {
    const failures: string[] = [];
    const boxes = '[data-page="timeline"] > div > header, [data-slot="filters-panel"], [data-slot$="-footer"]';
    for (const language of ['en', 'it'] as const) {
      for (const target of pages()) {
        for (const width of widths) {
          for (const panel of panels) {
            await openAt(target.hash, { width, language, ...panel });
            await app.page.locator(target.ready).first().waitFor();
            await app.page.waitForFunction(() => document.getAnimations().every((a) => !(a instanceof CSSTransition)));
            // The date fields with a whole date in them, as a user who picked one sees them.
            await app.page.evaluate(() => {
              for (const input of document.querySelectorAll<HTMLInputElement>('[data-slot="filters-panel"] input[type="date"]')) input.value = '2026-12-19';
            });
            const where = `${language} ${target.name} at ${width} px${panel.filters ? ', filters' : ''}${panel.inspector ? ', inspector' : ''}`;
            for (const seen of await overflows(boxes)) failures.push(`${where}: ${seen}`);
          }
        }
      }
    }
    expect(failures).toEqual([]);
  }, 240_000);

  it('chooses the grid columns by the grid width, so card names stay readable', async () => {
    const failures: string[] = [];
    for (const width of widths) {
      for (const panel of panels) {
        await openAt('#/search?q=quarterly', { width, viewMode: 'grid', ...panel });
        await app.page.locator('[data-slot="item-grid-cell"]').first().waitFor();
        await app.page.waitForFunction(() => document.getAnimations().every((a) => !(a instanceof CSSTransition)));
        const cell = await app.page.locator('[data-slot="item-grid-cell"]').first().evaluate((element) => element.getBoundingClientRect().width);
        const grid = await app.page.locator('[data-slot="browse-content"]').evaluate((element) => element.scrollWidth > element.clientWidth);
        if (cell < 150 || grid) failures.push(`${width} px ${JSON.stringify(panel)}: card ${Math.round(cell)} px${grid ? ', scrolls sideways' : ''}`);
      }
    }
    expect(failures).toEqual([]);
  });

  const ordered = {
    name: (a: number, b: number) => a - b,
    size: (a: number, b: number) => sizeOf(a) - sizeOf(b),
    modified: (a: number, b: number) => hoursAgo(b) - hoursAgo(a),
  };
  const reportNumbers = (shown: string[]) => shown.map((name) => Number(/(\d{3})\.txt$/.exec(name)?.[1]));
  const inOrder = (numbers: number[], key: keyof typeof ordered, direction: 'ascending' | 'descending') => {
    const sign = direction === 'ascending' ? 1 : -1;
    return numbers.every((n, i) => i === 0 || sign * ordered[key](numbers[i - 1], n) <= 0);
  };
  /** The header that shows a direction, as [column, direction], or null. */
  const arrow = async () => {
    const sorted = app.page.locator('[data-slot="column-header"] [aria-sort]');
    if ((await sorted.count()) === 0) return null;
    return [await sorted.getAttribute('data-column'), await sorted.getAttribute('aria-sort')] as const;
  };

  it.each([
    { target: 'search opened without a sort', hash: () => '#/search?q=quarterly', all: 100 },
    { target: 'explorer', hash: () => `#/volume/${uuid}?path=Reports`, all: REPORTS },
  ])('shows the rows of the $target in the order its header shows, whole result sorted', async ({ hash, all }) => {
    const { page } = app;
    await openAt(hash());
    await expect.poll(async () => (await names()).length).toBe(all);
    for (const column of ['name', 'size', 'modified', 'size', 'name'] as const) {
      const shown = await arrow();
      if (shown) expect(inOrder(reportNumbers(await names()), shown[0] as keyof typeof ordered, shown[1] as 'ascending')).toBe(true);
      await page.locator(`[data-slot="column-header"] [data-column="${column}"]`).click();
      await expect.poll(async () => (await arrow())?.[0]).toBe(column);
      const [, direction] = (await arrow())!;
      await expect.poll(async () => inOrder(reportNumbers(await names()), column, direction as 'ascending')).toBe(true);
      // The whole result in that order: the first screen holds the first hundred of all.
      const expected = Array.from({ length: REPORTS }, (_, i) => i + 1)
        .sort((a, b) => (direction === 'ascending' ? 1 : -1) * ordered[column](a, b) || a - b);
      const first = reportNumbers(await names());
      expect(new Set(first)).toEqual(new Set(expected.slice(0, all)));
    }
  });

  it('loads the next page of a header-sorted search in the same order', async () => {
    const { page } = app;
    await openAt('#/search?q=quarterly');
    await expect.poll(async () => (await names()).length).toBe(100);
    await page.locator('[data-slot="column-header"] [data-column="size"]').click();
    await expect.poll(arrow).toEqual(['size', 'descending']);
    await expect.poll(async () => inOrder(reportNumbers(await names()), 'size', 'descending')).toBe(true);
    const first = reportNumbers(await names());
    await page.locator('[data-slot="page-next"]').click();
    await expect.poll(async () => (await names()).length).toBe(REPORTS - 100);
    const second = reportNumbers(await names());
    expect(inOrder([...first, ...second], 'size', 'descending')).toBe(true);
  });

  it('clears the top-bar filter when the page or the folder changes', async () => {
    const { page } = app;
    const field = page.locator('#catalog-search-input');
    await openAt('#/search?q=quarterly');
    await expect.poll(async () => (await names()).length).toBe(100);
    await field.fill('zzz');
    await page.locator('[data-slot="search-state"][data-state="none-filtered"]').waitFor();
    await page.locator(`[data-sidebar-entry="volume"][data-entry-id="${uuid}"]`).first().click();
    await page.locator('[data-page="volume-explorer"]').waitFor();
    await expect.poll(names).toEqual(['c++', 'Reports', 'notes.txt']);
    expect(await field.inputValue()).toBe('');

    await field.fill('c++');
    await expect.poll(names).toEqual(['c++']);
    await page.locator('[data-slot="item-row"]', { hasText: 'c++' }).dblclick();
    await expect.poll(() => new URL(page.url()).hash).toContain('path=c%2B%2B');
    await expect.poll(names).toEqual(['algorithm.hpp', 'vector.hpp']);
    expect(await field.inputValue()).toBe('');
  });

  it('adds one history entry for a double Enter in the search field', async () => {
    const { page } = app;
    await openAt('#/search');
    await page.locator('[data-slot="search-state"][data-state="start"]').waitFor();
    const field = page.locator('#catalog-search-input');
    await field.fill('quarterly');
    // Two Enters in one go, before the router has drawn the first one's address.
    await field.evaluate((input) => {
      const enter = () => input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      enter();
      setTimeout(enter, 0);
    });
    await expect.poll(() => new URL(page.url()).hash).toBe('#/search?q=quarterly');
    await expect.poll(async () => (await names()).length).toBe(100);
    // One step back leaves the search (history.length stops counting at 50 entries).
    await page.evaluate(() => history.back());
    await expect.poll(() => new URL(page.url()).hash).toBe('#/search');
  });
});
