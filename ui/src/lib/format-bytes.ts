const UNITS = ['B', 'KB', 'MB', 'GB', 'TB'];

/** Byte count as text, in binary units: one decimal below 10, none from 10 up. */
export function formatBytes(bytes: number): string {
  if (!(bytes > 0)) return '0 B';
  const unit = Math.min(Math.floor(Math.log(bytes) / Math.log(1024)), UNITS.length - 1);
  const value = bytes / 1024 ** unit;
  const text = value < 10 ? roundHalfUp(value, 1).toFixed(1) : String(roundHalfUp(value, 0));
  return `${text} ${UNITS[unit]}`;
}

function roundHalfUp(value: number, decimals: number): number {
  const factor = 10 ** decimals;
  return Math.floor(value * factor + 0.5) / factor;
}
