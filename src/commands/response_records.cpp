/*
 * Copies each result struct into a JSON object, one assignment per member. The assignments stand
 * in the interface's key order, so a new key goes where the interface places it, not simply at the
 * end.
 */
#include "commands/response_records.h"

namespace velmor::commands {

OutJson to_json(const TaskStarted& r) {
  OutJson j;
  j["taskId"] = r.task_id;
  return j;
}

OutJson to_json(const CatalogStats& r) {
  OutJson j;
  j["totalFileCount"] = r.total_file_count;
  j["totalSizeBytes"] = r.total_size_bytes;
  j["indexDataSizeBytes"] = r.index_data_size_bytes;
  // The one member here that may be empty, so it goes through opt_json instead of being assigned
  // directly.
  j["userVersion"] = opt_json(r.user_version);
  return j;
}

OutJson to_json(const VolumeStorage& r) {
  OutJson j;
  j["volumeUuid"] = r.volume_uuid;
  j["deviceTotalSpace"] = r.device_total_space;
  j["deviceAvailableSpace"] = r.device_available_space;
  j["mountPoint"] = r.mount_point;
  return j;
}

OutJson to_json(const PreviewData& r) {
  OutJson j;
  j["mimeType"] = r.mime_type;
  j["dataBase64"] = r.data_base64;
  j["sizeBytes"] = r.size_bytes;
  return j;
}

// Takes a db type and has a name of its own, not a further to_json overload.
OutJson search_index_status_json(const db::SearchIndexStatus& r) {
  OutJson j;
  j["filesReady"] = r.files_ready;
  j["foldersReady"] = r.folders_ready;
  return j;
}

OutJson reset_result_json(const db::ResetCatalogResult& r) {
  OutJson j;
  j["deletedVolumes"] = r.deleted_volumes;
  j["deletedFiles"] = r.deleted_files;
  j["deletedFolders"] = r.deleted_folders;
  j["deletedTags"] = r.deleted_tags;
  j["deletedSmartFolders"] = r.deleted_smart_folders;
  return j;
}

}  // namespace velmor::commands
