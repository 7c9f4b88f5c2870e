import { createRoot } from 'react-dom/client';
import './styles/index.css';
import '@/i18n';
import '@/stores/app-store';
import '@/stores/index-preferences-store';
import { AppErrorBoundary } from '@/app/error-boundary';
import { AppRoot } from '@/app/app-root';
import { ToastHost } from '@/app/toast-host';
import { pauseMotionWhileAway } from '@/theme/motion';
import { ThemeProvider } from '@/theme/theme';

pauseMotionWhileAway();

createRoot(document.getElementById('root')!).render(
  <AppErrorBoundary>
    <ThemeProvider>
      <AppRoot />
      <ToastHost />
    </ThemeProvider>
  </AppErrorBoundary>,
);
