// When a volume was last scanned, read one way everywhere (stale rule, home page): the record
// carries RFC 3339 text; a number is taken as Unix seconds. Pure; any thread.

/** The scan time in milliseconds since 1970, or null when absent or unreadable. */
export function lastScanMs(lastScannedAt: string | number | null | undefined): number | null {
  if (typeof lastScannedAt === 'number') return Number.isFinite(lastScannedAt) ? lastScannedAt * 1000 : null;
  if (!lastScannedAt) return null;
  const at = Date.parse(lastScannedAt);
  return Number.isFinite(at) ? at : null;
}
