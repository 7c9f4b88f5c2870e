// Pauses the page's endless animations (spinners, the onboarding's drifting circles) while the
// window is hidden or not focused: without a GPU every animation frame is drawn on the CPU.
// Page script thread; started once at start-up.

/** The attribute on the root element that the style sheet pauses endless animations under. */
export const MOTION_PAUSED_ATTRIBUTE = 'data-motion-paused';

/** Keeps the attribute in step with the window's visibility and focus; returns the stop. */
export function pauseMotionWhileAway(doc: Document = document): () => void {
  const win = doc.defaultView;
  const update = () => doc.documentElement.toggleAttribute(MOTION_PAUSED_ATTRIBUTE, doc.hidden || !doc.hasFocus());
  update();
  doc.addEventListener('visibilitychange', update);
  win?.addEventListener('focus', update);
  win?.addEventListener('blur', update);
  return () => {
    doc.removeEventListener('visibilitychange', update);
    win?.removeEventListener('focus', update);
    win?.removeEventListener('blur', update);
    doc.documentElement.removeAttribute(MOTION_PAUSED_ATTRIBUTE);
  };
}
