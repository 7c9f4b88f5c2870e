// BlockingOverlayStore: the one full-window overlay that covers the page while a long
// operation runs. Each showOverlay hands back a token; the overlay shows the newest
// operation still running and disappears only when every operation that showed it has ended.
// Page script thread only.
import { create } from 'zustand';

export type BlockingOverlayType = 'scan' | 'delete_volume' | 'reset_catalog' | 'export' | 'import' | 'optimize';

export interface BlockingOverlayContent {
  type: BlockingOverlayType | null;
  label: string;
  /** 0..100; null = indeterminate. */
  progress: number | null;
  description: string;
  stats: string | null;
}

export interface ShowOverlayOptions {
  type: BlockingOverlayType;
  label: string;
  description: string;
  progress?: number | null;
  stats?: string | null;
}

/** Names one showOverlay call; only its holder can update or hide that operation. */
export type OverlayToken = number;

export interface BlockingOverlayState extends BlockingOverlayContent {
  visible: boolean;
  showOverlay(options: ShowOverlayOptions): OverlayToken;
  updateProgress(token: OverlayToken, progress: number | null): void;
  updateStats(token: OverlayToken, stats: string | null): void;
  hideOverlay(token: OverlayToken): void;
}

const HIDDEN: BlockingOverlayContent & { visible: false } = {
  visible: false, type: null, label: '', progress: null, description: '', stats: null,
};

export function createBlockingOverlayStore() {
  // Running operations in the order they were shown; the last one is on screen.
  const running = new Map<OverlayToken, BlockingOverlayContent>();
  let nextToken = 1;

  return create<BlockingOverlayState>()((set) => {
    const showTop = () => {
      const entries = [...running.values()];
      const top = entries[entries.length - 1];
      set(top ? { visible: true, ...top } : HIDDEN);
    };
    const change = (token: OverlayToken, patch: Partial<BlockingOverlayContent>) => {
      const entry = running.get(token);
      if (!entry) return; // a late update of an ended operation changes nothing
      running.set(token, { ...entry, ...patch });
      showTop();
    };
    return {
      ...HIDDEN,
      showOverlay: (options) => {
        const token = nextToken++;
        running.set(token, {
          type: options.type,
          label: options.label,
          description: options.description,
          progress: options.progress ?? null,
          stats: options.stats ?? null,
        });
        showTop();
        return token;
      },
      updateProgress: (token, progress) => change(token, { progress }),
      updateStats: (token, stats) => change(token, { stats }),
      hideOverlay: (token) => {
        if (running.delete(token)) showTop();
      },
    };
  });
}

export const useBlockingOverlayStore = createBlockingOverlayStore();

/** Resolves after two display frames, so an overlay just shown is painted before long work starts. */
export function waitForPaint(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));
}

/**
 * Runs `work` behind the overlay: shows it, waits for it to be painted, runs, and hides it in
 * every outcome. The token lets the work update its own progress and statistics.
 */
export async function withBlockingOverlay<T>(
  options: ShowOverlayOptions,
  work: (token: OverlayToken) => Promise<T>,
  store = useBlockingOverlayStore,
): Promise<T> {
  const token = store.getState().showOverlay(options);
  try {
    await waitForPaint();
    return await work(token);
  } finally {
    store.getState().hideOverlay(token);
  }
}
