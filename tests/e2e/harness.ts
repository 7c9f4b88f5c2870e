// Browser-test harness: the built interface (ui/dist) in Debian's Chromium, bridged to the
// headless core driver through the same bridge object the desktop shell installs.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { accessSync, constants, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import type { BrowserContext, Page, Route } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const REPO_ROOT = path.resolve(here, '../..');
export const UI_DIR = path.join(REPO_ROOT, 'ui');
export const DIST_DIR = path.join(UI_DIR, 'dist');
export const DRIVER_PATH = process.env.VELMOR_DRIVER ?? path.join(REPO_ROOT, 'build/tools/velmor-driver/velmor-driver');

/** The page's origin in the tests; every request is answered from ui/dist, nothing leaves the machine. */
export const ORIGIN = 'http://velmor.localhost';

/** The policy the shell serves every asset with (kContentSecurityPolicy in src/shell/bridge.cpp). */
export const CONTENT_SECURITY_POLICY = [
  "default-src 'self'",
  "script-src 'self'",
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' data: blob:",
  "font-src 'self'",
  "connect-src 'self'",
  "media-src 'self' blob: data:",
  "frame-src 'self' blob: data:",
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'self'",
  "frame-ancestors 'none'",
].join('; ');

const CHROMIUM_FLAGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

function isExecutable(file: string): boolean {
  try {
    accessSync(file, constants.X_OK);
    return statSync(file).isFile();
  } catch {
    return false;
  }
}

export const driverAvailable = isExecutable(DRIVER_PATH);
export const skipReason = driverAvailable
  ? null
  : `browser tests skipped: no core driver at ${DRIVER_PATH} (build it, or set VELMOR_DRIVER)`;

export function chromiumPath(): string {
  const candidates = [process.env.CHROMIUM, '/usr/bin/chromium', ...((process.env.PATH ?? '').split(':').map((dir) => path.join(dir, 'chromium')))];
  const found = candidates.find((file): file is string => !!file && isExecutable(file));
  if (!found) throw new Error('Chromium not found: install Debian\'s "chromium" package (scripts/install-deps)');
  return found;
}

export interface DriverReply {
  ok: boolean;
  value?: unknown;
  error?: string;
}

export interface DriverEvent {
  event: string;
  payload: unknown;
}

/** The headless core: one JSON request per line in, one answer or event per line out. */
export class Driver {
  private next = 1;
  private readonly pending = new Map<number, (reply: DriverReply) => void>();
  private readonly eventHandlers = new Set<(event: DriverEvent) => void>();
  private readonly child: ChildProcessWithoutNullStreams;
  readonly appData: string;
  stderr = '';

  constructor(options: { volumesFile?: string } = {}) {
    this.appData = mkdtempSync(path.join(tmpdir(), 'velmor-e2e-data-'));
    const args = ['--app-data', this.appData];
    if (options.volumesFile) args.push('--volumes', options.volumesFile);
    this.child = spawn(DRIVER_PATH, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    this.child.stderr.on('data', (chunk) => (this.stderr += String(chunk)));
    createInterface({ input: this.child.stdout }).on('line', (line) => this.onLine(line));
    this.child.on('exit', () => {
      for (const resolve of this.pending.values()) resolve({ ok: false, error: `velmor-driver exited: ${this.stderr}` });
      this.pending.clear();
    });
  }

  private onLine(line: string) {
    if (line.trim() === '') return;
    let message: { id?: number; ok?: boolean; value?: unknown; error?: string; event?: string; payload?: unknown };
    try {
      message = JSON.parse(line);
    } catch {
      return;
    }
    if (typeof message.event === 'string') {
      for (const handler of this.eventHandlers) handler({ event: message.event, payload: message.payload ?? null });
      return;
    }
    const resolve = typeof message.id === 'number' ? this.pending.get(message.id) : undefined;
    if (!resolve) return;
    this.pending.delete(message.id!);
    resolve(message.ok === true ? { ok: true, value: message.value ?? null } : { ok: false, error: String(message.error) });
  }

  request(cmd: string, args: Record<string, unknown> = {}): Promise<DriverReply> {
    const id = this.next++;
    return new Promise((resolve) => {
      this.pending.set(id, resolve);
      this.child.stdin.write(`${JSON.stringify({ id, cmd, args })}\n`);
    });
  }

  onEvent(handler: (event: DriverEvent) => void): () => void {
    this.eventHandlers.add(handler);
    return () => this.eventHandlers.delete(handler);
  }

  async close(): Promise<void> {
    if (this.child.exitCode === null) {
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      this.child.stdin.end();
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 3_000);
      await exited;
      clearTimeout(timer);
    }
    rmSync(this.appData, { recursive: true, force: true });
  }
}

const CONTENT_TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png', '.woff2': 'font/woff2',
  '.woff': 'font/woff', '.ttf': 'font/ttf',
};

/** Finds the asset for a URL path as the shell does: exact, .html, /index.html, else the page. */
export function resolveAsset(urlPath: string): string {
  let key = decodeURIComponent(urlPath.endsWith('/') ? urlPath.slice(0, -1) : urlPath);
  if (key === '') key = '/index.html';
  for (const candidate of [key, `${key}.html`, `${key}/index.html`, '/index.html']) {
    const file = path.join(DIST_DIR, candidate);
    if (file.startsWith(DIST_DIR + path.sep) && existsSync(file) && statSync(file).isFile()) return file;
  }
  return path.join(DIST_DIR, 'index.html');
}

export interface App {
  context: BrowserContext;
  page: Page;
  driver: Driver;
  /** Requests for anything outside the app's own origin (each one was refused). */
  foreignRequests: string[];
  consoleErrors: string[];
  close(): Promise<void>;
}

// Marks the onboarding done in a fresh profile (a page that stored preferences keeps its own).
const SEED_ONBOARDED = `try {
  if (location.origin === ${JSON.stringify(ORIGIN)} && localStorage.getItem('app-store-preferences') === null) {
    localStorage.setItem('app-store-preferences', JSON.stringify({ state: { onboardingCompleted: true }, version: 0 }));
  }
} catch (e) {}`;

/** A fresh Chromium profile serving ui/dist, with the bridge script installed over a transport. */
export interface BrowserSession {
  context: BrowserContext;
  page: Page;
  /** Requests for anything outside the app's own origin (each one was refused). */
  foreignRequests: string[];
  consoleErrors: string[];
  close(): Promise<void>;
}

/**
 * Opens Chromium on the app's origin. `transport` is the name of a Node function exposed to the
 * page; the bridge script posts every request {cmd, args} to it and awaits the reply.
 */
export async function openBrowser(options: {
  locale?: string;
  transport: { name: string; handle: (message: { cmd: string; args?: Record<string, unknown> }) => Promise<DriverReply> };
  viewport?: { width: number; height: number };
  /** Start as a returning user (the first-run onboarding already done); true unless said otherwise. */
  onboarded?: boolean;
}): Promise<BrowserSession> {
  if (!existsSync(path.join(DIST_DIR, 'index.html'))) {
    throw new Error(`${DIST_DIR} has no build: run "npm run build" in ui/ first`);
  }
  const require = createRequire(path.join(UI_DIR, 'package.json'));
  const { chromium } = require('playwright-core') as typeof import('playwright-core');
  const profile = mkdtempSync(path.join(tmpdir(), 'velmor-e2e-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: CHROMIUM_FLAGS,
    locale: options.locale ?? 'it-IT',
    viewport: options.viewport ?? { width: 1400, height: 860 },
    // The desktop shell grants its page desktop notifications.
    permissions: ['notifications'],
  });
  const foreignRequests: string[] = [];
  const consoleErrors: string[] = [];

  await context.route('**/*', async (route: Route) => {
    const url = new URL(route.request().url());
    if (url.origin !== ORIGIN) {
      foreignRequests.push(url.href);
      await route.abort('blockedbyclient');
      return;
    }
    const file = resolveAsset(url.pathname);
    await route.fulfill({
      status: 200,
      body: readFileSync(file),
      headers: {
        'Content-Type': CONTENT_TYPES[path.extname(file)] ?? 'application/octet-stream',
        'Content-Security-Policy': CONTENT_SECURITY_POLICY,
      },
    });
  });

  await context.exposeBinding(options.transport.name, async (_source, message: { cmd: string; args?: Record<string, unknown> }) =>
    options.transport.handle(message),
  );
  const bridgeScript = readFileSync(path.join(UI_DIR, 'bridge/velmor-bridge.js'), 'utf8');
  await context.addInitScript({
    content: [
      `window.__velmorTransport = (message) => window.${options.transport.name}(message);`,
      'window.__cspViolations = [];',
      ...(options.onboarded === false ? [] : [SEED_ONBOARDED]),
      "document.addEventListener('securitypolicyviolation', (e) => window.__cspViolations.push(e.violatedDirective + ' ' + e.blockedURI));",
      bridgeScript,
    ].join('\n'),
  });

  const page = context.pages()[0] ?? (await context.newPage());
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));

  return {
    context, page, foreignRequests, consoleErrors,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Hands one bridge event to every open page, as the shell does. */
export async function emitToPages(context: BrowserContext, event: DriverEvent): Promise<void> {
  await Promise.all(
    context.pages().map((open) => open.evaluate((m) => (window as any).__VELMOR__?.__emit(m), event).catch(() => {})),
  );
}

export interface StartAppOptions {
  locale?: string;
  volumesFile?: string;
  viewport?: { width: number; height: number };
  onboarded?: boolean;
  /** Host services the test answers itself (e.g. 'plugin:dialog|open'); every other command goes to the core. */
  host?: Record<string, (args: Record<string, unknown>) => unknown>;
}

/** Starts a driver on a fresh catalog and a fresh Chromium profile bridged to it. */
export async function startApp(options: StartAppOptions = {}): Promise<App> {
  const driver = new Driver({ volumesFile: options.volumesFile });
  const host = options.host ?? {};
  const session = await openBrowser({
    locale: options.locale,
    viewport: options.viewport,
    onboarded: options.onboarded,
    transport: {
      name: '__velmorDriverPost',
      handle: async (message) => {
        const service = host[message.cmd];
        if (!service) return driver.request(message.cmd, message.args ?? {});
        try {
          return { ok: true, value: (await service(message.args ?? {})) ?? null };
        } catch (failure) {
          return { ok: false, error: failure instanceof Error ? failure.message : String(failure) };
        }
      },
    },
  });
  const stopEvents = driver.onEvent((event) => void emitToPages(session.context, event));
  return {
    context: session.context, page: session.page, driver,
    foreignRequests: session.foreignRequests, consoleErrors: session.consoleErrors,
    async close() {
      stopEvents();
      await session.close();
      await driver.close();
    },
  };
}

/** CSP violations the page reported since it loaded. */
export async function cspViolations(page: Page): Promise<string[]> {
  return page.evaluate(() => (window as any).__cspViolations ?? []);
}

/** Screenshots of the interface, one folder per area. */
export const ARTIFACTS_DIR = path.join(REPO_ROOT, 'build/test-artifacts');

/** A picture of the page in one colour scheme, taken once its transitions have settled. */
export async function screenshotInScheme(page: Page, scheme: 'light' | 'dark', file: string): Promise<void> {
  await page.emulateMedia({ colorScheme: scheme });
  await page.waitForFunction((s) => document.documentElement.classList.contains(s), scheme);
  await page.waitForFunction(() => document.getAnimations().every((a) => !(a instanceof CSSTransition)));
  mkdirSync(path.dirname(file), { recursive: true });
  await page.screenshot({ path: file });
}
