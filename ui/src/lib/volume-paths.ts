// Path rules shared by the pages: a volume's stored root moved onto its current mount point,
// joining a root with a catalog-relative path, the folder that holds a path and which items
// count as hidden. Pure functions; any view may call them.

const TRAILING_SEPARATORS = /[\\/]+$/;
const LEADING_SEPARATORS = /^[\\/]+/;

/** Root plus relative path; "" or "." is the root itself. The root's own separator style is kept. */
export function joinVolumePath(root: string, relativePath: string): string {
  if (relativePath === '' || relativePath === '.') return root;
  const separator = root.includes('\\') ? '\\' : '/';
  return `${root.replace(TRAILING_SEPARATORS, '')}${separator}${relativePath.replace(LEADING_SEPARATORS, '')}`;
}

function segments(path: string): string[] {
  return path.replace(/\\/g, '/').split('/').filter((part) => part !== '');
}

function joinUnderMountPoint(mountPoint: string, rest: string[]): string {
  return rest.length === 0 ? mountPoint : joinVolumePath(mountPoint, rest.join('/'));
}

/** The root to use now: a root recorded under another mount point is moved under the current one. */
export function remapRootPath(storedRoot: string, mountPoint: string | null | undefined): string {
  if (!mountPoint) return storedRoot;
  const root = storedRoot.replace(/\\/g, '/').toLowerCase();
  const mount = mountPoint.replace(/\\/g, '/').toLowerCase();
  if (root === mount || root.startsWith(`${mount}/`)) return storedRoot;

  const parts = segments(storedRoot);
  if (parts.length >= 2 && parts[0].toLowerCase() === 'volumes') {
    return joinUnderMountPoint(mountPoint, parts.slice(2));
  }
  const mountParts = segments(mountPoint);
  const last = mountParts[mountParts.length - 1]?.toLowerCase();
  if (last !== undefined) {
    const at = parts.findIndex((part) => part.toLowerCase() === last);
    if (at >= 0) return joinUnderMountPoint(mountPoint, parts.slice(at + 1));
  }
  return storedRoot;
}

/** A name starting with "." or any such segment on the way to it. */
export function isHiddenPath(relativePath: string, name: string): boolean {
  if (name.startsWith('.')) return true;
  return segments(relativePath).some((part) => part.startsWith('.'));
}

/** The folder holding a path; a path without a parent comes back trimmed. */
export function parentDirectory(path: string): string {
  const trimmed = path.trim().replace(TRAILING_SEPARATORS, '');
  if (trimmed === '') return '';
  const at = Math.max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\'));
  if (at <= 0) return trimmed;
  return trimmed.slice(0, at);
}
