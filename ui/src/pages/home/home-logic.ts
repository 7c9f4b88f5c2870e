// The home page's rules that need no screen: the disks offered for indexing, the figures
// line, the search link and the serialised volume loads. Pure; page thread.
import type { ConnectedVolume, Volume } from '@/lib/types';

/** Connected disks at no catalog volume's mount point (mounted or not) and not hidden by the user. */
export function unindexedCandidates(
  connected: readonly ConnectedVolume[],
  volumes: readonly Pick<Volume, 'mountPoint'>[],
  hiddenSignatures: readonly string[],
): ConnectedVolume[] {
  const catalogued = new Set(volumes.map((volume) => volume.mountPoint));
  const hidden = new Set(hiddenSignatures);
  return connected.filter((disk) => !catalogued.has(disk.mountPoint) && !hidden.has(disk.signature));
}

export interface HomeFigures {
  volumes: number;
  mounted: number;
  totalSize: number;
  indexedFiles: number;
}

export function homeFigures(volumes: readonly Pick<Volume, 'status' | 'totalSize' | 'fileCount'>[]): HomeFigures {
  let mounted = 0;
  let totalSize = 0;
  let indexedFiles = 0;
  for (const volume of volumes) {
    if (volume.status === 'mounted') mounted += 1;
    totalSize += volume.totalSize || 0;
    indexedFiles += volume.fileCount || 0;
  }
  return { volumes: volumes.length, mounted, totalSize, indexedFiles };
}

/** Where the home search field leads: the trimmed text as the `q` value, or bare /search. */
export function searchTarget(text: string): string {
  const query = text.trim();
  return query === '' ? '/search' : `/search?q=${encodeURIComponent(query)}`;
}

/**
 * Runs loads one at a time: a request while one runs is folded into one more pass after it.
 * `load(background)` is told whether the pass runs in the background.
 */
export class SerialLoader {
  private running = false;
  private again = false;
  private loadedOnce = false;

  constructor(private readonly load: (background: boolean) => Promise<void>) {}

  async request(background = false): Promise<void> {
    if (this.running) {
      this.again = true;
      return;
    }
    this.running = true;
    let passBackground = background || this.loadedOnce;
    try {
      do {
        this.again = false;
        try {
          await this.load(passBackground);
        } finally {
          this.loadedOnce = true;
        }
        passBackground = true;
      } while (this.again);
    } finally {
      this.running = false;
    }
  }
}
