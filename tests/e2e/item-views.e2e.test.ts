// The shared item views and the inspector in real Chromium: thumbnails through the shared
// queue, the virtualised list, the inspector's preview rules, and tags and notes against the
// real core.
import { mkdtempSync, realpathSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { REPO_ROOT, driverAvailable, skipReason, startApp, type App } from './harness';
import { deferred, startRecordingApp, type RecordingApp } from './recording-bridge';
import { ITEM_HOST_URL, buildItemHost, serveItemHost, svgPreview } from './item-host';

const ARTIFACTS = path.join(REPO_ROOT, 'build/test-artifacts/items');

const VOLUME = {
  id: 1, uuid: 'v-photos', name: 'Photos', label: 'Camera', filesystem: 'ext4', mountPoint: '/media/photos',
  rootPath: '/media/photos', status: 'mounted', color: '#0f766e', storageType: 'ssd', note: null, deviceTotalSpace: 0,
  fileCount: 0, folderCount: 0, totalSize: 0, lastScannedAt: null, createdAt: '', updatedAt: '', indexStoreSize: true,
  indexStoreModified: true, indexStoreCreated: true,
};

function fileSelection(name: string, extension: string, sizeBytes: number | null, id = 1) {
  return {
    kind: 'file', volumeUuid: VOLUME.uuid, volumeName: 'Photos [Camera]', volumeStatus: 'mounted', rootPath: '/media/photos',
    fullPath: `/media/photos/${name}`,
    file: { id, relativePath: name, name, extension, sizeBytes, modifiedAt: 1_717_000_000, isPresent: true },
  };
}

async function openHost(page: Page) {
  await page.goto(ITEM_HOST_URL);
  await page.waitForFunction(() => !!window.__itemHost);
}

/** The host's list view of 5,000 items (20 folders first), without the inspector, once drawn. */
async function openLongList(page: Page) {
  await openHost(page);
  await page.evaluate(() => {
    window.__itemHost!.showInspector(false);
    window.__itemHost!.setView('list', 'volume');
    window.__itemHost!.setItems({ count: 5000, folders: 20 });
  });
  await page.locator('[data-slot="item-row"]').first().waitFor();
}

describe.skipIf(!driverAvailable)('item views and inspector with recorded answers', () => {
  let app: RecordingApp;
  let page: Page;

  beforeAll(async () => {
    await buildItemHost();
    app = await startRecordingApp({ locale: 'en-US', viewport: { width: 1280, height: 800 } });
    await serveItemHost(app.context);
    page = app.page;
  });

  afterAll(async () => {
    await app?.close();
  });

  it('loads thumbnails two at a time and never again once loaded', async () => {
    let hold = true;
    const held: { resolve(value: unknown): void }[] = [];
    let pending = 0;
    let maxPending = 0;
    app.answer({
      list_volumes: [VOLUME],
      read_preview: async (args) => {
        pending += 1;
        maxPending = Math.max(maxPending, pending);
        const gate = deferred();
        if (hold) held.push(gate);
        else setImmediate(() => gate.resolve(undefined));
        await gate.promise;
        pending -= 1;
        return svgPreview(Number(/(\d+)\.jpg$/.exec(String(args.request.path))?.[1] ?? 0));
      },
    });
    await openHost(page);
    await page.evaluate(() => {
      window.__itemHost!.showInspector(false);
      window.__itemHost!.setView('grid');
      window.__itemHost!.setItems({ count: 300 });
    });
    await app.waitForCall('read_preview', 2);
    const stats = await page.evaluate(() => (window as any).__velmorThumbnailStats);
    expect(stats).toMatchObject({ running: 2 });
    expect(stats.queued).toBeGreaterThan(0);
    expect(app.callsOf('read_preview')).toHaveLength(2);
    expect(app.callsOf('read_preview')[0].args).toEqual({ request: { path: '/media/photos/DCIM/IMG_00000.jpg', maxBytes: 8_388_608 } });

    hold = false;
    for (const gate of held.splice(0)) gate.resolve(undefined);
    const idle = () => page.waitForFunction(() => {
      const now = (window as any).__velmorThumbnailStats;
      return now.running === 0 && now.queued === 0;
    });
    await idle();
    expect(maxPending).toBeLessThanOrEqual(2);
    const paths = app.callsOf('read_preview').map((call) => (call.args.request as { path: string }).path);
    expect(new Set(paths).size).toBe(paths.length);
    // Only the cards near the screen were asked for, not all 300.
    expect(paths.length).toBeLessThan(120);
    await page.waitForFunction(() => document.querySelectorAll('[data-thumbnail="image"]').length > 10);

    // Away and back: the pictures come from the cache without a new call.
    await page.evaluate(() => document.querySelector('[data-testid="scroller"]')!.scrollTo(0, 4000));
    await page.waitForFunction(() => document.querySelector('[data-slot="item-thumbnail"]')?.getAttribute('data-thumbnail') === 'icon');
    await idle();
    await page.evaluate(() => document.querySelector('[data-testid="scroller"]')!.scrollTo(0, 0));
    await page.waitForFunction(() => document.querySelector('[data-slot="item-thumbnail"]')?.getAttribute('data-thumbnail') === 'image');
    const again = app.callsOf('read_preview').map((call) => (call.args.request as { path: string }).path);
    expect(again.slice(paths.length).filter((p) => paths.includes(p))).toEqual([]);
    expect(maxPending).toBeLessThanOrEqual(2);
  });

  it('keeps a list of thousands of rows to the visible band', async () => {
    app.answer({ read_preview: () => svgPreview(1) });
    await openLongList(page);
    const band = async () =>
      page.evaluate(() => {
        const scroller = document.querySelector<HTMLElement>('[data-testid="scroller"]')!;
        const rows = [...document.querySelectorAll('[data-slot="item-row"]')];
        return {
          rows: rows.length,
          first: rows[0]?.querySelector('[data-slot="item-name"]')?.textContent,
          height: scroller.clientHeight,
          scrollHeight: scroller.scrollHeight,
        };
      });
    const top = await band();
    expect(top.rows).toBe(Math.ceil(top.height / 45) + 10);
    expect(top.first).toBe('Album 01');
    expect(top.scrollHeight).toBeGreaterThanOrEqual(5020 * 45);

    // A fast scroll, about nine rows a frame: each row that stays drawn keeps its place in the
    // content (a row drawn higher or lower than the spacers count would make the list jump).
    const moves = await page.evaluate(async () => {
      const scroller = document.querySelector<HTMLElement>('[data-testid="scroller"]')!;
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      const places = () => new Map([...scroller.querySelectorAll('[data-slot="item-row"]')].map(
        (row) => [row.getAttribute('title'), row.getBoundingClientRect().top + scroller.scrollTop]));
      const found: number[] = [];
      for (let y = 400; y <= 12_000; y += 400) {
        const before = places();
        scroller.scrollTop = y;
        await frame();
        await frame();
        for (const [name, place] of places()) if (before.has(name)) found.push(Math.round(place - before.get(name)!));
      }
      return found;
    });
    expect(moves.length).toBeGreaterThan(100);
    expect(moves.filter((move) => move !== 0)).toEqual([]);

    await page.evaluate(() => document.querySelector('[data-testid="scroller"]')!.scrollTo(0, 45 * 2500));
    await page.waitForFunction(() => document.querySelector('[data-slot="item-name"]')?.textContent === 'IMG_02470.jpg');
    const middle = await band();
    expect(middle.rows).toBeLessThanOrEqual(Math.ceil(middle.height / 45) + 21);
    expect(middle.scrollHeight).toBe(top.scrollHeight);
  });

  it('draws the rows a scroll reaches in the very frame that shows the scroll', async () => {
    await openLongList(page);
    // Jumps far past the band: in the first animation frame after each, before it is drawn,
    // the drawn rows already cover the whole visible part of the scroller.
    const uncovered = await page.evaluate(async () => {
      const scroller = document.querySelector<HTMLElement>('[data-testid="scroller"]')!;
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      const gaps: number[] = [];
      for (const y of [45 * 1000, 45 * 3000 + 20, 45 * 200, 45 * 4900, 400]) {
        scroller.scrollTop = y;
        await frame();
        const view = scroller.getBoundingClientRect();
        const rows = [...scroller.querySelectorAll('[data-slot="item-row"]')].map((row) => row.getBoundingClientRect());
        if (!rows.some((r) => r.top <= view.top) || !rows.some((r) => r.bottom >= view.bottom)) gaps.push(y);
      }
      return gaps;
    });
    expect(uncovered).toEqual([]);
  });

  const previewCases = [
    ['a picture', fileSelection('cat.jpg', 'jpg', 20_000), svgPreview(3), 'img'],
    ['an SVG drawing', fileSelection('plan.svg', 'svg', 900), svgPreview(4), 'img'],
    ['a PDF', fileSelection('doc.pdf', 'pdf', 1_000), { mimeType: 'application/pdf', dataBase64: 'JVBERi0=', sizeBytes: 5 }, 'iframe'],
    ['an HTML page named .pdf', fileSelection('trap.pdf', 'pdf', 1_000), { mimeType: 'text/html', dataBase64: 'PGI+', sizeBytes: 3 }, 'unavailable'],
    ['an unreadable picture', fileSelection('gone.png', 'png', 10), 'fail', 'unavailable'],
  ] as const;

  it.each(previewCases)('inspector shows %s only the safe way', async (_name, selection, answer, shown) => {
    app.answer({
      list_volumes: [VOLUME], list_tags: [], list_entity_tags: [], get_note: null,
      read_preview: () => (answer === 'fail' ? Promise.reject(new Error('Path not found: x')) : answer),
    });
    await openHost(page);
    app.clearCalls();
    await page.evaluate((item) => window.__itemHost!.select(item as never), selection);
    const card = page.locator('[data-slot="inspector-preview"]');
    if (shown === 'unavailable') {
      await card.getByText('Preview unavailable for this file.').waitFor();
      expect(await card.locator('img, iframe, object, embed, video').count()).toBe(0);
    } else {
      await card.locator(shown).waitFor();
      const attributes = await card.locator(shown).evaluate((element) => ({
        src: element.getAttribute('src'), sandbox: element.getAttribute('sandbox'), alt: element.getAttribute('alt'),
      }));
      expect(attributes.src).toMatch(/^data:(image\/svg\+xml|application\/pdf);base64,/);
      if (shown === 'iframe') expect(attributes.sandbox).toBe('allow-scripts allow-same-origin');
      else expect(attributes.alt).toBe(selection.file.name);
      expect(await card.locator('iframe, object, embed').count()).toBe(shown === 'iframe' ? 1 : 0);
    }
    expect(app.callsOf('read_preview').map((call) => call.args)).toEqual([
      { request: { path: `/media/photos/${selection.file.name}`, maxBytes: 10_485_760 } },
    ]);
  });

  it('reads no preview of a file known to be larger than 10 MB, and tries one of unknown size', async () => {
    app.answer({ list_volumes: [VOLUME], list_tags: [], list_entity_tags: [], get_note: null, read_preview: svgPreview(2) });
    await openHost(page);
    app.clearCalls();
    await page.evaluate((item) => window.__itemHost!.select(item as never), fileSelection('big.jpg', 'jpg', 12_000_000));
    await page.getByText('Preview disabled: file larger than 10 MB.').waitFor();
    await app.waitForCall('get_note');
    expect(app.callsOf('read_preview')).toHaveLength(0);
    await page.evaluate((item) => window.__itemHost!.select(item as never), fileSelection('odd.jpg', 'jpg', null, 2));
    await page.locator('[data-slot="inspector-preview"] img').waitFor();
    expect(app.callsOf('read_preview')).toHaveLength(1);
  });
  it('looks right in light and dark: the inspector on a picture, the grid and the list', async () => {
    const tags = [
      { id: 1, name: 'Preferiti', color: '#f59e0b', itemCount: 3, createdAt: '', updatedAt: '' },
      { id: 2, name: 'Holiday', color: '#0284c7', itemCount: 9, createdAt: '', updatedAt: '' },
      { id: 3, name: 'Print', color: null, itemCount: 1, createdAt: '', updatedAt: '' },
      { id: 4, name: 'Family', color: '#db2777', itemCount: 4, createdAt: '', updatedAt: '' },
    ];
    app.answer({
      list_volumes: [VOLUME], list_tags: tags, list_entity_tags: [tags[1]],
      get_note: { entityType: 'file', entityId: 8, body: 'Cover shot for the album.', updatedAt: '' },
      read_preview: (args) => svgPreview(Number(/(\d+)\.jpg$/.exec(String(args.request.path))?.[1] ?? 0)),
    });
    mkdirSync(ARTIFACTS, { recursive: true });
    const settled = () => page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));
    for (const theme of ['light', 'dark'] as const) {
      await openHost(page);
      await page.evaluate((dark) => {
        window.__itemHost!.setDark(dark);
        window.__itemHost!.showInspector(true);
        window.__itemHost!.setView('grid');
        window.__itemHost!.setItems({ count: 60, folders: 3, volumeColor: '#0f766e' });
      }, theme === 'dark');
      await page.locator('[data-slot="grid-card"]').nth(10).click();
      await page.locator('[data-slot="inspector-preview"] img').waitFor();
      await page.locator('[data-slot="tag-chip"]').first().waitFor();
      await page.waitForFunction(() => document.querySelectorAll('[data-thumbnail="image"]').length >= 12);
      await settled();
      await page.screenshot({ path: path.join(ARTIFACTS, `inspector-grid-${theme}.png`) });
      await page.evaluate(() => window.__itemHost!.setView('list', 'volume'));
      await page.locator('[data-slot="item-row"]').first().waitFor();
      await settled();
      await page.screenshot({ path: path.join(ARTIFACTS, `list-${theme}.png`) });
      await page.evaluate(() => window.__itemHost!.setView('list', 'search'));
      await settled();
      await page.screenshot({ path: path.join(ARTIFACTS, `list-search-${theme}.png`) });
    }
  });
});

describe.skipIf(!driverAvailable)('inspector against the real core', () => {
  let app: App;
  let page: Page;
  let folder: string;
  let volumesFile: string;
  let volumeUuid = '';
  let fileId = 0;
  let fileRecord: Record<string, unknown>;

  beforeAll(async () => {
    await buildItemHost();
    folder = realpathSync(mkdtempSync(path.join(tmpdir(), 'velmor-items-')));
    mkdirSync(path.join(folder, 'Photos'));
    writeFileSync(path.join(folder, 'Photos', 'sunset.svg'), Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>'));
    volumesFile = path.join(mkdtempSync(path.join(tmpdir(), 'velmor-items-vol-')), 'volumes.json');
    writeFileSync(volumesFile, JSON.stringify([
      { mountPoint: folder, label: 'ITEMS', filesystem: 'ext4', serial: 4242, total: 1_000_000, available: 500_000, optical: false },
    ]));
    app = await startApp({ locale: 'en-US', volumesFile, viewport: { width: 1280, height: 800 } });
    await serveItemHost(app.context);
    page = app.page;
    const added = await app.driver.request('add_volume', { request: { rootPath: folder } });
    expect(added.ok, added.error).toBe(true);
    volumeUuid = (added.value as { volume: { uuid: string } }).volume.uuid;
    const scanned = await app.driver.request('scan_volume', { request: { volumeUuid } });
    expect(scanned.ok, scanned.error).toBe(true);
    const listing = await app.driver.request('list_folder_contents', { volumeUuid, folderRelativePath: 'Photos' });
    fileRecord = (listing.value as { files: Record<string, unknown>[] }).files[0];
    fileId = fileRecord.id as number;
    const tag = await app.driver.request('create_tag', { request: { name: 'Sunsets', color: '#ea580c' } });
    expect(tag.ok, tag.error).toBe(true);
  });

  afterAll(async () => {
    await app?.close();
    rmSync(folder, { recursive: true, force: true });
    rmSync(path.dirname(volumesFile), { recursive: true, force: true });
  });

  const select = () =>
    page.evaluate(
      ({ uuid, root, file }) =>
        window.__itemHost!.select({
          kind: 'file', volumeUuid: uuid, volumeName: 'items', volumeStatus: 'mounted', rootPath: root,
          fullPath: `${root}/${file.relativePath}`, file,
        } as never),
      { uuid: volumeUuid, root: folder, file: fileRecord },
    );

  it('assigns a suggested tag that the core then lists for the file', async () => {
    await openHost(page);
    await select();
    await page.locator('[data-slot="tag-suggestion"]', { hasText: 'Sunsets' }).click();
    await page.locator('[data-slot="tag-chip"]', { hasText: 'Sunsets' }).waitFor();
    const tags = await app.driver.request('list_entity_tags', { request: { entityType: 'file', entityId: fileId } });
    expect((tags.value as { name: string }[]).map((t) => t.name)).toEqual(['Sunsets']);
    // The real file previews through the core.
    await page.locator('[data-slot="inspector-preview"] img').waitFor();
  });

  it('saves a note that is read back after a reload', async () => {
    await openHost(page);
    await select();
    const field = page.locator('[data-slot="note-text"]');
    await page.waitForFunction(() => (document.querySelector('[data-slot="note-text"]') as HTMLTextAreaElement)?.readOnly === false);
    await field.fill('Golden hour, tripod');
    await page.locator('[data-slot="save-note"]').click();
    await page.getByText('Note saved').waitFor();
    await page.reload();
    await page.waitForFunction(() => !!window.__itemHost);
    await select();
    await page.waitForFunction(() => (document.querySelector('[data-slot="note-text"]') as HTMLTextAreaElement)?.value === 'Golden hour, tripod');
    const note = await app.driver.request('get_note', { request: { entityType: 'file', entityId: fileId } });
    expect((note.value as { body: string }).body).toBe('Golden hour, tripod');
  });
});

if (!driverAvailable) console.warn(skipReason);
