export type Language = 'it' | 'en';

/** Italian for an Italian language tag and when there is none; English otherwise. */
export function languageFromTag(tag: string | null | undefined): Language {
  if (typeof tag !== 'string' || tag.trim() === '') return 'it';
  return tag.toLowerCase().startsWith('it') ? 'it' : 'en';
}

/** The starting language, from the browser's language. */
export function detectLanguage(): Language {
  try {
    return languageFromTag(globalThis.navigator?.language);
  } catch {
    return 'it';
  }
}
