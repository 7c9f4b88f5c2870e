/*
 * Reads volume rows into plain records and turns the full record into JSON. The listing and the
 * lookup by id share one SELECT and one row mapper, so column order is a contract between
 * kVolumeColumns and the indexes used here. The scan target has its own query and is more lenient
 * about its flags than the full record.
 */
#include "db/volume_records.h"

#include <fmt/format.h>

#include "util/json.h"
#include "util/sqlite_row.h"

namespace velmor::db {
namespace {

using sqlite::int_column;
using sqlite::opt_text_column;
using sqlite::text_column;

// The entity_type test belongs in the ON clause: in a WHERE it would remove volumes that have no
// note, which the LEFT JOIN is there to keep with a NULL body.
const std::string kVolumeQuery = fmt::format(
    "SELECT {} FROM volumes v LEFT JOIN notes n ON n.entity_type = 'volume' AND "
    "n.entity_id = v.id",
    kVolumeColumns);

}  // namespace

Volume volume_from_row(const sqlite::Statement& row) {
  Volume v;
  v.id = int_column(row, 0);
  v.uuid = text_column(row, 1);
  v.name = text_column(row, 2);
  v.label = opt_text_column(row, 3);
  v.filesystem = text_column(row, 4);
  v.mount_point = text_column(row, 5);
  v.root_path = text_column(row, 6);
  v.status = text_column(row, 7);
  v.color = opt_text_column(row, 8);
  v.storage_type = opt_text_column(row, 9);
  // Index 13, because the three flags occupy 10 to 12; they are read at the end of this function.
  v.note = opt_text_column(row, 13);
  v.device_total_space = int_column(row, 14);
  v.file_count = int_column(row, 15);
  v.folder_count = int_column(row, 16);
  v.total_size = int_column(row, 17);
  v.last_scanned_at = opt_text_column(row, 18);
  v.created_at = text_column(row, 19);
  v.updated_at = text_column(row, 20);
  // Any non-zero integer counts as set, so 2 and -1 both give true.
  v.index_store_size = int_column(row, 10) != 0;
  v.index_store_modified = int_column(row, 11) != 0;
  v.index_store_created = int_column(row, 12) != 0;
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
  // The first step already tells whether the id exists; no row becomes an exception, so callers
  // never get a default-filled Volume.
  if (!stmt->step()) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  return volume_from_row(*stmt);
}

VolumeScanTarget get_volume_scan_target(const Catalog& catalog, const std::string& uuid) {
  auto conn = open_catalog_connection(catalog);
  // COALESCE turns a NULL flag into 1. The CASE without an ELSE gives NULL until a scan time is
  // recorded, so a stored total from before the first scan is not mistaken for a result.
  auto stmt = conn.cached(
      "SELECT id, uuid, root_path, signature, device_total_space, COALESCE(index_store_size, 1), "
      "COALESCE(index_store_modified, 1), COALESCE(index_store_created, 1), "
      "CASE WHEN last_scanned_at IS NOT NULL THEN total_size END FROM volumes WHERE uuid = ?1");
  stmt->bind(1, uuid);
  if (!stmt->step()) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  VolumeScanTarget t;
  t.id = int_column(*stmt, 0);
  t.uuid = text_column(*stmt, 1);
  t.root_path = text_column(*stmt, 2);
  t.signature = text_column(*stmt, 3);
  t.device_total_space = int_column(*stmt, 4);
  // A flag that is not an integer counts as set.
  auto flag = [&](int col) {
    // The type is tested before the value, so the text 'yes' gives true instead of an error; just
    // an integer 0 clears the flag.
    return sqlite3_column_type(stmt->raw(), col) != SQLITE_INTEGER || stmt->get_int64(col) != 0;
  };
  t.index_store_size = flag(5);
  t.index_store_modified = flag(6);
  t.index_store_created = flag(7);
  if (!stmt->is_null(8)) t.previous_total_size = int_column(*stmt, 8);
  return t;
}

nlohmann::ordered_json to_json(const Volume& v) {
  // The ordered variant keeps insertion order, so the order of these assignments is the order of
  // the keys in the output.
  nlohmann::ordered_json j;
  j["id"] = v.id;
  j["uuid"] = v.uuid;
  j["name"] = v.name;
  j["label"] = util::json_or_null(v.label);
  j["filesystem"] = v.filesystem;
  j["mountPoint"] = v.mount_point;
  j["rootPath"] = v.root_path;
  j["status"] = v.status;
  j["color"] = util::json_or_null(v.color);
  j["storageType"] = util::json_or_null(v.storage_type);
  j["note"] = util::json_or_null(v.note);
  j["deviceTotalSpace"] = v.device_total_space;
  j["fileCount"] = v.file_count;
  j["folderCount"] = v.folder_count;
  j["totalSize"] = v.total_size;
  j["lastScannedAt"] = util::json_or_null(v.last_scanned_at);
  j["createdAt"] = v.created_at;
  j["updatedAt"] = v.updated_at;
  j["indexStoreSize"] = v.index_store_size;
  j["indexStoreModified"] = v.index_store_modified;
  j["indexStoreCreated"] = v.index_store_created;
  return j;
}

}  // namespace velmor::db
