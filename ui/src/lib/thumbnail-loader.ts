// ThumbnailLoader: the one queue and cache behind every item thumbnail. At most two previews
// load at a time, waiting loads start in arrival order, a path already loading is shared, and
// loaded data URLs stay in a cache bounded by count and by the length of their text (least
// recently used go first). Runs on the page's script thread; item icons call it.
import { readPreview } from './backend';
import type { PreviewData } from './types';

export const THUMBNAIL_MAX_BYTES = 8 * 1024 * 1024;
export const THUMBNAIL_CONCURRENCY = 2;
export const THUMBNAIL_CACHE_MAX_ENTRIES = 400;
/** Data URL text kept at most (one byte per character in the engine's string form). */
export const THUMBNAIL_CACHE_MAX_URL_BYTES = 64 * 1024 * 1024;

export function previewDataUrl(preview: PreviewData): string {
  return `data:${preview.mimeType};base64,${preview.dataBase64}`;
}

/** A least-recently-used map of data URLs, bounded by entry count and total text length. */
export class DataUrlCache {
  private readonly entries = new Map<string, string>();
  private bytes = 0;

  constructor(readonly maxEntries: number, readonly maxBytes: number) {}

  get size(): number {
    return this.entries.size;
  }

  get urlBytes(): number {
    return this.bytes;
  }

  /** The URL, marked as just used; undefined when absent. */
  get(key: string): string | undefined {
    const url = this.entries.get(key);
    if (url === undefined) return undefined;
    this.entries.delete(key);
    this.entries.set(key, url);
    return url;
  }

  has(key: string): boolean {
    return this.entries.has(key);
  }

  /** Stores the URL; one larger than the whole byte bound is not kept. */
  set(key: string, url: string): void {
    this.delete(key);
    if (url.length > this.maxBytes || this.maxEntries <= 0) return;
    this.entries.set(key, url);
    this.bytes += url.length;
    for (const [oldest, old] of this.entries) {
      if (this.entries.size <= this.maxEntries && this.bytes <= this.maxBytes) break;
      this.entries.delete(oldest);
      this.bytes -= old.length;
    }
  }

  delete(key: string): void {
    const url = this.entries.get(key);
    if (url === undefined) return;
    this.entries.delete(key);
    this.bytes -= url.length;
  }
}

interface Job {
  path: string;
  promise: Promise<string>;
  resolve(url: string): void;
  reject(reason: unknown): void;
  /** Callers still waiting; a queued job nobody waits for any more is dropped before it starts. */
  waiters: number;
  started: boolean;
}

export interface ThumbnailRequest {
  promise: Promise<string>;
  /** The caller no longer needs the image (its icon went away). */
  cancel(): void;
}

export interface ThumbnailLoaderStats {
  entries: number;
  urlBytes: number;
  running: number;
  queued: number;
  maxRunning: number;
}

export class ThumbnailLoader {
  private readonly cache: DataUrlCache;
  private readonly inFlight = new Map<string, Job>();
  private readonly queue: Job[] = [];
  private running = 0;
  private maxRunning = 0;
  private readonly read: (path: string) => Promise<PreviewData>;
  private readonly concurrency: number;

  constructor(options: {
    read?: (path: string) => Promise<PreviewData>;
    maxEntries?: number;
    maxUrlBytes?: number;
    concurrency?: number;
  } = {}) {
    this.read = options.read ?? ((path) => readPreview({ path, maxBytes: THUMBNAIL_MAX_BYTES }));
    this.cache = new DataUrlCache(
      options.maxEntries ?? THUMBNAIL_CACHE_MAX_ENTRIES,
      options.maxUrlBytes ?? THUMBNAIL_CACHE_MAX_URL_BYTES,
    );
    this.concurrency = options.concurrency ?? THUMBNAIL_CONCURRENCY;
  }

  /** The cached URL of the path, if any. */
  cached(path: string): string | undefined {
    return this.cache.get(path);
  }

  /** Loads the path through the queue; shared with a load of the same path already waiting or running. */
  request(path: string): ThumbnailRequest {
    const hit = this.cache.get(path);
    if (hit !== undefined) return { promise: Promise.resolve(hit), cancel: () => {} };
    let job = this.inFlight.get(path);
    if (!job) {
      let resolve!: (url: string) => void;
      let reject!: (reason: unknown) => void;
      const promise = new Promise<string>((res, rej) => {
        resolve = res;
        reject = rej;
      });
      job = { path, promise, resolve, reject, waiters: 0, started: false };
      this.inFlight.set(path, job);
      this.queue.push(job);
      this.pump();
    }
    const current = job;
    current.waiters += 1;
    let cancelled = false;
    return {
      promise: current.promise,
      cancel: () => {
        if (cancelled) return;
        cancelled = true;
        current.waiters -= 1;
        if (current.waiters > 0 || current.started) return;
        const at = this.queue.indexOf(current);
        if (at >= 0) this.queue.splice(at, 1);
        this.inFlight.delete(current.path);
        current.reject(new Error('Thumbnail load cancelled'));
      },
    };
  }

  /** The promise form of `request`, for callers that never cancel. */
  load(path: string): Promise<string> {
    return this.request(path).promise;
  }

  stats(): ThumbnailLoaderStats {
    return {
      entries: this.cache.size, urlBytes: this.cache.urlBytes, running: this.running, queued: this.queue.length,
      maxRunning: this.maxRunning,
    };
  }

  private pump(): void {
    while (this.running < this.concurrency && this.queue.length > 0) {
      const job = this.queue.shift()!;
      job.started = true;
      this.running += 1;
      this.maxRunning = Math.max(this.maxRunning, this.running);
      void this.run(job);
    }
  }

  private async run(job: Job): Promise<void> {
    try {
      const url = previewDataUrl(await this.read(job.path));
      this.cache.set(job.path, url);
      job.resolve(url);
    } catch (failure) {
      job.reject(failure);
    } finally {
      this.inFlight.delete(job.path);
      this.running -= 1;
      this.pump();
    }
  }
}

/** The loader every item icon of the interface shares. */
export const thumbnailLoader = new ThumbnailLoader();

// Counts only (no image data), read by the benchmarks and browser tests.
if (typeof window !== 'undefined') {
  Object.defineProperty(window, '__velmorThumbnailStats', { configurable: true, get: () => thumbnailLoader.stats() });
}
