import { describe, expect, it } from 'vitest';
import type { SmartFolder } from '@/lib/types';
import { smartFolderLink } from './smart-folder-link';
import { smartGroupLink, SmartGroups } from './smart-groups';

const base: SmartFolder = {
  id: 4, name: 'Raw', color: null, query: '', volumeUuid: null, tagIds: [], extensions: [], minSizeBytes: null,
  maxSizeBytes: null, modifiedAfter: null, modifiedBefore: null, modifiedWithinAmount: null, modifiedWithinUnit: null,
  includeMissing: false, itemTypes: [], sortBy: 'modified', sortDirection: 'desc', folderPaths: [],
  includeTaggedFolderDescendants: false, createdAt: '', updatedAt: '',
};

const params = (link: string) => [...new URL(link, 'http://x').searchParams.entries()];

describe('smart folder link', () => {
  it.each([
    ['only the id', {}, [['sf', '4']]],
    ['a blank query is left out, a query is trimmed', { query: '  report ' }, [['sf', '4'], ['q', 'report']]],
    ['within 7 units', { modifiedWithinAmount: 7, modifiedWithinUnit: 'days' }, [['sf', '4'], ['within', '7:days']]],
    ['within without a unit', { modifiedWithinAmount: 7 }, [['sf', '4']]],
    ['sizes in exact megabytes', { minSizeBytes: 1_572_864, maxSizeBytes: 0 }, [['sf', '4'], ['min', '1.5']]],
    ['one item type', { itemTypes: ['folder'] }, [['sf', '4'], ['types', 'folder']]],
    ['an empty single item type', { itemTypes: [''] }, [['sf', '4'], ['types', 'file']]],
    ['both item types', { itemTypes: ['file', 'folder'] }, [['sf', '4']]],
    ['the default sort is left out', { sortBy: 'modified', sortDirection: 'desc' }, [['sf', '4']]],
    [
      'every criterion in order',
      {
        query: 'x', volumeUuid: 'u', folderPaths: ['A/B', 'C'], extensions: ['jpg', 'png'], minSizeBytes: 1_048_576,
        maxSizeBytes: 10_485_760, modifiedAfter: '2025-03-04T10:00:00Z', modifiedBefore: '2025-04-01',
        modifiedWithinAmount: 2, modifiedWithinUnit: 'weeks', includeMissing: true, tagIds: [3, 9],
        itemTypes: ['file'], sortBy: 'size', sortDirection: 'asc',
      },
      [
        ['sf', '4'], ['q', 'x'], ['volume', 'u'], ['folders', 'A/B\nC'], ['ext', 'jpg,png'], ['min', '1'], ['max', '10'],
        ['after', '2025-03-04'], ['before', '2025-04-01'], ['within', '2:weeks'], ['missing', '1'], ['tags', '3,9'],
        ['types', 'file'], ['sortBy', 'size'], ['sortDir', 'asc'],
      ],
    ],
  ])('%s', (_name, fields, expected) => {
    const link = smartFolderLink({ ...base, ...fields } as SmartFolder);
    expect(link.startsWith('/search?')).toBe(true);
    expect(params(link)).toEqual(expected);
  });
});

describe('smart groups', () => {
  it('links each group to a file search by its extensions', () => {
    expect(SmartGroups.map((group) => group.id)).toEqual(['images', 'video', 'audio', 'docs', 'archives']);
    expect(params(smartGroupLink(SmartGroups[4]))).toEqual([['sg', 'archives'], ['ext', 'zip,rar,7z,tar,gz,bz2,xz'], ['types', 'file']]);
  });
});
