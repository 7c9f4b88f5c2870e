// The components' own test page (ui/src/test/components-page), built once per test file
// into a scratch folder and served under /components-test/ beside the app's files.
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import type { BrowserContext, Page } from 'playwright-core';
import { CONTENT_SECURITY_POLICY, ORIGIN, UI_DIR } from './harness';

const PAGE_DIR = path.join(UI_DIR, 'src/test/components-page');
const PAGE_BASE = '/components-test/';
const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
};

export interface ComponentsPage {
  /** Opens the page afresh with the theme, ready for scenes. */
  open(page: Page, theme?: 'light' | 'dark'): Promise<void>;
  dispose(): void;
}

/** Builds the page and routes it in the context (registered last, so it answers before the app's route). */
export async function serveComponentsPage(context: BrowserContext): Promise<ComponentsPage> {
  const outDir = mkdtempSync(path.join(tmpdir(), 'velmor-components-page-'));
  const require = createRequire(path.join(UI_DIR, 'package.json'));
  const load = async (name: string) => import(pathToFileURL(require.resolve(name)).href);
  const vite = await load('vite');
  const react = (await load('@vitejs/plugin-react')).default;
  const tailwind = (await load('@tailwindcss/vite')).default;
  await vite.build({
    configFile: false,
    root: PAGE_DIR,
    base: PAGE_BASE,
    logLevel: 'error',
    plugins: [react(), tailwind()],
    resolve: { alias: { '@': path.join(UI_DIR, 'src') } },
    build: { outDir, emptyOutDir: true, assetsInlineLimit: 0, sourcemap: false },
  });
  await context.route(`${ORIGIN}${PAGE_BASE}**`, async (route) => {
    const relative = new URL(route.request().url()).pathname.slice(PAGE_BASE.length) || 'index.html';
    const file = path.join(outDir, relative);
    const found = file.startsWith(outDir + path.sep) && existsSync(file) ? file : path.join(outDir, 'index.html');
    await route.fulfill({
      status: 200,
      body: readFileSync(found),
      headers: { 'Content-Type': TYPES[path.extname(found)] ?? 'application/octet-stream', 'Content-Security-Policy': CONTENT_SECURITY_POLICY },
    });
  });
  return {
    async open(page, theme = 'light') {
      await page.goto(`${ORIGIN}${PAGE_BASE}index.html`);
      await page.evaluate((t) => localStorage.setItem('theme', t), theme);
      await page.reload();
      await page.waitForFunction(() => typeof (window as any).__showScene === 'function');
    },
    dispose: () => rmSync(outDir, { recursive: true, force: true }),
  };
}

/** Shows one scene of the page (a dialog with its record, or the filters panel). */
export const showScene = (page: Page, scene: unknown) => page.evaluate((s) => (window as any).__showScene(s), scene);

/** What the shown component told its host, and the change events it raised, in order. */
export const hostLog = (page: Page): Promise<unknown[]> => page.evaluate(() => (window as any).__hostLog);
