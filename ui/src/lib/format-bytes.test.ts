import { describe, expect, it } from 'vitest';
import { formatBytes } from './format-bytes';

describe('formatBytes', () => {
  it.each([
    [0, '0 B'], [-5, '0 B'], [1, '1.0 B'], [1023, '1023 B'], [1024, '1.0 KB'], [1280, '1.3 KB'],
    [10_240, '10 KB'], [10_230, '10.0 KB'], [1_048_575, '1024 KB'], [1_048_576, '1.0 MB'],
    [12_345_678, '12 MB'], [1_125_899_906_842_624, '1024 TB'],
  ])('%d bytes is %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});
