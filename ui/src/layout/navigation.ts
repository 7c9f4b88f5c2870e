// Back and Forward through the in-memory history of AppStore. Page script thread.
import { useAppStore } from '@/stores/app-store';

export type Navigate = (path: string) => void;

export function canGoBack(state = useAppStore.getState()): boolean {
  return state.navIndex > 0;
}

export function canGoForward(state = useAppStore.getState()): boolean {
  return state.navIndex < state.navHistory.length - 1;
}

export function goBack(navigate: Navigate): void {
  const state = useAppStore.getState();
  if (!canGoBack(state)) return;
  const entry = state.navHistory[state.navIndex - 1];
  state.goBack();
  navigate(entry.path);
}

export function goForward(navigate: Navigate): void {
  const state = useAppStore.getState();
  if (!canGoForward(state)) return;
  const entry = state.navHistory[state.navIndex + 1];
  state.goForward();
  navigate(entry.path);
}
