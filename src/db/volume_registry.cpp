/*
 * Stores a picked volume in the catalog, or changes its user settings, and returns the record read
 * back afterwards. Both paths open a connection, take one timestamp, find the row's id, write the
 * volumes row, then the note, and load the record last, so the result reflects everything just
 * written. Registration finds the row by signature and lets absent texts keep what is stored; the
 * settings update finds it by uuid and lets absent texts clear it.
 */
#include "db/volume_registry.h"

#include <fmt/format.h>

#include "db/note_writer.h"
#include "util/error.h"
#include "util/text.h"
#include "util/time.h"

namespace velmor::db {

AddVolumeResult register_volume(const Catalog& catalog, const AddVolumeRequest& request,
                                const volumes::IdentifiedVolume& identified,
                                const WallClock& clock) {
  auto conn = open_catalog_connection(catalog);
  const std::string now = util::now_rfc3339(clock);
  // The signature alone decides between update and insert; a clash on the uuid surfaces as a
  // constraint error from the INSERT.
  std::optional<std::int64_t> known = conn.query_optional<std::int64_t>(
      "SELECT id FROM volumes WHERE signature = ?1", identified.signature);
  // An absent option becomes 1 even for a known volume, so registering again without options turns
  // a stored 0 back to 1.
  const std::int64_t size = request.store_size.value_or(true) ? 1 : 0;
  const std::int64_t modified = request.store_modified.value_or(true) ? 1 : 0;
  const std::int64_t created = request.store_created.value_or(true) ? 1 : 0;

  std::int64_t id = 0;
  if (known) {
    id = *known;
    // COALESCE(?2, label) keeps the stored label when the request binds NULL, while an empty
    // string is not NULL and replaces it.
    conn.execute(
        "UPDATE volumes SET name = ?1, label = COALESCE(?2, label), filesystem = ?3, mount_point = "
        "?4, "
        "root_path = ?5, status = 'mounted', color = COALESCE(?6, color), "
        "storage_type = COALESCE(?7, storage_type), device_total_space = ?8, index_store_size = "
        "?9, "
        "index_store_modified = ?10, index_store_created = ?11, updated_at = ?12 WHERE id = ?13",
        identified.name, request.label, identified.filesystem, identified.mount_point,
        identified.root_path, request.color, request.storage_type, identified.total_space, size,
        modified, created, now, id);
  } else {
    conn.execute(
        "INSERT INTO volumes (uuid, signature, name, label, filesystem, mount_point, root_path, "
        "status, "
        "color, storage_type, device_total_space, index_store_size, index_store_modified, "
        "index_store_created, file_count, folder_count, total_size, created_at, updated_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'mounted', ?8, ?9, ?10, ?11, ?12, ?13, 0, 0, 0, ?14, "
        "?14)",
        identified.uuid, identified.signature, identified.name, request.label,
        identified.filesystem, identified.mount_point, identified.root_path, request.color,
        request.storage_type, identified.total_space, size, modified, created, now);
    // Read before write_note runs, since another insert on this connection would change
    // last_insert_rowid.
    id = conn.last_insert_rowid();
  }
  if (request.note) write_note(conn, "volume", id, *request.note, clock);
  return AddVolumeResult{get_volume_record(conn, id), known.has_value()};
}

Volume update_volume_settings(const Catalog& catalog, const UpdateVolumeMetadataRequest& request,
                              const WallClock& clock) {
  auto conn = open_catalog_connection(catalog);
  const std::string now = util::now_rfc3339(clock);
  auto id = conn.query_optional<std::int64_t>("SELECT id FROM volumes WHERE uuid = ?1",
                                              request.volume_uuid);
  if (!id) throw Error(fmt::format("Volume {} not found", request.volume_uuid));

  const auto label = util::trim_to_optional(request.label);
  const auto color = util::trim_to_optional(request.color);
  const auto storage_type = util::trim_to_optional(request.storage_type);

  // NULL options read as 1, so a row without a stored choice counts as enabled.
  auto stored = conn.cached(
      "SELECT COALESCE(index_store_size, 1), COALESCE(index_store_modified, 1), "
      "COALESCE(index_store_created, 1) FROM volumes WHERE id = ?1");
  stored->bind(1, *id);
  // The id lookup and this read are separate statements, so another connection can have deleted
  // the row in between.
  if (!stored->step()) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  const bool size = request.store_size.value_or(stored->get_int64(0) != 0);
  const bool modified = request.store_modified.value_or(stored->get_int64(1) != 0);
  const bool created = request.store_created.value_or(stored->get_int64(2) != 0);
  // The three values are copied out by now; the reset ends the read before the UPDATE on the same
  // connection.
  stored->reset();

  conn.execute(
      "UPDATE volumes SET label = ?1, color = ?2, storage_type = ?3, index_store_size = ?4, "
      "index_store_modified = ?5, index_store_created = ?6, updated_at = ?7 WHERE id = ?8",
      label, color, storage_type, size, modified, created, now, *id);
  write_note(conn, "volume", *id, request.note.value_or(""), clock);
  return get_volume_record(conn, *id);
}

nlohmann::ordered_json to_json(const AddVolumeResult& result) {
  nlohmann::ordered_json j;
  j["volume"] = to_json(result.volume);
  j["alreadyIndexed"] = result.already_indexed;
  return j;
}

}  // namespace velmor::db
