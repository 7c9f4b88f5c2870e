import { act, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { toast } from 'sonner';
import { ThemeProvider } from '@/theme/theme';
import { ToastHost } from './toast-host';

describe('ToastHost', () => {
  it('replaces a toast raised again with the same id, and shows at most three', async () => {
    window.matchMedia = vi.fn().mockReturnValue({ matches: false, addEventListener() {}, removeEventListener() {} });
    render(
      <ThemeProvider>
        <ToastHost />
      </ThemeProvider>,
    );
    act(() => {
      toast.loading('Starting download v0.1.8...', { id: 'update' });
    });
    expect(await screen.findByText('Starting download v0.1.8...')).toBeTruthy();
    act(() => {
      toast.loading('Downloading 25%', { id: 'update' });
    });
    expect(await screen.findByText('Downloading 25%')).toBeTruthy();
    expect(screen.queryByText('Starting download v0.1.8...')).toBeNull();
    act(() => {
      for (const n of [1, 2, 3, 4]) toast(`notice ${n}`);
    });
    await screen.findByText('notice 4');
    const shown = document.querySelectorAll('[data-sonner-toast][data-visible="true"]');
    expect(shown).toHaveLength(3);
    expect(document.querySelector('[data-sonner-toaster]')?.getAttribute('data-y-position')).toBe('top');
    expect(document.querySelector('[data-sonner-toaster]')?.getAttribute('data-x-position')).toBe('right');
  });
});
