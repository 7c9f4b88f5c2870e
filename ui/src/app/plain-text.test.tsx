// Catalog texts (names, paths, notes, tags) are shown as text only, never parsed as markup.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { render, screen } from '@testing-library/react';
import { beforeAll, describe, expect, it, onTestFinished, vi } from 'vitest';
import { installFakeBridge, removeBridge } from '@/test/fake-bridge';
import { ThemeProvider } from '@/theme/theme';
import { AppRoot } from './app-root';

function sources(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const file = path.join(dir, name);
    if (statSync(file).isDirectory()) return sources(file);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [file] : [];
  });
}

describe('plain text', () => {
  // The explorer's page file is compiled up front, so a busy machine does not time out its first display.
  beforeAll(() => import('@/pages/volume-explorer'), 60_000);

  it('shows a markup-looking catalog path as text', async () => {
    window.matchMedia = vi.fn().mockReturnValue({ matches: false, addEventListener() {}, removeEventListener() {} });
    const hostile = '<img src=x onerror="window.__pwned=1">';
    const emptyFolder = { folders: [], files: [], hasMoreFolders: false, hasMoreFiles: false, totalFolders: 0, totalFiles: 0 };
    installFakeBridge((cmd) => (cmd === 'list_folder_contents' ? emptyFolder : cmd.startsWith('list_') ? [] : null));
    onTestFinished(removeBridge);
    window.location.hash = `#/volume/v1?path=${encodeURIComponent(hostile)}`;
    const { container } = render(
      <ThemeProvider>
        <AppRoot />
      </ThemeProvider>,
    );
    // The explorer's page file is fetched and compiled on first use, which takes a while under a full parallel run.
    expect(await screen.findByText(hostile, undefined, { timeout: 15_000 })).toBeTruthy();
    expect(container.querySelector('img[src="x"]')).toBeNull();
  }, 20_000);

  it('no view writes HTML from a string', () => {
    const offenders = sources(path.resolve(__dirname, '..')).filter((file) =>
      /dangerouslySetInnerHTML|\.innerHTML\s*=|outerHTML\s*=|insertAdjacentHTML|document\.write/.test(readFileSync(file, 'utf8')),
    );
    expect(offenders).toEqual([]);
  });
});
