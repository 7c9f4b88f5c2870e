// Text resources: both languages are part of the main script; Italian is the fallback.
import i18next from 'i18next';
import { initReactI18next } from 'react-i18next';
import { detectLanguage, type Language } from '@/lib/language';
import { en } from './en';
import { it } from './it';

export const texts = { it, en } as const;

export const i18n = i18next.createInstance();

i18n.use(initReactI18next).init({
  resources: { it: { translation: it }, en: { translation: en } },
  lng: detectLanguage(),
  fallbackLng: 'it',
  supportedLngs: ['it', 'en'],
  // Views render every text as plain text, so nothing is escaped here.
  interpolation: { escapeValue: false },
  nsSeparator: false,
  keySeparator: '.',
  returnNull: false,
  initAsync: false,
  react: { useSuspense: false },
});

/** Switches the texts and the document's lang attribute to the language. */
export function applyLanguage(language: Language): void {
  if (i18n.language !== language) void i18n.changeLanguage(language);
  if (typeof document !== 'undefined') document.documentElement.lang = language;
}

/** Look-up outside of views (toasts raised from plain functions). */
export function t(key: string, values?: Record<string, unknown>): string {
  return i18n.t(key, values) as string;
}
