import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resolveTheme, ThemeProvider, useTheme, type ThemeChoice } from './theme';

let systemDark = false;
let mediaListeners: (() => void)[] = [];

beforeEach(() => {
  systemDark = false;
  mediaListeners = [];
  window.matchMedia = vi.fn().mockImplementation(() => ({
    get matches() {
      return systemDark;
    },
    addEventListener: (_: string, listener: () => void) => mediaListeners.push(listener),
    removeEventListener: () => {},
  }));
  document.documentElement.className = '';
});

afterEach(() => vi.useRealTimers());

function Probe() {
  const { theme, resolvedTheme, setTheme } = useTheme();
  return (
    <div>
      <span data-testid="theme">{theme}</span>
      <span data-testid="resolved">{resolvedTheme}</span>
      {(['light', 'dark', 'system'] as ThemeChoice[]).map((choice) => (
        <button key={choice} onClick={() => setTheme(choice)}>
          {choice}
        </button>
      ))}
    </div>
  );
}

const root = document.documentElement;

describe('theme controller', () => {
  it.each<[ThemeChoice, boolean, string]>([
    ['light', true, 'light'], ['dark', false, 'dark'], ['system', true, 'dark'], ['system', false, 'light'],
  ])('%s with a dark system %s resolves to %s', (theme, dark, resolved) => {
    expect(resolveTheme(theme, dark)).toBe(resolved);
  });

  it('starts from "system" and marks the root element with one class and the colour scheme', () => {
    render(<ThemeProvider><Probe /></ThemeProvider>);
    expect(screen.getByTestId('theme').textContent).toBe('system');
    expect(root.classList.contains('light')).toBe(true);
    expect(root.style.colorScheme).toBe('light');
    fireEvent.click(screen.getByText('dark'));
    expect(root.classList.contains('dark')).toBe(true);
    expect(root.classList.contains('light')).toBe(false);
    expect(root.style.colorScheme).toBe('dark');
    expect(localStorage.getItem('theme')).toBe('dark');
  });

  it('follows the system while on "system", with transitions suspended during the switch', () => {
    vi.useFakeTimers();
    render(<ThemeProvider><Probe /></ThemeProvider>);
    vi.runAllTimers();
    systemDark = true;
    act(() => mediaListeners.forEach((listener) => listener()));
    expect(root.classList.contains('dark')).toBe(true);
    expect(root.classList.contains('instant-change')).toBe(true);
    act(() => vi.runAllTimers());
    expect(root.classList.contains('instant-change')).toBe(false);
  });

  it('reads a stored choice and follows changes made by another page', () => {
    localStorage.setItem('theme', 'dark');
    render(<ThemeProvider><Probe /></ThemeProvider>);
    expect(screen.getByTestId('resolved').textContent).toBe('dark');
    localStorage.setItem('theme', 'light');
    act(() => {
      window.dispatchEvent(new StorageEvent('storage', { key: 'theme' }));
    });
    expect(screen.getByTestId('theme').textContent).toBe('light');
  });

  it('treats an unknown stored value as "system"', () => {
    localStorage.setItem('theme', 'sepia');
    render(<ThemeProvider><Probe /></ThemeProvider>);
    expect(screen.getByTestId('theme').textContent).toBe('system');
  });
});
