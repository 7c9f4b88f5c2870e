// Records exchanged with the core, as its commands return them (camelCase, null for absent).

export interface Volume {
  id: number;
  uuid: string;
  name: string;
  label: string | null;
  filesystem: string;
  mountPoint: string;
  rootPath: string;
  status: 'mounted' | 'unmounted' | string;
  color: string | null;
  storageType: string | null;
  note: string | null;
  deviceTotalSpace: number;
  fileCount: number;
  folderCount: number;
  totalSize: number;
  lastScannedAt: string | null;
  createdAt: string;
  updatedAt: string;
  indexStoreSize: boolean;
  indexStoreModified: boolean;
  indexStoreCreated: boolean;
}

export interface ConnectedVolume {
  signature: string;
  name: string;
  filesystem: string;
  mountPoint: string;
  deviceTotalSpace: number;
  deviceAvailableSpace: number;
}

export interface AddVolumeRequest {
  rootPath: string;
  label?: string;
  color?: string;
  storageType?: string;
  note?: string;
  storeSize?: boolean;
  storeModified?: boolean;
  storeCreated?: boolean;
}

export interface AddVolumeResult {
  volume: Volume;
  alreadyIndexed: boolean;
}

export interface UpdateVolumeMetadataRequest {
  volumeUuid: string;
  label?: string | null;
  color?: string | null;
  storageType?: string | null;
  note?: string | null;
  storeSize?: boolean;
  storeModified?: boolean;
  storeCreated?: boolean;
}

export interface VolumeStorage {
  volumeUuid: string;
  deviceTotalSpace: number;
  deviceAvailableSpace: number;
  mountPoint: string;
}

export interface ScanVolumeRequest {
  volumeUuid: string;
}

export interface ScanResult {
  volumeUuid: string;
  scanId: number;
  scannedFiles: number;
  scannedFolders: number;
  scannedBytes: number;
  startedAt: string;
  finishedAt: string;
}

export interface ScanProgressPayload {
  volumeUuid: string;
  scanId: number;
  phase: 'running' | 'completed' | 'failed' | string;
  scannedFiles: number;
  scannedFolders: number;
  scannedBytes: number;
  estimatedProgress: number | null;
  currentPath: string | null;
}

export interface TaskStatus {
  taskId: string;
  taskType: string;
  status: 'queued' | 'running' | 'completed' | 'failed' | string;
  progress: number | null;
  message: string | null;
  error: string | null;
  startedAt: string;
  finishedAt: string | null;
  result: boolean | null;
}

export interface TaskStarted {
  taskId: string;
}

export interface SearchFilesRequest {
  query: string;
  volumeUuid?: string;
  limit?: number;
  offset?: number;
  extensions?: string[];
  minSizeBytes?: number;
  maxSizeBytes?: number;
  includeMissing?: boolean;
  tagIds?: number[];
  modifiedAfter?: string;
  modifiedBefore?: string;
  timeField?: string;
  sortBy?: string;
  sortDirection?: string;
  itemTypes?: string[];
  folderPaths?: string[];
  includeTaggedFolderDescendants?: boolean;
  includeSystemFiles?: boolean;
}

export interface SearchItem {
  id: number;
  itemType: 'file' | 'folder';
  volumeUuid: string;
  volumeName: string;
  volumeLabel: string | null;
  volumeStatus: string;
  volumeRootPath: string;
  relativePath: string;
  folderRelativePath: string;
  name: string;
  extension: string;
  sizeBytes: number;
  createdAt: number | null;
  modifiedAt: number | null;
  isPresent: boolean;
}

export interface FolderEntry {
  id: number;
  relativePath: string;
  name: string;
  depth: number;
  isPresent: boolean;
}

export interface FileEntry {
  id: number;
  relativePath: string;
  name: string;
  extension: string;
  sizeBytes: number;
  modifiedAt: number | null;
  isPresent: boolean;
}

export interface FolderContentsPage {
  folders: FolderEntry[];
  files: FileEntry[];
  hasMoreFolders: boolean;
  hasMoreFiles: boolean;
  totalFolders: number;
  totalFiles: number;
}

export interface ListFolderContentsOptions {
  query?: string;
  includeMissing?: boolean;
  includeFiles?: boolean;
  includeFolders?: boolean;
  limit?: number;
  offset?: number;
}

export interface FolderStats {
  fileCount: number;
  folderCount: number;
  totalSizeBytes: number;
}

export interface DiskMapRequest {
  volumeUuid?: string;
  scopePath?: string;
  includeMissing?: boolean;
  foldersLimit?: number;
  extensionsLimit?: number;
  filesLimit?: number;
}

export interface DiskMapVolume {
  volumeUuid: string;
  volumeName: string;
  volumeLabel: string | null;
  sizeBytes: number;
  fileCount: number;
}

export interface DiskMapFolder {
  name: string;
  path: string;
  sizeBytes: number;
  fileCount: number;
}

export interface ExtensionStat {
  extension: string;
  sizeBytes: number;
  fileCount: number;
}

export interface LargestFile {
  id: number;
  volumeUuid: string;
  volumeName: string;
  volumeLabel: string | null;
  relativePath: string;
  name: string;
  extension: string;
  sizeBytes: number;
  modifiedAt: number | null;
}

export interface DiskMapSummary {
  volumeUuid: string | null;
  scopePath: string;
  totalSize: number;
  totalFiles: number;
  volumes: DiskMapVolume[];
  folders: DiskMapFolder[];
  extensions: ExtensionStat[];
  largestFiles: LargestFile[];
}

export interface CatalogStats {
  totalFileCount: number;
  totalSizeBytes: number;
  indexDataSizeBytes: number;
  userVersion: number | null;
}

export interface SearchIndexStatus {
  filesReady: boolean;
  foldersReady: boolean;
}

export interface ReadPreviewRequest {
  path: string;
  maxBytes?: number;
}

export interface PreviewData {
  mimeType: string;
  dataBase64: string;
  sizeBytes: number;
}

export interface Tag {
  id: number;
  name: string;
  color: string | null;
  itemCount: number;
  createdAt: string;
  updatedAt: string;
}

export interface CreateTagRequest {
  name: string;
  color?: string;
}

export interface UpdateTagRequest {
  id: number;
  name: string;
  color?: string | null;
}

export interface EntityRef {
  entityType: string;
  entityId: number;
}

export interface AssignTagRequest extends EntityRef {
  tagId: number;
}

export interface Note {
  entityType: string;
  entityId: number;
  body: string;
  updatedAt: string;
}

export type NoteRequest = EntityRef;

export interface UpsertNoteRequest extends EntityRef {
  body: string;
}

export interface SmartFolderDefinition {
  name: string;
  color?: string | null;
  query?: string | null;
  volumeUuid?: string | null;
  tagIds?: number[];
  extensions?: string[];
  minSizeBytes?: number | null;
  maxSizeBytes?: number | null;
  modifiedAfter?: string | null;
  modifiedBefore?: string | null;
  modifiedWithinAmount?: number | null;
  modifiedWithinUnit?: string | null;
  includeMissing?: boolean;
  itemTypes?: string[];
  sortBy?: string | null;
  sortDirection?: string | null;
  folderPaths?: string[];
  includeTaggedFolderDescendants?: boolean;
}

export type CreateSmartFolderRequest = SmartFolderDefinition;

export interface UpdateSmartFolderRequest extends SmartFolderDefinition {
  id: number;
}

export interface SmartFolder {
  id: number;
  name: string;
  color: string | null;
  query: string;
  volumeUuid: string | null;
  tagIds: number[];
  extensions: string[];
  minSizeBytes: number | null;
  maxSizeBytes: number | null;
  modifiedAfter: string | null;
  modifiedBefore: string | null;
  modifiedWithinAmount: number | null;
  modifiedWithinUnit: string | null;
  includeMissing: boolean;
  itemTypes: string[];
  sortBy: string;
  sortDirection: string;
  folderPaths: string[];
  includeTaggedFolderDescendants: boolean;
  createdAt: string;
  updatedAt: string;
}

export interface ExportVolumeIndexRequest {
  volumeUuid: string;
  filePath: string;
}

export interface ExportAllIndexesRequest {
  filePath: string;
}

export interface ExportIndexesResult {
  filePath: string;
  volumes: number;
  files: number;
  folders: number;
  tags: number;
  smartFolders: number;
}

export interface ImportIndexesRequest {
  filePaths: string[];
}

export interface ImportIndexesResult {
  filesProcessed: number;
  importedVolumes: number;
  updatedVolumes: number;
  importedFiles: number;
  importedFolders: number;
  importedTags: number;
  importedSmartFolders: number;
}

export interface ResetCatalogResult {
  deletedVolumes: number;
  deletedFiles: number;
  deletedFolders: number;
  deletedTags: number;
  deletedSmartFolders: number;
}
