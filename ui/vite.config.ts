import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

const here = path.dirname(fileURLToPath(import.meta.url));

// The project version is written once, in CMake's project(VERSION); the
// interface reads it from there (a test checks package.json against it).
function projectVersion(): string {
  const cmake = readFileSync(path.join(here, '..', 'CMakeLists.txt'), 'utf8');
  const found = /project\(velmor VERSION (\d+\.\d+\.\d+)/.exec(cmake);
  if (!found) throw new Error('CMakeLists.txt names no project version');
  return found[1];
}

// The display family's faces are copied to /font/ under the family's own name,
// one latin and one latin-ext file per weight (see src/styles/fonts.css).
const DISPLAY_WEIGHTS: Record<number, string> = {
  300: 'Light', 400: 'Regular', 500: 'Medium', 600: 'SemiBold', 700: 'Bold', 800: 'ExtraBold', 900: 'Black',
};

function displayFontFiles(): Map<string, string> {
  const files = new Map<string, string>();
  const dir = path.join(here, 'node_modules/@fontsource/red-hat-display/files');
  for (const [weight, name] of Object.entries(DISPLAY_WEIGHTS)) {
    files.set(`font/RedHatDisplay-${name}.woff2`, path.join(dir, `red-hat-display-latin-${weight}-normal.woff2`));
    files.set(`font/RedHatDisplay-${name}-Ext.woff2`, path.join(dir, `red-hat-display-latin-ext-${weight}-normal.woff2`));
  }
  return files;
}

function displayFonts(): Plugin {
  const files = displayFontFiles();
  return {
    name: 'velmor-display-fonts',
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const source = files.get((req.url ?? '').replace(/^\//, '').split('?')[0]);
        if (!source) return next();
        res.setHeader('Content-Type', 'font/woff2');
        res.end(readFileSync(source));
      });
    },
    generateBundle() {
      for (const [fileName, source] of files) {
        this.emitFile({ type: 'asset', fileName, source: readFileSync(source) });
      }
    },
  };
}

export default defineConfig({
  base: '/',
  define: { __VELMOR_VERSION__: JSON.stringify(projectVersion()) },
  plugins: [react(), tailwindcss(), displayFonts()],
  resolve: { alias: { '@': path.join(here, 'src') } },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Everything is served from the embedded table: no inlined data: URLs for assets.
    assetsInlineLimit: 0,
    sourcemap: false,
    rolldownOptions: {
      output: {
        // Library groups in files of their own, so pages stay small and the main script lean.
        codeSplitting: {
          groups: [
            { name: 'vendor-react', test: /node_modules[\\/](react|react-dom|scheduler|react-router)[\\/]/ },
            { name: 'vendor-radix', test: /node_modules[\\/](@radix-ui|radix-ui)[\\/]/ },
            { name: 'vendor-i18n', test: /node_modules[\\/](i18next|react-i18next)[\\/]/ },
            { name: 'vendor', test: /node_modules[\\/]/ },
          ],
        },
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    // Rendering the app in jsdom took more than the default 5 s on a busy machine.
    testTimeout: 30_000,
    setupFiles: ['src/test/setup.ts'],
    restoreMocks: true,
  },
});
