import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { i18n } from '@/i18n';
import { useAppStore } from '@/stores/app-store';
import { ThemeProvider } from '@/theme/theme';
import { installFakeBridge, removeBridge } from '@/test/fake-bridge';
import { AppErrorBoundary } from './error-boundary';
import { AppRoot } from './app-root';
import { createRoutes } from './routes';
import { ToastHost } from './toast-host';

const EMPTY_FOLDER = { folders: [], files: [], hasMoreFolders: false, hasMoreFiles: false, totalFolders: 0, totalFiles: 0 };

function renderApp(hash: string, routes = createRoutes()) {
  window.location.hash = hash;
  return render(
    <AppErrorBoundary>
      <ThemeProvider>
        <AppRoot routes={routes} />
        <ToastHost />
      </ThemeProvider>
    </AppErrorBoundary>,
  );
}

// The pages' files are compiled once up front, so a busy machine does not time out a route's first display.
beforeAll(
  () =>
    Promise.all([
      import('@/pages/home'),
      import('@/pages/search'),
      import('@/pages/volume-explorer'),
      import('@/pages/add-volume'),
      import('@/pages/tags'),
      import('@/pages/smart-folders'),
      import('@/pages/timeline'),
      import('@/pages/disk-map'),
      import('@/pages/settings'),
      import('@/pages/about'),
      import('@/pages/not-found'),
    ]),
  60_000,
);

beforeEach(() => {
  window.matchMedia = vi.fn().mockReturnValue({ matches: false, addEventListener() {}, removeEventListener() {} });
  useAppStore.setState({ language: 'it' });
});

afterEach(() => removeBridge());

describe('routes', () => {
  it.each([
    ['#/', 'home', 'Runtime desktop richiesto'],
    ['#/search?q=x', 'search', 'Ricerca'],
    ['#/add-volume', 'add-volume', 'Runtime desktop richiesto.'],
    ['#/tags', 'tags', 'Gestione tag'],
    ['#/smart-folders', 'smart-folders', 'Smart Folders'],
    ['#/timeline', 'timeline', 'Timeline'],
    ['#/disk-map', 'disk-map', 'Disk Map'],
    ['#/settings', 'settings', 'Impostazioni'],
    ['#/about', 'about', 'Architettura di Velmor'],
  ])('%s shows its page inside the layout', async (hash, page, title) => {
    const { container } = renderApp(hash);
    const section = await waitFor(() => {
      const found = container.querySelector(`[data-page="${page}"]`);
      if (!found) throw new Error('not yet');
      return found;
    });
    expect(section.querySelector('h1')?.textContent).toBe(title);
    expect(container.querySelector('[data-slot="sidebar-wrapper"]')).not.toBeNull();
  });

  it('keeps the volume and folder of the explorer address', async () => {
    installFakeBridge((cmd) => (cmd === 'list_folder_contents' ? EMPTY_FOLDER : cmd.startsWith('list_') ? [] : null));
    renderApp('#/volume/abc?path=Photos%2F2024');
    expect(await screen.findByText('2024')).toBeTruthy();
    expect(screen.getByText('Photos')).toBeTruthy();
    expect(screen.getByText('abc')).toBeTruthy();
  });

  it('shows the not-found page inside the layout for any other path', async () => {
    const { container } = renderApp('#/no/such/page');
    expect(await screen.findByText('Pagina non trovata')).toBeTruthy();
    expect(screen.getByText('404')).toBeTruthy();
    expect(container.querySelector('[data-slot="sidebar-wrapper"]')).not.toBeNull();
  });

  it('replaces the layout with the error screen when a page fails, and goes home without a reload', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    // React reports the recovered render failure to the window as well; the screen is what matters here.
    const swallow = (event: ErrorEvent) => event.preventDefault();
    window.addEventListener('error', swallow);
    onTestFinished(() => window.removeEventListener('error', swallow));
    const Broken = () => {
      throw new Error('chunk failed');
    };
    const routes = createRoutes();
    routes[0].children!.push({ path: 'broken', element: <Broken /> });
    const { container } = renderApp('#/broken', routes);
    expect(await screen.findByText('Ops!')).toBeTruthy();
    expect(screen.getByText('Si è verificato un errore imprevisto.')).toBeTruthy();
    expect(container.querySelector('[data-slot="sidebar-wrapper"]')).toBeNull();
    fireEvent.click(screen.getByRole('link', { name: 'Torna alla Home' }));
    await waitFor(() => expect(container.querySelector('[data-page="home"]')).not.toBeNull());
  });
});

describe('language', () => {
  it('follows the stored language and writes it into the lang attribute', async () => {
    renderApp('#/no/page');
    expect(await screen.findByText('Pagina non trovata')).toBeTruthy();
    expect(document.documentElement.lang).toBe('it');
    act(() => useAppStore.getState().setLanguage('en'));
    expect(await screen.findByText('Page not found')).toBeTruthy();
    expect(document.documentElement.lang).toBe('en');
    expect(i18n.language).toBe('en');
  });
});

describe('page-wide behaviours', () => {
  const fire = (target: EventTarget, event: Event) => {
    target.dispatchEvent(event);
    return event.defaultPrevented;
  };

  it('suppresses the native context menu only inside the desktop shell and outside fields', async () => {
    installFakeBridge(() => null);
    const { container } = renderApp('#/');
    await waitFor(() => expect(container.querySelector('[data-page="home"]')).not.toBeNull());
    const area = document.createElement('div');
    const input = document.createElement('input');
    const allowed = document.createElement('div');
    allowed.setAttribute('data-allow-native-context-menu', 'true');
    const inner = document.createElement('span');
    allowed.append(inner);
    document.body.append(area, input, allowed);
    const menu = () => new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    expect(fire(area, menu())).toBe(true);
    expect(fire(input, menu())).toBe(false);
    expect(fire(inner, menu())).toBe(false);
    removeBridge();
    expect(fire(area, menu())).toBe(false);
  });

  it('prevents text selection and Ctrl+A outside editable fields', async () => {
    renderApp('#/');
    const area = document.createElement('div');
    const editable = document.createElement('div');
    editable.setAttribute('contenteditable', '');
    const notEditable = document.createElement('div');
    notEditable.setAttribute('contenteditable', 'false');
    document.body.append(area, editable, notEditable);
    const select = () => new Event('selectstart', { bubbles: true, cancelable: true });
    const ctrlA = (key = 'a') => new KeyboardEvent('keydown', { key, ctrlKey: true, bubbles: true, cancelable: true });
    expect(fire(area, select())).toBe(true);
    expect(fire(editable, select())).toBe(false);
    expect(fire(notEditable, select())).toBe(true);
    expect(fire(area, ctrlA())).toBe(true);
    expect(fire(area, ctrlA('A'))).toBe(true);
    expect(fire(editable, ctrlA())).toBe(false);
    const field = document.createElement('input');
    document.body.append(field);
    field.focus();
    expect(fire(document.body, ctrlA())).toBe(false);
  });
});

describe('AppErrorBoundary', () => {
  it('logs the failure and shows its message with a way home', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const Failing = () => {
      throw new Error('render exploded');
    };
    void i18n.changeLanguage('en');
    render(
      <AppErrorBoundary>
        <Failing />
      </AppErrorBoundary>,
    );
    expect(screen.getByText('Something went wrong')).toBeTruthy();
    expect(screen.getByText('render exploded')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Go Home' })).toBeTruthy();
    expect(log).toHaveBeenCalledWith('ErrorBoundary caught an error:', expect.any(Error), expect.anything());
  });

  it('shows the fixed text for a failure without a message, or the replacement view', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    void i18n.changeLanguage('en');
    const Failing = () => {
      throw new Error('');
    };
    const { unmount } = render(
      <AppErrorBoundary>
        <Failing />
      </AppErrorBoundary>,
    );
    expect(screen.getByText('An unexpected error occurred')).toBeTruthy();
    unmount();
    render(
      <AppErrorBoundary fallback={<p>replacement</p>}>
        <Failing />
      </AppErrorBoundary>,
    );
    expect(screen.getByText('replacement')).toBeTruthy();
  });
});
