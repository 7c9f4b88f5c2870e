/** True for an input, a text area or editable content, or anything inside one. */
export function isEditableTarget(target: EventTarget | null | undefined): boolean {
  if (!target || typeof (target as Element).closest !== 'function') return false;
  const element = (target as Element).closest('input, textarea, [contenteditable]');
  if (!element) return false;
  if (element.matches('input, textarea')) return true;
  return element.getAttribute('contenteditable') !== 'false';
}
