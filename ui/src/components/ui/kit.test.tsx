import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { House } from '@phosphor-icons/react';
import { AppIcon, iconSizeFromClass, iconTones, parseHexColor } from './app-icon';
import { ActionButton, Button } from './button';
import { ContextMenu, ContextMenuContent, ContextMenuItem, ContextMenuTrigger } from './menu';
import { Spinner } from './logo';
import { readSidebarCookie, SidebarProvider, SidebarTrigger, useSidebar } from './sidebar';

afterEach(() => {
  vi.useRealTimers();
  document.cookie = 'sidebar_state=; max-age=0; path=/';
});

describe('AppIcon', () => {
  it.each<[string | undefined, number | undefined, number]>([
    ['size-5', undefined, 20], ['h-4 text-muted', undefined, 16], ['w-6', undefined, 24], ['size-3.5', undefined, 14],
    ['text-sm', undefined, 16], [undefined, undefined, 16], ['size-5', 30, 30],
  ])('class %s with size %s is %d px', (className, size, pixels) => {
    expect(iconSizeFromClass(className, size)).toBe(pixels);
  });

  it.each<[string, [number, number, number] | null]>([
    ['#fff', [255, 255, 255]], ['0a0B0c', [10, 11, 12]], ['#12345', null], ['red', null],
  ])('parses %s', (text, rgb) => {
    expect(parseHexColor(text)).toEqual(rgb);
  });

  it('draws a hex colour in a lighter base and a darker overlay tone', () => {
    expect(iconTones('#f59e0b')).toEqual({ base: 'rgb(255, 160, 11)', overlay: 'rgb(186, 133, 11)' });
    expect(iconTones('#808080')).toEqual({ base: 'rgb(133, 129, 125)', overlay: 'rgb(97, 108, 125)' });
    expect(iconTones('tomato')).toEqual({ base: 'tomato', overlay: 'tomato' });
  });

  it('renders two layers only for a colour', () => {
    const { container, rerender } = render(<AppIcon icon={House} className="size-5" />);
    expect(container.querySelectorAll('svg')).toHaveLength(1);
    rerender(<AppIcon icon={House} color="#3b82f6" />);
    expect(container.querySelectorAll('svg')).toHaveLength(2);
  });
});

describe('kit elements carry their roles', () => {
  it('marks buttons and the spinner', () => {
    render(
      <>
        <Button variant="destructive">Delete</Button>
        <ActionButton active aria-label="act" />
        <Spinner />
      </>,
    );
    const button = screen.getByText('Delete');
    expect(button.getAttribute('data-slot')).toBe('button');
    expect(button.className).toContain('ui-button-primary');
    const action = screen.getByLabelText('act');
    expect(action.getAttribute('data-slot')).toBe('action-button');
    expect(action.className).toContain('app-action-button-active');
    expect(screen.getByRole('status', { name: 'Loading' }).getAttribute('data-slot')).toBe('spinner');
  });
});

describe('ContextMenu', () => {
  it('ignores a choice within 250 ms of opening', () => {
    vi.useFakeTimers();
    const chosen = vi.fn();
    render(
      <ContextMenu>
        <ContextMenuTrigger>area</ContextMenuTrigger>
        <ContextMenuContent>
          <ContextMenuItem onSelect={chosen}>Open</ContextMenuItem>
        </ContextMenuContent>
      </ContextMenu>,
    );
    fireEvent.contextMenu(screen.getByText('area'));
    const content = () => document.querySelector('[data-slot="context-menu-content"]')!;
    expect(content().hasAttribute('data-armed')).toBe(false);
    fireEvent.click(screen.getByText('Open'));
    expect(chosen).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(249));
    expect(content().hasAttribute('data-armed')).toBe(false);
    act(() => vi.advanceTimersByTime(1));
    // Marked armed exactly when the items start taking a choice.
    expect(content().hasAttribute('data-armed')).toBe(true);
    fireEvent.click(screen.getByText('Open'));
    expect(chosen).toHaveBeenCalledTimes(1);
  });

  it('is armed anew at each opening', () => {
    vi.useFakeTimers();
    render(
      <ContextMenu>
        <ContextMenuTrigger>area</ContextMenuTrigger>
        <ContextMenuContent>
          <ContextMenuItem>Open</ContextMenuItem>
        </ContextMenuContent>
      </ContextMenu>,
    );
    const content = () => document.querySelector('[data-slot="context-menu-content"]');
    fireEvent.contextMenu(screen.getByText('area'));
    act(() => vi.advanceTimersByTime(300));
    expect(content()!.hasAttribute('data-armed')).toBe(true);
    fireEvent.keyDown(content()!, { key: 'Escape' });
    act(() => vi.advanceTimersByTime(300));
    fireEvent.contextMenu(screen.getByText('area'));
    expect(content()!.hasAttribute('data-armed')).toBe(false);
    act(() => vi.advanceTimersByTime(250));
    expect(content()!.hasAttribute('data-armed')).toBe(true);
  });
});

describe('sidebar kit', () => {
  it.each<[string, boolean, boolean]>([
    ['sidebar_state=false', true, false], ['a=1; sidebar_state=TRUE', false, true], ['sidebar_state=yes', true, true],
    ['', false, false],
  ])('cookie %j with default %s is %s', (cookie, fallback, open) => {
    expect(readSidebarCookie(cookie, fallback)).toBe(open);
  });

  function State() {
    return <span data-testid="state">{useSidebar().state}</span>;
  }

  it('toggles with Ctrl+B and its trigger, writing the cookie', () => {
    window.innerWidth = 1400;
    render(
      <SidebarProvider>
        <SidebarTrigger />
        <State />
      </SidebarProvider>,
    );
    expect(screen.getByTestId('state').textContent).toBe('expanded');
    fireEvent.keyDown(window, { key: 'b', ctrlKey: true });
    expect(screen.getByTestId('state').textContent).toBe('collapsed');
    expect(document.cookie).toContain('sidebar_state=false');
    fireEvent.click(screen.getByText('Toggle Sidebar').closest('button')!);
    expect(screen.getByTestId('state').textContent).toBe('expanded');
    expect(document.cookie).toContain('sidebar_state=true');
    expect(document.querySelector('[data-sidebar="trigger"]')).not.toBeNull();
  });

  it('starts collapsed from the cookie and leaves it alone in a narrow window', () => {
    document.cookie = 'sidebar_state=false; path=/';
    window.innerWidth = 600;
    render(
      <SidebarProvider>
        <State />
      </SidebarProvider>,
    );
    expect(screen.getByTestId('state').textContent).toBe('collapsed');
    fireEvent.keyDown(window, { key: 'B', metaKey: true });
    expect(document.cookie).toContain('sidebar_state=false');
    window.innerWidth = 1400;
  });
});
