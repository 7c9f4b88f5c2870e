import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { defineConfig } from 'vitest/config';

const here = path.dirname(fileURLToPath(import.meta.url));

// Browser tests of the built interface against the headless core driver.
export default defineConfig({
  test: {
    root: path.join(here, '..'),
    include: ['tests/e2e/**/*.e2e.test.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // A poll waits for what the page does next; on a busy machine a page file loaded for the first
    // time can take seconds, as Playwright's own waits allow.
    expect: { poll: { timeout: 10_000 } },
    fileParallelism: false,
  },
});
