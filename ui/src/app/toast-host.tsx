import type { CSSProperties } from 'react';
import { Toaster } from 'sonner';
import { CheckCircle, Info, Warning, X } from '@phosphor-icons/react';
import { Spinner } from '@/components/ui/logo';
import { useTheme } from '@/theme/theme';

export const TOAST_DURATION_MS = 4_000;
export const VISIBLE_TOASTS = 3;

/** The notice list, top right above every other layer. */
export function ToastHost() {
  const { theme } = useTheme();
  return (
    <Toaster
      position="top-right"
      richColors
      theme={theme}
      duration={TOAST_DURATION_MS}
      visibleToasts={VISIBLE_TOASTS}
      icons={{
        success: <CheckCircle weight="fill" className="size-4" />,
        info: <Info weight="fill" className="size-4" />,
        warning: <Warning weight="fill" className="size-4" />,
        error: <X weight="bold" className="size-4" />,
        loading: <Spinner />,
      }}
      style={
        {
          '--normal-bg': 'var(--popover)',
          '--normal-text': 'var(--popover-foreground)',
          '--normal-border': 'var(--border)',
          '--border-radius': 'var(--radius)',
          zIndex: 2147483000,
        } as CSSProperties
      }
    />
  );
}
