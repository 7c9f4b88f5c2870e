// JSON writers of the result records that belong to the command layer itself
// and of the catalog store's plain results, in the interface's key order.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/json_out.h"
#include "db/maintenance.h"
#include "db/search_index.h"

namespace velmor::commands {

struct TaskStarted {
  std::string task_id;
};

struct CatalogStats {
  std::int64_t total_file_count = 0;
  std::int64_t total_size_bytes = 0;
  std::uint64_t index_data_size_bytes = 0;
  std::optional<std::int64_t> user_version;
};

struct VolumeStorage {
  std::string volume_uuid;
  std::int64_t device_total_space = 0;
  std::int64_t device_available_space = 0;
  std::string mount_point;
};

struct PreviewData {
  std::string mime_type;
  std::string data_base64;
  std::uint64_t size_bytes = 0;
};

OutJson to_json(const TaskStarted& r);
OutJson to_json(const CatalogStats& r);
OutJson to_json(const VolumeStorage& r);
OutJson to_json(const PreviewData& r);
OutJson search_index_status_json(const db::SearchIndexStatus& r);
OutJson reset_result_json(const db::ResetCatalogResult& r);

}  // namespace velmor::commands
