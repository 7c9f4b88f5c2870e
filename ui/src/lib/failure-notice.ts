// Which text a failure notice shows: a failed command answers with the core's plain text,
// which views replace by their own fallback; an error raised inside the interface keeps
// its own message. For any view's toasts; views that show the core's text use failureAsText.

export function failureNotice(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message !== '' ? failure.message : fallback;
}

/** The failure itself as text, for views that show the core's own message: an error's message, else the text. */
export function failureAsText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

/** Items sorted by name in the current locale's collation order (a new list). */
export function sortedByName<T extends { name: string }>(items: readonly T[]): T[] {
  const collator = new Intl.Collator(undefined, { sensitivity: 'base', numeric: true });
  return [...items].sort((a, b) => collator.compare(a.name, b.name));
}
