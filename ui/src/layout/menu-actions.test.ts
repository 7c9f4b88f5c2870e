import { afterEach, describe, expect, it, vi } from 'vitest';
import { CATALOG_SEARCH_INPUT_ID, focusCatalogSearchSoon, SEARCH_FIELD_WAIT_MS, SEARCH_FOCUS_DELAY_MS } from './menu-actions';

function drawField(text = 'holiday') {
  const input = document.createElement('input');
  input.id = CATALOG_SEARCH_INPUT_ID;
  input.value = text;
  document.body.append(input);
  return input;
}

afterEach(() => {
  vi.useRealTimers();
  document.body.replaceChildren();
});

describe('focusCatalogSearchSoon', () => {
  it('focuses and selects a field already drawn after the delay, not before', () => {
    vi.useFakeTimers();
    const input = drawField();
    focusCatalogSearchSoon();
    vi.advanceTimersByTime(SEARCH_FOCUS_DELAY_MS - 1);
    expect(document.activeElement).not.toBe(input);
    vi.advanceTimersByTime(1);
    expect(document.activeElement).toBe(input);
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 7]);
  });

  it('focuses a field the page draws only after the delay', async () => {
    vi.useFakeTimers();
    focusCatalogSearchSoon();
    vi.advanceTimersByTime(SEARCH_FOCUS_DELAY_MS + 2_000);
    const input = drawField();
    await vi.waitFor(() => expect(document.activeElement).toBe(input));
  });

  it.each<[string, () => void]>([
    ['the user pressed elsewhere', () => document.body.dispatchEvent(new Event('pointerdown', { bubbles: true }))],
    ['the wait lapsed', () => vi.advanceTimersByTime(SEARCH_FIELD_WAIT_MS)],
  ])('leaves the focus alone when the field comes after %s', async (_case, meanwhile) => {
    vi.useFakeTimers();
    const other = document.createElement('button');
    document.body.append(other);
    other.focus();
    focusCatalogSearchSoon();
    vi.advanceTimersByTime(SEARCH_FOCUS_DELAY_MS);
    meanwhile();
    drawField();
    await Promise.resolve(); // after the observer's turn
    expect(document.activeElement).toBe(other);
  });
});
