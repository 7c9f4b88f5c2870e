// Builds and serves the item-views test page (ui/src/test/item-host) inside a browser session
// of the harness: same origin, same bridge script, the app's own icons from ui/dist.
import { createRequire } from 'node:module';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import type { BrowserContext, Route } from 'playwright-core';
import { CONTENT_SECURITY_POLICY, ORIGIN, REPO_ROOT, UI_DIR } from './harness';

export const ITEM_HOST_OUT = path.join(REPO_ROOT, 'build/e2e-item-host');
export const ITEM_HOST_URL = `${ORIGIN}/item-host/`;

let built: Promise<void> | null = null;

/** Builds the page once per test process. */
export function buildItemHost(): Promise<void> {
  built ??= (async () => {
    const require = createRequire(path.join(UI_DIR, 'package.json'));
    const vite = require('vite') as { build(options: Record<string, unknown>): Promise<unknown> };
    await vite.build({ configFile: path.join(UI_DIR, 'src/test/item-host/vite.config.ts'), logLevel: 'error' });
  })();
  return built;
}

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.woff2': 'font/woff2', '.woff': 'font/woff',
};

/** Serves /item-host/ from the built page; everything else stays with the harness. */
export async function serveItemHost(context: BrowserContext): Promise<void> {
  await context.route(`${ORIGIN}/item-host/**`, async (route: Route) => {
    const url = new URL(route.request().url());
    const relative = decodeURIComponent(url.pathname.slice('/item-host/'.length)) || 'index.html';
    const file = path.join(ITEM_HOST_OUT, relative);
    if (!file.startsWith(ITEM_HOST_OUT + path.sep) || !existsSync(file)) {
      await route.fulfill({ status: 404, body: '' });
      return;
    }
    await route.fulfill({
      status: 200,
      body: readFileSync(file),
      headers: { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream', 'Content-Security-Policy': CONTENT_SECURITY_POLICY },
    });
  });
}

/** A picture the core would send back: an SVG with a soft gradient, different for each seed. */
export function sampleSvg(seed: number, padTo = 0): string {
  const hue = (seed * 47) % 360;
  let svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="160" height="120" viewBox="0 0 160 120">` +
    `<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">` +
    `<stop offset="0" stop-color="hsl(${hue} 70% 62%)"/><stop offset="1" stop-color="hsl(${(hue + 60) % 360} 65% 38%)"/>` +
    `</linearGradient></defs><rect width="160" height="120" fill="url(#g)"/>` +
    `<circle cx="${40 + (seed % 5) * 20}" cy="44" r="16" fill="hsl(${(hue + 180) % 360} 80% 85%)" opacity=".85"/>` +
    `<path d="M0 120 L52 70 L86 98 L118 62 L160 104 L160 120 Z" fill="rgb(0 0 0 / .28)"/></svg>`;
  if (padTo > svg.length) svg += `<!--${'x'.repeat(padTo - svg.length - 7)}-->`;
  return svg;
}

export function svgPreview(seed: number, padTo = 0) {
  const data = Buffer.from(sampleSvg(seed, padTo));
  return { mimeType: 'image/svg+xml', dataBase64: data.toString('base64'), sizeBytes: data.length };
}
