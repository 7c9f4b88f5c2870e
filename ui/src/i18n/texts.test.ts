import { describe, expect, it as test } from 'vitest';
import { en } from './en';
import { it } from './it';
import { i18n } from './index';

type Table = Record<string, Record<string, string>>;

function flatten(table: Table): Map<string, string> {
  const out = new Map<string, string>();
  for (const [namespace, entries] of Object.entries(table)) {
    for (const [name, value] of Object.entries(entries)) out.set(`${namespace}.${name}`, value);
  }
  return out;
}

const placeholders = (value: string) => [...value.matchAll(/\{\{(\w+)\}\}/g)].map((m) => m[1]).sort();

describe('text tables', () => {
  const italian = flatten(it as Table);
  const english = flatten(en as Table);

  test('both languages have the same keys', () => {
    expect([...english.keys()].sort()).toEqual([...italian.keys()].sort());
    expect(italian.size).toBe(487);
    expect(Object.keys(it)).toHaveLength(28);
  });

  test('every text has the same placeholders in both languages', () => {
    const mismatches = [...italian].filter(([key, value]) => {
      return placeholders(value).join() !== placeholders(english.get(key) ?? '').join();
    });
    expect(mismatches).toEqual([]);
  });

  test('keys are namespace.name in lower camel case and no text is blank', () => {
    for (const [key, value] of [...italian, ...english]) {
      expect(key).toMatch(/^[a-z][A-Za-z0-9]*\.[a-z][A-Za-z0-9]*$/);
      expect(value.trim()).not.toBe('');
    }
  });

  test('only the known placeholders are used', () => {
    const known = new Set(['name', 'count', 'size', 'files', 'folders', 'volumes', 'created', 'updated', 'version',
      'current', 'total', 'shown', 'page', 'percent', 'date', 'item', 'tag', 'id', 'unit', 'fileCount', 'root', 'path']);
    for (const value of italian.values()) for (const p of placeholders(value)) expect(known).toContain(p);
  });
});

describe('look-up', () => {
  test.each([
    ['it', 'settings.indexedFiles', { count: 1 }, '1 file indicizzati'],
    ['en', 'settings.indexedFiles', { count: 1 }, '1 files indexed'],
    ['en', 'filters.foldersPlaceholder', {}, 'Projects/2026\nArchive'],
    ['en', 'settings.hiddenFilesHint', {}, 'Show or hide hidden files/folders (e.g. names starting with `.`).'],
    ['en', 'smartFolders.deleteConfirm', { name: '<b>x</b>' }, 'Delete Smart Folder "<b>x</b>"?'],
    ['en', 'no.suchKey', {}, 'no.suchKey'],
  ])('%s %s', (language, key, values, expected) => {
    expect(i18n.t(key, { ...values, lng: language })).toBe(expected);
  });

  test('a key missing in English falls back to Italian', () => {
    i18n.addResource('it', 'translation', 'common.onlyItalian', 'Solo italiano');
    expect(i18n.t('common.onlyItalian', { lng: 'en' })).toBe('Solo italiano');
  });
});
