#include "commands/request_records.h"

namespace velmor::commands::records {

namespace {

constexpr Kind T = Kind::kText;
constexpr Kind I = Kind::kInteger;
constexpr Kind U32 = Kind::kU32;
constexpr Kind U64 = Kind::kU64;
constexpr Kind B = Kind::kBoolean;
constexpr Kind TL = Kind::kTextList;
constexpr Kind IL = Kind::kIntegerList;
constexpr bool req = true;
constexpr bool opt = false;

std::vector<FieldShape> volume_fields(const char* first) {
  return {{first, T, req},          {"label", T, opt},        {"color", T, opt},
          {"storageType", T, opt},  {"note", T, opt},         {"storeSize", B, opt},
          {"storeModified", B, opt}, {"storeCreated", B, opt}};
}

std::vector<FieldShape> smart_folder_fields(bool with_id) {
  std::vector<FieldShape> f;
  if (with_id) f.push_back({"id", I, req});
  std::vector<FieldShape> rest = {
      {"name", T, req},           {"color", T, opt},          {"query", T, opt},
      {"volumeUuid", T, opt},     {"tagIds", IL, opt},        {"extensions", TL, opt},
      {"minSizeBytes", I, opt},   {"maxSizeBytes", I, opt},   {"modifiedAfter", T, opt},
      {"modifiedBefore", T, opt}, {"modifiedWithinAmount", I, opt},
      {"modifiedWithinUnit", T, opt}, {"includeMissing", B, opt}, {"itemTypes", TL, opt},
      {"sortBy", T, opt},         {"sortDirection", T, opt},  {"folderPaths", TL, opt},
      {"includeTaggedFolderDescendants", B, opt}};
  f.insert(f.end(), rest.begin(), rest.end());
  return f;
}

}  // namespace

const RecordShape kNoteRequest{"NoteRequest", {{"entityType", T, req}, {"entityId", I, req}}};
const RecordShape kEntityTagsRequest{"EntityTagsRequest",
                                    {{"entityType", T, req}, {"entityId", I, req}}};
const RecordShape kUpsertNoteRequest{
    "UpsertNoteRequest", {{"entityType", T, req}, {"entityId", I, req}, {"body", T, req}}};
const RecordShape kAssignTagRequest{
    "AssignTagRequest", {{"tagId", I, req}, {"entityType", T, req}, {"entityId", I, req}}};
const RecordShape kCreateTagRequest{"CreateTagRequest", {{"name", T, req}, {"color", T, opt}}};
const RecordShape kUpdateTagRequest{"UpdateTagRequest",
                                   {{"id", I, req}, {"name", T, req}, {"color", T, opt}}};
const RecordShape kTagItemsRequest{
    "TagItemsRequest",
    {{"tagId", I, req}, {"limit", U32, opt}, {"offset", U32, opt}, {"includeMissing", B, opt}}};
const RecordShape kQuickLookRequest{"QuickLookRequest", {{"path", T, req}}};
const RecordShape kReadPreviewRequest{"ReadPreviewRequest", {{"path", T, req}, {"maxBytes", U64, opt}}};
const RecordShape kAddVolumeRequest{"AddVolumeRequest", volume_fields("rootPath")};
const RecordShape kUpdateVolumeMetadataRequest{"UpdateVolumeMetadataRequest",
                                              volume_fields("volumeUuid")};
const RecordShape kScanVolumeRequest{
    "ScanVolumeRequest",
    {{"volumeUuid", T, req}, {"extraExcludedPaths", TL, opt}, {"markMissing", B, opt}}};
const RecordShape kSearchFilesRequest{"SearchFilesRequest",
                                     {{"query", T, req},
                                      {"volumeUuid", T, opt},
                                      {"limit", U32, opt},
                                      {"offset", U32, opt},
                                      {"extensions", TL, opt},
                                      {"minSizeBytes", U64, opt},
                                      {"maxSizeBytes", U64, opt},
                                      {"includeMissing", B, opt},
                                      {"tagIds", IL, opt},
                                      {"modifiedAfter", T, opt},
                                      {"modifiedBefore", T, opt},
                                      {"timeField", T, opt},
                                      {"sortBy", T, opt},
                                      {"sortDirection", T, opt},
                                      {"itemTypes", TL, opt},
                                      {"folderPaths", TL, opt},
                                      {"includeTaggedFolderDescendants", B, opt},
                                      {"includeSystemFiles", B, opt}}};
const RecordShape kTimelineStatsRequest{"TimelineStatsRequest",
                                       {{"volumeUuid", T, opt},
                                        {"mode", T, opt},
                                        {"granularity", T, opt},
                                        {"includeMissing", B, opt}}};
const RecordShape kDiskMapRequest{"DiskMapRequest",
                                 {{"volumeUuid", T, opt},
                                  {"scopePath", T, opt},
                                  {"includeMissing", B, opt},
                                  {"foldersLimit", U32, opt},
                                  {"extensionsLimit", U32, opt},
                                  {"filesLimit", U32, opt}}};
const RecordShape kCreateSmartFolderRequest{"CreateSmartFolderRequest", smart_folder_fields(false)};
const RecordShape kUpdateSmartFolderRequest{"UpdateSmartFolderRequest", smart_folder_fields(true)};
const RecordShape kImportIndexesRequest{"ImportIndexesRequest", {{"filePaths", TL, req}}};
const RecordShape kExportAllIndexesRequest{"ExportAllIndexesRequest", {{"filePath", T, req}}};
const RecordShape kExportVolumeIndexRequest{"ExportVolumeIndexRequest",
                                           {{"volumeUuid", T, req}, {"filePath", T, req}}};

}  // namespace velmor::commands::records
