import { afterEach, describe, expect, it, vi } from 'vitest';
import { detectLanguage, languageFromTag } from './language';

describe('languageFromTag', () => {
  it.each([
    ['it-CH', 'it'], ['IT', 'it'], ['it', 'it'], ['en-GB', 'en'], ['de-DE', 'en'], ['fr', 'en'],
    ['', 'it'], [null, 'it'], [undefined, 'it'],
  ])('%s gives %s', (tag, expected) => {
    expect(languageFromTag(tag)).toBe(expected);
  });
});

describe('detectLanguage', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('follows the browser language', () => {
    vi.stubGlobal('navigator', { language: 'de-DE' });
    expect(detectLanguage()).toBe('en');
    vi.stubGlobal('navigator', { language: 'it-IT' });
    expect(detectLanguage()).toBe('it');
  });

  it('gives Italian when the browser reports no language', () => {
    vi.stubGlobal('navigator', {});
    expect(detectLanguage()).toBe('it');
  });
});
