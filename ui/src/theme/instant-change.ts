// A change of the whole page's look (the theme, the zoom) made with every transition suspended,
// so that nothing animates from the old look to the new one. Page script thread.

const CLASS = 'instant-change';

export function withoutTransitions(change: () => void, root: HTMLElement = document.documentElement): void {
  root.classList.add(CLASS);
  change();
  void window.getComputedStyle(root).opacity; // flush styles before transitions come back
  window.setTimeout(() => root.classList.remove(CLASS), 1);
}
