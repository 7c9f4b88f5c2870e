import { renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import type { SelectedItem } from '@/lib/selected-item';
import { useAppStore } from '@/stores/app-store';
import { usePageContextRules } from './use-page-context';

const item = { kind: 'search', fullPath: '/m/a', search: { volumeStatus: 'mounted' } } as unknown as SelectedItem;

function walk(paths: string[]) {
  const { rerender } = renderHook(({ path }) => usePageContextRules(path), { initialProps: { path: paths[0] } });
  return (path: string) => rerender({ path });
}

beforeEach(() => useAppStore.setState({ detailPanelOpen: true, detailPanelCollapsed: false, selectedItem: null }));

describe('route-change rules', () => {
  it('closes the inspector off its pages and reopens it on return', () => {
    const go = walk(['/search']);
    go('/settings');
    expect(useAppStore.getState().detailPanelOpen).toBe(false);
    go('/tags');
    expect(useAppStore.getState().detailPanelOpen).toBe(false);
    go('/timeline');
    expect(useAppStore.getState().detailPanelOpen).toBe(true);
  });

  it('leaves a closed inspector closed across the trip', () => {
    useAppStore.setState({ detailPanelOpen: false });
    const go = walk(['/search']);
    go('/settings');
    go('/search');
    expect(useAppStore.getState().detailPanelOpen).toBe(false);
  });

  it('only records the first route', () => {
    useAppStore.setState({ detailPanelOpen: true, selectedItem: item });
    walk(['/settings']);
    expect(useAppStore.getState()).toMatchObject({ detailPanelOpen: true, selectedItem: item });
  });

  it.each([
    ['/search', '/timeline', null],
    ['/volume/a', '/volume/a/Photos', item],
    ['/volume/a/Photos', '/volume/a/Photos/2024', item],
    ['/volume/a', '/volume/b', null],
    ['/search', '/search/x', item],
    ['/tags', '/settings', item],
  ])('from %s to %s the selection is %o', (from, to, after) => {
    const go = walk([from]);
    useAppStore.setState({ selectedItem: item });
    go(to);
    expect(useAppStore.getState().selectedItem).toBe(after);
  });
});
