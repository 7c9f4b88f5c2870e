import { describe, expect, it } from 'vitest';
import { isEditableTarget } from './editable';

function element(html: string): Element {
  const host = document.createElement('div');
  host.innerHTML = html;
  return host.querySelector('[data-probe]') ?? host.firstElementChild!;
}

describe('isEditableTarget', () => {
  it.each<[string, boolean]>([
    ['<input data-probe>', true],
    ['<textarea data-probe></textarea>', true],
    ['<div contenteditable><b data-probe>x</b></div>', true],
    ['<div contenteditable="true" data-probe></div>', true],
    ['<div contenteditable="false" data-probe></div>', false],
    ['<div><span data-probe>x</span></div>', false],
    ['<button data-probe>x</button>', false],
  ])('%s is %s', (html, editable) => {
    expect(isEditableTarget(element(html))).toBe(editable);
  });

  it('is false for no target', () => {
    expect(isEditableTarget(null)).toBe(false);
    expect(isEditableTarget(window)).toBe(false);
  });
});
