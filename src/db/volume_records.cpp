#include "db/volume_records.h"

#include <fmt/format.h>

namespace velmor::db {
namespace {

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

[[noreturn]] void wrong_type(const sqlite::Statement& row, int col) {
  const char* name = sqlite3_column_name(row.raw(), col);
  throw sqlite::SqliteError(fmt::format("Invalid column type {} at index: {}, name: {}",
                                        type_name(sqlite3_column_type(row.raw(), col)), col,
                                        name ? name : ""),
                            SQLITE_MISMATCH);
}

// Strict reads: a value of another storage class is an error, not a coercion.
std::int64_t read_int(const sqlite::Statement& row, int col) {
  if (sqlite3_column_type(row.raw(), col) != SQLITE_INTEGER) wrong_type(row, col);
  return row.get_int64(col);
}

std::string read_text(const sqlite::Statement& row, int col) {
  if (sqlite3_column_type(row.raw(), col) != SQLITE_TEXT) wrong_type(row, col);
  return row.get_text(col);
}

std::optional<std::string> read_opt_text(const sqlite::Statement& row, int col) {
  if (row.is_null(col)) return std::nullopt;
  return read_text(row, col);
}

const std::string kVolumeQuery =
    fmt::format("SELECT {} FROM volumes v LEFT JOIN notes n ON n.entity_type = 'volume' AND "
                "n.entity_id = v.id",
                kVolumeColumns);

nlohmann::ordered_json opt(const std::optional<std::string>& value) {
  if (value) return *value;
  return nullptr;
}

}  // namespace

Volume volume_from_row(const sqlite::Statement& row) {
  Volume v;
  v.id = read_int(row, 0);
  v.uuid = read_text(row, 1);
  v.name = read_text(row, 2);
  v.label = read_opt_text(row, 3);
  v.filesystem = read_text(row, 4);
  v.mount_point = read_text(row, 5);
  v.root_path = read_text(row, 6);
  v.status = read_text(row, 7);
  v.color = read_opt_text(row, 8);
  v.storage_type = read_opt_text(row, 9);
  v.note = read_opt_text(row, 13);
  v.device_total_space = read_int(row, 14);
  v.file_count = read_int(row, 15);
  v.folder_count = read_int(row, 16);
  v.total_size = read_int(row, 17);
  v.last_scanned_at = read_opt_text(row, 18);
  v.created_at = read_text(row, 19);
  v.updated_at = read_text(row, 20);
  v.index_store_size = read_int(row, 10) != 0;
  v.index_store_modified = read_int(row, 11) != 0;
  v.index_store_created = read_int(row, 12) != 0;
  return v;
}

std::vector<Volume> list_volume_records(const Catalog& catalog) {
  auto conn = open_catalog_connection(catalog);
  auto stmt = conn.cached(kVolumeQuery + " ORDER BY v.updated_at DESC, v.id DESC");
  std::vector<Volume> volumes;
  while (stmt->step()) volumes.push_back(volume_from_row(*stmt));
  return volumes;
}

Volume get_volume_record(sqlite::Connection& conn, std::int64_t id) {
  auto stmt = conn.cached(kVolumeQuery + " WHERE v.id = ?1");
  stmt->bind(1, id);
  if (!stmt->step()) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  return volume_from_row(*stmt);
}

VolumeScanTarget get_volume_scan_target(const Catalog& catalog, const std::string& uuid) {
  auto conn = open_catalog_connection(catalog);
  auto stmt = conn.cached(
      "SELECT id, uuid, root_path, signature, device_total_space, COALESCE(index_store_size, 1), "
      "COALESCE(index_store_modified, 1), COALESCE(index_store_created, 1) FROM volumes "
      "WHERE uuid = ?1");
  stmt->bind(1, uuid);
  if (!stmt->step()) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  VolumeScanTarget t;
  t.id = read_int(*stmt, 0);
  t.uuid = read_text(*stmt, 1);
  t.root_path = read_text(*stmt, 2);
  t.signature = read_text(*stmt, 3);
  t.device_total_space = read_int(*stmt, 4);
  // A flag that is not an integer counts as set.
  auto flag = [&](int col) {
    return sqlite3_column_type(stmt->raw(), col) != SQLITE_INTEGER || stmt->get_int64(col) != 0;
  };
  t.index_store_size = flag(5);
  t.index_store_modified = flag(6);
  t.index_store_created = flag(7);
  return t;
}

nlohmann::ordered_json to_json(const Volume& v) {
  nlohmann::ordered_json j;
  j["id"] = v.id;
  j["uuid"] = v.uuid;
  j["name"] = v.name;
  j["label"] = opt(v.label);
  j["filesystem"] = v.filesystem;
  j["mountPoint"] = v.mount_point;
  j["rootPath"] = v.root_path;
  j["status"] = v.status;
  j["color"] = opt(v.color);
  j["storageType"] = opt(v.storage_type);
  j["note"] = opt(v.note);
  j["deviceTotalSpace"] = v.device_total_space;
  j["fileCount"] = v.file_count;
  j["folderCount"] = v.folder_count;
  j["totalSize"] = v.total_size;
  j["lastScannedAt"] = opt(v.last_scanned_at);
  j["createdAt"] = v.created_at;
  j["updatedAt"] = v.updated_at;
  j["indexStoreSize"] = v.index_store_size;
  j["indexStoreModified"] = v.index_store_modified;
  j["indexStoreCreated"] = v.index_store_created;
  return j;
}

}  // namespace velmor::db
