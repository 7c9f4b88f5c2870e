// Catalog volumes as the rest of the program sees them: the Volume record of
// the interface (with its note), the few columns a scan needs, and the reads
// that fill them. Each call works on one connection on the calling thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/catalog.h"
#include "util/sqlite.h"

namespace velmor::db {

struct Volume {
  std::int64_t id = 0;
  std::string uuid;
  std::string name;
  std::optional<std::string> label;
  std::string filesystem;
  std::string mount_point;
  std::string root_path;
  std::string status;
  std::optional<std::string> color;
  std::optional<std::string> storage_type;
  std::optional<std::string> note;
  std::int64_t device_total_space = 0;
  std::int64_t file_count = 0;
  std::int64_t folder_count = 0;
  std::int64_t total_size = 0;
  std::optional<std::string> last_scanned_at;
  std::string created_at;
  std::string updated_at;
  bool index_store_size = true;
  bool index_store_modified = true;
  bool index_store_created = true;
};

struct VolumeScanTarget {
  std::int64_t id = 0;
  std::string uuid;
  std::string root_path;
  std::string signature;
  std::int64_t device_total_space = 0;
  // The volume's total size as its last completed scan left it; absent
  // before the first one.
  std::optional<std::int64_t> previous_total_size;
  bool index_store_size = true;
  bool index_store_modified = true;
  bool index_store_created = true;
};

// The columns volume_from_row reads, in query order (the three flags sit
// between storage_type and the note).
inline constexpr const char* kVolumeColumns =
    "v.id, v.uuid, v.name, v.label, v.filesystem, v.mount_point, v.root_path, v.status, v.color, "
    "v.storage_type, v.index_store_size, v.index_store_modified, v.index_store_created, n.body, "
    "v.device_total_space, v.file_count, v.folder_count, v.total_size, v.last_scanned_at, "
    "v.created_at, v.updated_at";

// Maps one row of a statement selecting kVolumeColumns. Throws SqliteError
// naming the first column of the wrong type.
Volume volume_from_row(const sqlite::Statement& row);

// Every volume with its note, newest update first (ties: higher id first).
std::vector<Volume> list_volume_records(const Catalog& catalog);

// One volume by row id on the caller's connection; "Query returned no rows"
// when there is none.
Volume get_volume_record(sqlite::Connection& conn, std::int64_t id);

// One volume by its exact uuid; "Query returned no rows" when there is none.
VolumeScanTarget get_volume_scan_target(const Catalog& catalog, const std::string& uuid);

// The interface's JSON form: camelCase keys in the record's order, null for
// absent values.
nlohmann::ordered_json to_json(const Volume& volume);

}  // namespace velmor::db
