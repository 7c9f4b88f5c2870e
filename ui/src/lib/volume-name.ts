// How the interface names a catalog volume wherever one is listed or labelled: its name, then
// its label in square brackets when it has one. Pure; for any view.

/** "Name [label]", or the name alone when the label is missing or blank. */
export function volumeDisplayName(volume: { name: string; label?: string | null }): string {
  const label = (volume.label ?? '').trim();
  return label === '' ? volume.name : `${volume.name} [${label}]`;
}
