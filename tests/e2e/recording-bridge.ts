// A recording stand-in for the core in browser tests: the real bridge script in real Chromium,
// but every command is answered from the test's fixture table and recorded, in order, with its
// arguments. The test also emits the host's events and the views' change events itself.
import type { Page } from 'playwright-core';
import { emitToPages, openBrowser, type BrowserSession, type DriverReply } from './harness';

export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
}

/** A failure answer: the command rejects with this message, as the core's errors do. */
export class Failure {
  constructor(readonly message: string) {}
}
export const fail = (message: string) => new Failure(message);

/** An answer: a value, a Failure, or a function of the arguments giving either (or a promise of one). */
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type AnswerFunction = (args: Record<string, any>, call: RecordedCall) => unknown;
export type Answer = AnswerFunction | Failure | object | string | number | boolean | null;
export type Fixtures = Record<string, Answer>;

/** Answers a calm, empty catalog gives; a test's own fixtures override them. */
export const EMPTY_CATALOG: Fixtures = {
  list_volumes: [],
  list_connected_volumes: [],
  list_tags: [],
  list_entity_tags: [],
  // The sidebar and the tags page make sure of the favourites tag before they list the tags.
  ensure_favorites_tag: { id: 1, name: 'Preferiti', color: '#f59e0b', itemCount: 0, createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z' },
  list_smart_folders: [],
  get_catalog_stats: { totalFileCount: 0, totalSizeBytes: 0, indexDataSizeBytes: 0, userVersion: 1 },
  get_search_index_status: { filesReady: true, foldersReady: true },
  set_tray_icon_visible: null,
  set_dock_icon_visible: null,
  set_dock_icon_preference: null,
  'plugin:updater|check': null,
  'plugin:dialog|open': null,
  'plugin:dialog|save': null,
  'plugin:opener|open_url': null,
  'plugin:opener|open_path': null,
  'plugin:opener|reveal_item_in_dir': null,
  'plugin:window|start_dragging': null,
};

/** A promise the test settles by hand, for answers that must arrive at a chosen moment. */
export function deferred<T = unknown>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export interface RecordingApp extends BrowserSession {
  /** Every command the page sent, in order. */
  readonly calls: RecordedCall[];
  /** The calls of one command, in order. */
  callsOf(cmd: string): RecordedCall[];
  clearCalls(): void;
  /** Replaces the test's fixtures (the empty-catalog answers stay underneath). */
  setFixtures(fixtures: Fixtures): void;
  /** Adds or overrides some fixtures. */
  answer(fixtures: Fixtures): void;
  /** Delivers a host event (scan://progress, velmor://menu-action, ...) to every page. */
  emit(event: string, payload?: unknown): Promise<void>;
  /** Fires a change event between views (velmor://volumes-changed, ...) inside the page. */
  dispatchWindowEvent(page: Page, name: string): Promise<void>;
  /** Resolves once `cmd` has been called `count` times in all. */
  waitForCall(cmd: string, count?: number): Promise<RecordedCall>;
  /** Commands the page sent that had no fixture (each was answered with a failure). */
  readonly unanswered: string[];
}

export async function startRecordingApp(options: {
  fixtures?: Fixtures;
  locale?: string;
  viewport?: { width: number; height: number };
  onboarded?: boolean;
} = {}): Promise<RecordingApp> {
  const calls: RecordedCall[] = [];
  const unanswered: string[] = [];
  const waiters: { cmd: string; count: number; resolve: (call: RecordedCall) => void }[] = [];
  let fixtures: Fixtures = { ...(options.fixtures ?? {}) };

  const handle = async (message: { cmd: string; args?: Record<string, unknown> }): Promise<DriverReply> => {
    const call: RecordedCall = { cmd: message.cmd, args: message.args ?? {} };
    calls.push(call);
    const seen = calls.filter((c) => c.cmd === call.cmd).length;
    for (const waiter of waiters.splice(0)) {
      if (waiter.cmd === call.cmd && seen >= waiter.count) waiter.resolve(call);
      else waiters.push(waiter);
    }
    const table = { ...EMPTY_CATALOG, ...fixtures };
    if (!(call.cmd in table)) {
      unanswered.push(call.cmd);
      return { ok: false, error: `no fixture for ${call.cmd}` };
    }
    try {
      const entry = table[call.cmd];
      const value = await (typeof entry === 'function' ? (entry as AnswerFunction)(call.args, call) : entry);
      if (value instanceof Failure) return { ok: false, error: value.message };
      return { ok: true, value: value === undefined ? null : structuredClone(value) };
    } catch (failure) {
      return { ok: false, error: failure instanceof Error ? failure.message : String(failure) };
    }
  };

  const session = await openBrowser({
    locale: options.locale,
    viewport: options.viewport,
    onboarded: options.onboarded,
    transport: { name: '__velmorRecordingPost', handle },
  });

  return {
    ...session,
    calls,
    unanswered,
    callsOf: (cmd) => calls.filter((c) => c.cmd === cmd),
    clearCalls: () => void calls.splice(0),
    setFixtures: (next) => void (fixtures = { ...next }),
    answer: (more) => void (fixtures = { ...fixtures, ...more }),
    emit: (event, payload = null) => emitToPages(session.context, { event, payload }),
    dispatchWindowEvent: (page, name) => page.evaluate((n) => void window.dispatchEvent(new Event(n)), name),
    waitForCall: (cmd, count = 1) => {
      const seen = calls.filter((c) => c.cmd === cmd);
      if (seen.length >= count) return Promise.resolve(seen[count - 1]);
      return new Promise((resolve) => waiters.push({ cmd, count, resolve }));
    },
  };
}
