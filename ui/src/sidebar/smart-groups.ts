// The five fixed smart groups of the sidebar: a search for files by extension. Shared by
// the sidebar and the settings page's visibility list; plain data, any thread.
export interface SmartGroup {
  id: 'images' | 'video' | 'audio' | 'docs' | 'archives';
  labelKey: string;
  extensions: readonly string[];
  icon: 'image' | 'video' | 'music' | 'file' | 'zip';
  preset: 'green' | 'red' | 'blue' | 'yellow';
}

export const SmartGroups: readonly SmartGroup[] = [
  {
    id: 'images', labelKey: 'sidebar.smartGroupImages', icon: 'image', preset: 'green',
    extensions: ['jpg', 'jpeg', 'png', 'gif', 'webp', 'heic', 'tif', 'tiff', 'svg', 'avif'],
  },
  {
    id: 'video', labelKey: 'sidebar.smartGroupVideos', icon: 'video', preset: 'red',
    extensions: ['mp4', 'mov', 'mkv', 'webm', 'avi', 'm4v'],
  },
  {
    id: 'audio', labelKey: 'sidebar.smartGroupAudio', icon: 'music', preset: 'blue',
    extensions: ['mp3', 'wav', 'aiff', 'aac', 'flac', 'm4a', 'ogg'],
  },
  {
    id: 'docs', labelKey: 'sidebar.smartGroupDocuments', icon: 'file', preset: 'blue',
    extensions: ['pdf', 'doc', 'docx', 'xls', 'xlsx', 'ppt', 'pptx', 'txt', 'rtf', 'md'],
  },
  {
    id: 'archives', labelKey: 'sidebar.smartGroupArchives', icon: 'zip', preset: 'yellow',
    extensions: ['zip', 'rar', '7z', 'tar', 'gz', 'bz2', 'xz'],
  },
];

/** "/search" with sg, ext and types, in that order. */
export function smartGroupLink(group: SmartGroup): string {
  const query = new URLSearchParams([
    ['sg', group.id],
    ['ext', group.extensions.join(',')],
    ['types', 'file'],
  ]);
  return `/search?${query.toString()}`;
}
