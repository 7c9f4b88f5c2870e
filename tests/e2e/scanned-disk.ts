// The common start of a page's browser tests on the real core: one folder-as-disk made from a
// table of files, catalogued and scanned, and the app opened on it as a returning user.
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ORIGIN, startApp, type App, type StartAppOptions } from './harness';

export interface ScannedDisk {
  app: App;
  /** The disk's root folder (its mount point). */
  disk: string;
  uuid: string;
  close(): Promise<void>;
}

/** Files of the given sizes in bytes, by path relative to the root. */
export function makeFiles(root: string, files: Record<string, number>): void {
  mkdirSync(root, { recursive: true });
  for (const [relative, size] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(root, relative)), { recursive: true });
    writeFileSync(path.join(root, relative), Buffer.alloc(size, 120));
  }
}

export async function startOnScannedDisk(
  label: string, serial: number, files: Record<string, number>, options: Omit<StartAppOptions, 'volumesFile'> = {},
): Promise<ScannedDisk> {
  const tmp = realpathSync(mkdtempSync(path.join(tmpdir(), `velmor-${label.toLowerCase()}-`)));
  const disk = path.join(tmp, label);
  makeFiles(disk, files);
  const volumesFile = path.join(tmp, 'volumes.json');
  writeFileSync(volumesFile, JSON.stringify([
    { mountPoint: disk, label, filesystem: 'ext4', serial, total: 4_000_000_000, available: 1_000_000_000, optical: false },
  ]));
  const app = await startApp({ locale: 'en-GB', ...options, volumesFile });
  const added = await app.driver.request('add_volume', { request: { rootPath: disk } });
  if (!added.ok) throw new Error(added.error);
  const uuid = (added.value as { volume: { uuid: string } }).volume.uuid;
  const scanned = await app.driver.request('scan_volume', { request: { volumeUuid: uuid } });
  if (!scanned.ok) throw new Error(scanned.error);
  return {
    app, disk, uuid,
    async close() {
      await app.close();
      rmSync(tmp, { recursive: true, force: true });
    },
  };
}

/** Reopens the home page with these stored preferences (the onboarding counted as done). */
export async function openHomeWith(app: App, state: Record<string, unknown>): Promise<void> {
  await app.page.goto(`${ORIGIN}/`);
  await app.page.evaluate((s) => localStorage.setItem('app-store-preferences', JSON.stringify({
    state: { onboardingCompleted: true, ...s }, version: 0,
  })), state);
  await app.page.reload();
  await app.page.locator('[data-page="home"]').waitFor();
}
