import { afterEach, describe, expect, it, vi } from 'vitest';
import { MOTION_PAUSED_ATTRIBUTE, pauseMotionWhileAway } from './motion';

let stop: (() => void) | undefined;
afterEach(() => {
  stop?.();
  vi.restoreAllMocks();
});

const paused = () => document.documentElement.hasAttribute(MOTION_PAUSED_ATTRIBUTE);

describe('pauseMotionWhileAway', () => {
  it.each([
    { case: 'focused and shown', focused: true, hidden: false, expected: false },
    { case: 'another window has the focus', focused: false, hidden: false, expected: true },
    { case: 'hidden to the tray', focused: true, hidden: true, expected: true },
    { case: 'hidden and unfocused', focused: false, hidden: true, expected: true },
  ])('pauses endless animations when $case', ({ focused, hidden, expected }) => {
    const hasFocus = vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    const isHidden = vi.spyOn(document, 'hidden', 'get').mockReturnValue(false);
    stop = pauseMotionWhileAway();
    expect(paused()).toBe(false);
    hasFocus.mockReturnValue(focused);
    isHidden.mockReturnValue(hidden);
    window.dispatchEvent(new Event(focused ? 'focus' : 'blur'));
    document.dispatchEvent(new Event('visibilitychange'));
    expect(paused()).toBe(expected);
    // Back to the window: they run on.
    hasFocus.mockReturnValue(true);
    isHidden.mockReturnValue(false);
    window.dispatchEvent(new Event('focus'));
    expect(paused()).toBe(false);
  });

  it('starts paused when the page opens behind another window', () => {
    vi.spyOn(document, 'hasFocus').mockReturnValue(false);
    stop = pauseMotionWhileAway();
    expect(paused()).toBe(true);
  });
});
