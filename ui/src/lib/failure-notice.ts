// Which text a failure notice shows: a failed command answers with the core's plain text,
// which views replace by their own fallback; an error raised inside the interface keeps
// its own message. For any view's toasts.

export function failureNotice(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message !== '' ? failure.message : fallback;
}

/** Items sorted by name in the current locale's collation order (a new list). */
export function sortedByName<T extends { name: string }>(items: readonly T[]): T[] {
  const collator = new Intl.Collator(undefined, { sensitivity: 'base', numeric: true });
  return [...items].sort((a, b) => collator.compare(a.name, b.name));
}
