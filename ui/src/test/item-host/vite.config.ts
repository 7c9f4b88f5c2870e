// Builds a small page that hosts the shared item views and the inspector with the interface's
// own styles, for the browser tests and the thumbnail benchmark (never part of the product).
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

const here = path.dirname(fileURLToPath(import.meta.url));
const ui = path.resolve(here, '../../..');

/** Where the page is built (the repository's build folder) and the path it is served under. */
export const ITEM_HOST_OUT = path.resolve(ui, '../build/e2e-item-host');
export const ITEM_HOST_BASE = '/item-host/';

export default defineConfig({
  root: here,
  base: ITEM_HOST_BASE,
  publicDir: false,
  logLevel: 'warn',
  plugins: [react(), tailwindcss()],
  resolve: { alias: { '@': path.join(ui, 'src') } },
  build: { outDir: ITEM_HOST_OUT, emptyOutDir: true, assetsInlineLimit: 0, sourcemap: false },
});
