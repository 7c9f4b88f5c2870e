// The catalog side of the two export commands: one volume's index with the
// tags it uses, or every volume with every tag and smart folder, written as an
// index package file. Reads the catalog in one read transaction on a
// connection of its own and never changes it. On the command's thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/catalog.h"
#include "packages/package_records.h"
#include "util/clock.h"
#include "util/sqlite.h"

namespace velmor::packages {

struct ExportVolumeIndexRequest {
  std::string volume_uuid;
  std::string file_path;
};

struct ExportAllIndexesRequest {
  std::string file_path;
};

// What an export wrote; file_path is the argument exactly as received.
struct ExportIndexesResult {
  std::string file_path;
  std::int64_t volumes = 0;
  std::int64_t files = 0;
  std::int64_t folders = 0;
  std::int64_t tags = 0;
  std::int64_t smart_folders = 0;

  bool operator==(const ExportIndexesResult&) const = default;
};

// {filePath, volumes, files, folders, tags, smartFolders}.
nlohmann::ordered_json to_json(const ExportIndexesResult& result);

// "Volume {} not found", database errors and the writer's "Cannot create
// export directory {}" / "Cannot write export file {}"; on failure an existing
// file at the path is left as it was.
ExportIndexesResult db_export_volume_index(const db::Catalog& catalog, std::string_view volume_uuid,
                                           std::string_view file_path,
                                           const WallClock& clock = SystemClock::instance());
ExportIndexesResult db_export_all_indexes(const db::Catalog& catalog, std::string_view file_path,
                                          const WallClock& clock = SystemClock::instance());

ExportIndexesResult db_export_volume_index(const db::Catalog& catalog,
                                           const ExportVolumeIndexRequest& request,
                                           const WallClock& clock = SystemClock::instance());
ExportIndexesResult db_export_all_indexes(const db::Catalog& catalog,
                                          const ExportAllIndexesRequest& request,
                                          const WallClock& clock = SystemClock::instance());

// Every tag, ordered by ASCII-lower-cased name.
std::vector<ExportTag> collect_export_tags(sqlite::Connection& conn);

// One row of the smart-folder statement of the export of all (its columns in
// package order), with tag ids turned into names by tag_names.
ExportSmartFolder map_export_smart_folder_row(
    const sqlite::Statement& row, const std::unordered_map<std::int64_t, std::string>& tag_names);

}  // namespace velmor::packages
