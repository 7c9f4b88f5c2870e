// BackendClient: one wrapper per core command, the two short-lived volume caches, the
// retry rule of list_volumes, the background-task waiter, the native dialogs and the
// events. Runs on the page's script thread; every view reaches the core through here.
import { getBridge, type BridgeEvent } from './bridge';
import type {
  AddVolumeRequest, AddVolumeResult, AssignTagRequest, CatalogStats, ConnectedVolume,
  CreateSmartFolderRequest, CreateTagRequest, DiskMapRequest, DiskMapSummary, EntityRef,
  ExportAllIndexesRequest, ExportIndexesResult, ExportVolumeIndexRequest, FolderContentsPage,
  FolderStats, ImportIndexesRequest, ImportIndexesResult, ListFolderContentsOptions, Note,
  NoteRequest, PreviewData, ReadPreviewRequest, ResetCatalogResult, ScanProgressPayload,
  ScanResult, ScanVolumeRequest, SearchFilesRequest, SearchIndexStatus, SearchItem, SmartFolder,
  Tag, TaskStarted, TaskStatus, UpdateSmartFolderRequest, UpdateTagRequest,
  UpdateVolumeMetadataRequest, UpsertNoteRequest, Volume, VolumeStorage,
} from './types';

export { formatBytes } from './format-bytes';

export const VOLUME_CACHE_MS = 500;
export const CONNECTED_CACHE_MS = 1_200;
export const LIST_VOLUMES_ATTEMPTS = 5;
export const LIST_VOLUMES_RETRY_MS = 800;
export const TASK_POLL_MS = 400;
export const TASK_WAIT_CAP_MS = 1_200_000;

export const EVENT_SCAN_PROGRESS = 'scan://progress';
export const EVENT_CONNECTED_VOLUMES_CHANGED = 'velmor://connected-volumes-changed';
export const EVENT_MENU_ACTION = 'velmor://menu-action';
export const EVENT_VOLUMES_CHANGED = 'velmor://volumes-changed';
export const EVENT_TAGS_CHANGED = 'velmor://tags-changed';
export const EVENT_SMART_FOLDERS_CHANGED = 'velmor://smart-folders-changed';
export const EVENT_SIDEBAR_VISIBILITY_CHANGED = 'velmor://sidebar-visibility-changed';

const VELMOR_FILTER = [{ name: 'Velmor Export', extensions: ['velmor'] }];

type Args = Record<string, unknown>;

/** True inside the desktop shell, where the bridge can invoke commands. */
export function isDesktopRuntime(): boolean {
  return typeof getBridge()?.invoke === 'function';
}

/** Sends one command and hands back the bridge's promise; failures are the core's plain text. */
export function invokeCommand<T = unknown>(cmd: string, args?: Args): Promise<T> {
  const bridge = getBridge();
  if (typeof bridge?.invoke !== 'function') {
    return Promise.reject(new Error('The Velmor backend is available only inside the desktop shell'));
  }
  return bridge.invoke(cmd, args === undefined ? undefined : withoutUndefined(args)) as Promise<T>;
}

// Keys the caller left undefined are not sent, also inside a request record.
function withoutUndefined(args: Args): Args {
  const out: Args = {};
  for (const [key, value] of Object.entries(args)) {
    if (value === undefined) continue;
    out[key] = key === 'request' && isPlainObject(value) ? withoutUndefined(value) : value;
  }
  return out;
}

function isPlainObject(value: unknown): value is Args {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function copyList<T extends object>(items: readonly T[]): T[] {
  return items.map((item) => ({ ...item }));
}

function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function failureText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (isPlainObject(failure) && typeof failure.message === 'string') return failure.message;
  return String(failure);
}

// ---- caches -------------------------------------------------------------------------

interface Cached<T> { items: T[]; at: number }
interface InFlight<T> { promise: Promise<T[]> }

let volumeCache: Cached<Volume> | null = null;
let cacheGeneration = 0;
let volumeRequest: (InFlight<Volume> & { generation: number }) | null = null;
let connectedCache: Cached<ConnectedVolume> | null = null;
let connectedRequest: InFlight<ConnectedVolume> | null = null;

/** Drops both caches; requests already running finish, but an old volume list is not cached. */
export function invalidateVolumeCaches(): void {
  cacheGeneration += 1;
  volumeCache = null;
  connectedCache = null;
}

/** Test hook: forget every cache and pending request, as a page reload does. */
export function resetBackendClientState(): void {
  volumeCache = null;
  cacheGeneration = 0;
  volumeRequest = null;
  connectedCache = null;
  connectedRequest = null;
}

const RETRYABLE = ['locked', 'busy', 'SQLITE_BUSY', 'database'];

async function listVolumesWithRetry(): Promise<Volume[]> {
  for (let attempt = 1; ; attempt += 1) {
    try {
      return await invokeCommand<Volume[]>('list_volumes');
    } catch (failure) {
      const text = failureText(failure);
      if (attempt >= LIST_VOLUMES_ATTEMPTS || !RETRYABLE.some((word) => text.includes(word))) throw failure;
      await sleep(LIST_VOLUMES_RETRY_MS);
    }
  }
}

export async function listVolumes(options: { force?: boolean } = {}): Promise<Volume[]> {
  const force = options.force === true;
  if (!force && volumeCache && Date.now() - volumeCache.at < VOLUME_CACHE_MS) {
    return copyList(volumeCache.items);
  }
  if (!force && volumeRequest && volumeRequest.generation === cacheGeneration) {
    return copyList(await volumeRequest.promise);
  }
  const generation = cacheGeneration;
  const promise = listVolumesWithRetry().then((items) => {
    const copy = copyList(items);
    if (cacheGeneration === generation) volumeCache = { items: copy, at: Date.now() };
    return copy;
  });
  const record = { generation, promise };
  volumeRequest = record;
  const settle = () => {
    if (volumeRequest === record) volumeRequest = null;
  };
  promise.then(settle, settle);
  return copyList(await promise);
}

/** `force` asks the core afresh, for a decision that must see a disk mounted a moment ago. */
export async function listConnectedVolumes(options: { force?: boolean } = {}): Promise<ConnectedVolume[]> {
  const force = options.force === true;
  if (!force && connectedCache && Date.now() - connectedCache.at < CONNECTED_CACHE_MS) {
    return copyList(connectedCache.items);
  }
  if (!force && connectedRequest) return copyList(await connectedRequest.promise);
  const promise = invokeCommand<ConnectedVolume[]>('list_connected_volumes').then((items) => {
    const copy = copyList(items);
    connectedCache = { items: copy, at: Date.now() };
    return copy;
  });
  const record = { promise };
  connectedRequest = record;
  const settle = () => {
    if (connectedRequest === record) connectedRequest = null;
  };
  promise.then(settle, settle);
  return copyList(await promise);
}

// ---- volumes and scans ---------------------------------------------------------------

export async function addVolume(request: AddVolumeRequest): Promise<AddVolumeResult> {
  const result = await invokeCommand<AddVolumeResult>('add_volume', { request });
  invalidateVolumeCaches();
  return result;
}

export async function updateVolumeMetadata(request: UpdateVolumeMetadataRequest): Promise<Volume> {
  const result = await invokeCommand<Volume>('update_volume_metadata', { request });
  invalidateVolumeCaches();
  return result;
}

export async function scanVolume(request: ScanVolumeRequest): Promise<ScanResult> {
  const result = await invokeCommand<ScanResult>('scan_volume', { request });
  invalidateVolumeCaches();
  return result;
}

export const getVolumeStorage = (volumeUuid: string) =>
  invokeCommand<VolumeStorage>('get_volume_storage', { volumeUuid });

export const deleteVolumeAsync = (volumeUuid: string) =>
  invokeCommand<TaskStarted>('delete_volume_async', { volumeUuid });

export const getTaskStatus = (taskId: string) => invokeCommand<TaskStatus>('get_task_status', { taskId });

/** Polls a background task every 400 ms until it is completed or failed (20 minutes at most). */
export async function waitForTask(taskId: string): Promise<TaskStatus> {
  const deadline = Date.now() + TASK_WAIT_CAP_MS;
  while (Date.now() < deadline) {
    const status = await getTaskStatus(taskId);
    if (status.status === 'completed' || status.status === 'failed') return status;
    await sleep(TASK_POLL_MS);
  }
  throw new Error(`Task ${taskId} timed out after ${TASK_WAIT_CAP_MS}ms`);
}

// ---- search, browsing, statistics -------------------------------------------------------

export const searchFiles = (request: SearchFilesRequest) =>
  invokeCommand<SearchItem[]>('search_files', { request });

export const countSearchFiles = (request: SearchFilesRequest) =>
  invokeCommand<number>('count_search_files', { request });

export const getDiskMapSummary = (request: DiskMapRequest) =>
  invokeCommand<DiskMapSummary>('get_disk_map_summary', { request });

export function listFolderContents(
  volumeUuid: string,
  folderRelativePath: string,
  options: ListFolderContentsOptions = {},
): Promise<FolderContentsPage> {
  return invokeCommand<FolderContentsPage>('list_folder_contents', {
    volumeUuid,
    folderRelativePath: folderRelativePath === '' ? '.' : folderRelativePath,
    query: options.query,
    includeMissing: options.includeMissing,
    includeFiles: options.includeFiles,
    includeFolders: options.includeFolders,
    limit: options.limit,
    offset: options.offset,
  });
}

export const getFolderId = (volumeUuid: string, folderRelativePath: string) =>
  invokeCommand<number | null>('get_folder_id', { volumeUuid, folderRelativePath });

export const getFolderStats = (volumeUuid: string, folderRelativePath: string) =>
  invokeCommand<FolderStats>('get_folder_stats', { volumeUuid, folderRelativePath });

export const deleteFolder = (volumeUuid: string, folderRelativePath: string) =>
  invokeCommand<null>('delete_folder', { volumeUuid, folderRelativePath });

export const deleteFile = (volumeUuid: string, fileId: number) =>
  invokeCommand<null>('delete_file', { volumeUuid, fileId });

export const readPreview = (request: ReadPreviewRequest) =>
  invokeCommand<PreviewData>('read_preview', { request });

export const openPath = (path: string) => invokeCommand<null>('open_path', { request: { path } });

export const quickLook = (path: string) => invokeCommand<null>('quick_look', { request: { path } });

export const getSearchIndexStatus = () => invokeCommand<SearchIndexStatus>('get_search_index_status');

export const getCatalogStats = () => invokeCommand<CatalogStats>('get_catalog_stats');

// ---- tags, notes, smart folders ---------------------------------------------------------

export const listTags = () => invokeCommand<Tag[]>('list_tags');

export const createTag = (request: CreateTagRequest) => invokeCommand<Tag>('create_tag', { request });

export const updateTag = (request: UpdateTagRequest) => invokeCommand<Tag>('update_tag', { request });

export const deleteTag = (tagId: number) => invokeCommand<boolean>('delete_tag', { tagId });

export const ensureFavoritesTag = () => invokeCommand<Tag>('ensure_favorites_tag');

/** Sends only the entity reference of the given record (a selected item carries more). */
export const listEntityTags = (entity: EntityRef) =>
  invokeCommand<Tag[]>('list_entity_tags', {
    request: { entityType: entity.entityType, entityId: entity.entityId },
  });

export const assignTagToEntity = (request: AssignTagRequest) =>
  invokeCommand<null>('assign_tag_to_entity', { request });

export const removeTagFromEntity = (request: AssignTagRequest) =>
  invokeCommand<null>('remove_tag_from_entity', { request });

export const listSmartFolders = () => invokeCommand<SmartFolder[]>('list_smart_folders');

export const createSmartFolder = (request: CreateSmartFolderRequest) =>
  invokeCommand<SmartFolder>('create_smart_folder', { request });

export const updateSmartFolder = (request: UpdateSmartFolderRequest) =>
  invokeCommand<SmartFolder>('update_smart_folder', { request });

export const deleteSmartFolder = (smartFolderId: number) =>
  invokeCommand<boolean>('delete_smart_folder', { smartFolderId });

export const getNote = (request: NoteRequest) => invokeCommand<Note | null>('get_note', { request });

export const upsertNote = (request: UpsertNoteRequest) => invokeCommand<Note | null>('upsert_note', { request });

// ---- window, tray, dock, notifications -------------------------------------------------

export const hideMainWindow = () => invokeCommand<null>('hide_main_window');
export const minimizeMainWindow = () => invokeCommand<null>('minimize_main_window');
export const toggleMainWindowFullscreen = () => invokeCommand<null>('toggle_main_window_fullscreen');
export const setTrayIconVisible = (visible: boolean) => invokeCommand<null>('set_tray_icon_visible', { visible });
export const setDockIconPreference = (visible: boolean) =>
  invokeCommand<null>('set_dock_icon_preference', { visible });
export const setDockIconVisible = (visible: boolean) => invokeCommand<null>('set_dock_icon_visible', { visible });
export const sendSystemNotification = (title: string, body: string) =>
  invokeCommand<null>('send_system_notification', { title, body });

// ---- index packages and maintenance -----------------------------------------------------

export const exportVolumeIndex = (request: ExportVolumeIndexRequest) =>
  invokeCommand<ExportIndexesResult>('export_volume_index', { request });

export const exportAllIndexes = (request: ExportAllIndexesRequest) =>
  invokeCommand<ExportIndexesResult>('export_all_indexes', { request });

export const importIndexes = (request: ImportIndexesRequest) =>
  invokeCommand<ImportIndexesResult>('import_indexes', { request });

export const resetCatalogData = () => invokeCommand<ResetCatalogResult>('reset_catalog_data');

export const vacuumCatalog = () => invokeCommand<null>('vacuum_catalog');

// ---- dialogs ----------------------------------------------------------------------------

export async function pickVolumeRoot(): Promise<string | null> {
  const dialog = getBridge()?.dialog;
  if (!dialog) return null;
  const chosen = await dialog.open({ directory: true, multiple: false, title: 'Select volume root' });
  if (Array.isArray(chosen)) return chosen[0] ?? null;
  return chosen ?? null;
}

export async function pickExportPath(suggestedName: string): Promise<string | null> {
  const dialog = getBridge()?.dialog;
  if (!dialog) return null;
  const chosen = await dialog.save({ title: 'Export .velmor', filters: VELMOR_FILTER, defaultPath: suggestedName });
  return chosen ?? null;
}

export async function pickImportFiles(multiple = true): Promise<string[]> {
  const dialog = getBridge()?.dialog;
  if (!dialog) return [];
  const chosen = await dialog.open({ title: 'Import .velmor', directory: false, multiple, filters: VELMOR_FILTER });
  if (chosen == null) return [];
  return Array.isArray(chosen) ? chosen : [chosen];
}

// ---- backend events ----------------------------------------------------------------------

function listenBackend(event: string, what: string, handler: (record: BridgeEvent) => void): Promise<() => void> {
  const listen = getBridge()?.listen;
  if (typeof listen !== 'function') {
    return Promise.reject(new Error(`The ${what} listener is available only inside the desktop shell`));
  }
  return listen(event, handler);
}

export const onScanProgress = (handler: (payload: ScanProgressPayload) => void) =>
  listenBackend(EVENT_SCAN_PROGRESS, 'scan progress', (record) => handler(record.payload as ScanProgressPayload));

export const onConnectedVolumesChanged = (handler: () => void) =>
  listenBackend(EVENT_CONNECTED_VOLUMES_CHANGED, 'connected volume', () => handler());

/** Menu ids arrive as a string or as an object with a string `id`; anything else is ignored. */
export function menuActionId(payload: unknown): string | null {
  if (typeof payload === 'string') return payload;
  if (isPlainObject(payload) && typeof payload.id === 'string') return payload.id;
  return null;
}

/** True when the shell says the id came from a key press (an accelerator of the hidden menu bar). */
export function menuActionFromKeys(payload: unknown): boolean {
  return isPlainObject(payload) && payload.source === 'keys';
}

export const onMenuAction = (handler: (id: string, fromKeys: boolean) => void) =>
  listenBackend(EVENT_MENU_ACTION, 'menu action', (record) => {
    const id = menuActionId(record.payload);
    if (id !== null) handler(id, menuActionFromKeys(record.payload));
  });

// ---- window events between views ---------------------------------------------------------

function dispatchWindowEvent(name: string): void {
  if (typeof window === 'undefined') return;
  window.dispatchEvent(new Event(name));
}

function onWindowEvent(name: string, handler: () => void): () => void {
  if (typeof window === 'undefined') return () => {};
  const listener = () => handler();
  window.addEventListener(name, listener);
  return () => window.removeEventListener(name, listener);
}

export function notifyVolumesChanged(): void {
  invalidateVolumeCaches();
  dispatchWindowEvent(EVENT_VOLUMES_CHANGED);
}

export const notifyTagsChanged = () => dispatchWindowEvent(EVENT_TAGS_CHANGED);
export const notifySmartFoldersChanged = () => dispatchWindowEvent(EVENT_SMART_FOLDERS_CHANGED);
export const notifySidebarVisibilityChanged = () => dispatchWindowEvent(EVENT_SIDEBAR_VISIBILITY_CHANGED);

export const onVolumesChanged = (handler: () => void) => onWindowEvent(EVENT_VOLUMES_CHANGED, handler);
export const onTagsChanged = (handler: () => void) => onWindowEvent(EVENT_TAGS_CHANGED, handler);
export const onSmartFoldersChanged = (handler: () => void) => onWindowEvent(EVENT_SMART_FOLDERS_CHANGED, handler);
export const onSidebarVisibilityChanged = (handler: () => void) =>
  onWindowEvent(EVENT_SIDEBAR_VISIBILITY_CHANGED, handler);
