// The disk map: where the space of one volume, or of all, goes within an
// optional folder scope: totals, volumes, child folders, extensions and the
// largest files. Opens its own connection; reads, and fills a volume's
// extension statistics cache when it has none. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/catalog.h"
#include "util/clock.h"

namespace velmor::search {

struct DiskMapRequest {
  std::optional<std::string> volume_uuid;  // absent, blank or "all": every volume
  std::optional<std::string> scope_path;   // absent or blank: the root "."
  std::optional<bool> include_missing;
  std::optional<std::uint32_t> folders_limit;
  std::optional<std::uint32_t> extensions_limit;
  std::optional<std::uint32_t> files_limit;
};

struct DiskMapVolume {
  std::string volume_uuid;
  std::string volume_name;
  std::optional<std::string> volume_label;
  std::int64_t size_bytes = 0;
  std::int64_t file_count = 0;
};

struct DiskMapFolder {
  std::string name;
  std::string path;
  std::int64_t size_bytes = 0;
  std::int64_t file_count = 0;
};

struct ExtensionStat {
  std::string extension;
  std::int64_t size_bytes = 0;
  std::int64_t file_count = 0;
};

struct LargestFile {
  std::int64_t id = 0;
  std::string volume_uuid;
  std::string volume_name;
  std::optional<std::string> volume_label;
  std::string relative_path;
  std::string name;
  std::string extension;
  std::int64_t size_bytes = 0;
  std::optional<std::int64_t> modified_at;
};

struct DiskMapSummary {
  std::optional<std::string> volume_uuid;
  std::string scope_path;
  std::int64_t total_size = 0;
  std::int64_t total_files = 0;
  std::vector<DiskMapVolume> volumes;
  std::vector<DiskMapFolder> folders;
  std::vector<ExtensionStat> extensions;
  std::vector<LargestFile> largest_files;
};

DiskMapSummary db_get_disk_map_summary(const db::Catalog& catalog, const DiskMapRequest& request,
                                       const WallClock& clock = SystemClock::instance());

nlohmann::ordered_json to_json(const DiskMapVolume& v);
nlohmann::ordered_json to_json(const DiskMapFolder& f);
nlohmann::ordered_json to_json(const ExtensionStat& e);
nlohmann::ordered_json to_json(const LargestFile& f);
nlohmann::ordered_json to_json(const DiskMapSummary& s);

}  // namespace velmor::search
