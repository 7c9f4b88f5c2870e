/*
 * Writes rows straight into the catalog's tables over the inherited connection, so a test can
 * describe a catalog without running a scan. Order matters: a volume's id is needed for its
 * folders and files, and a file looks up its folder's row when it is inserted. The ids returned
 * are then what tag links and notes refer to.
 */
#include "testing/search_catalog.h"

#include "db/volume_summaries.h"
#include "util/text.h"

namespace velmor::testing {

std::int64_t SearchCatalog::add_volume(const std::string& uuid, const std::string& name,
                                       std::optional<std::string> label) {
  return insert_volume(uuid, name, label, "2024-01-01T00:00:00+00:00", "2024-01-02T00:00:00+00:00");
}

std::int64_t SearchCatalog::add_folder(std::int64_t volume_id, const std::string& relative_path,
                                       bool present, const std::string& created_at,
                                       const std::string& updated_at) {
  return insert_folder(volume_id, relative_path, present, created_at, updated_at);
}

std::int64_t SearchCatalog::add_file(std::int64_t volume_id, const std::string& relative_path,
                                     const FileRow& row) {
  const std::string name = name_of(relative_path);
  // The last dot decides, and a leading dot starts no extension: "a.tar.GZ" gives "gz", while
  // ".bashrc" and "notes" give an empty one.
  const auto dot = name.rfind('.');
  const std::string ext =
      dot == std::string::npos || dot == 0 ? "" : util::unicode_lower(name.substr(dot + 1));
  std::optional<std::int64_t> folder_id;
  if (!row.without_folder) {
    // With no matching folder row, folder_id stays NULL just as with without_folder, so the folder
    // has to be added before its files.
    folder_id = conn().query_optional<std::int64_t>(
        "SELECT id FROM folders WHERE volume_id = ?1 AND relative_path = ?2", volume_id,
        parent_of(relative_path));
  }
  // The catalog's own two times get the plain text 't'; only the file system times come from the
  // row.
  conn().execute(
      "INSERT INTO files (volume_id, relative_path, folder_id, name, extension, normalized_name, "
      "size_bytes, modified_at, created_at_fs, created_at, updated_at, is_present) VALUES "
      "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 't', 't', ?10)",
      volume_id, relative_path, folder_id, name, ext, util::normalize_name(name), row.size,
      row.modified_at, row.created_at_fs, row.present);
  // Taken before the rebuild, because inserts made there on the same connection would change the
  // last row id.
  const std::int64_t id = conn().last_insert_rowid();
  // As a scan's completion would: the day summary follows the rows.
  db::rebuild_day_stats(conn(), volume_id);
  return id;
}

std::int64_t SearchCatalog::add_tag(const std::string& name) {
  conn().execute("INSERT INTO tags (name, created_at, updated_at) VALUES (?1, 't', 't')", name);
  return conn().last_insert_rowid();
}

void SearchCatalog::tag(std::int64_t tag_id, const std::string& entity_type,
                        std::int64_t entity_id) {
  conn().execute(
      "INSERT INTO item_tags (tag_id, entity_type, entity_id, created_at) VALUES (?1, ?2, ?3, 't')",
      tag_id, entity_type, entity_id);
}

void SearchCatalog::add_note(const std::string& entity_type, std::int64_t entity_id,
                             const std::string& body) {
  conn().execute(
      "INSERT INTO notes (entity_type, entity_id, body, created_at, updated_at) VALUES "
      "(?1, ?2, ?3, 't', 't')",
      entity_type, entity_id, body);
}

void SearchCatalog::set_flag(const std::string& key, const std::string& value) {
  // REPLACE lets a test set the same key again; the newer value takes the place of the old one.
  conn().execute("INSERT OR REPLACE INTO app_meta (key, value) VALUES (?1, ?2)", key, value);
}

}  // namespace velmor::testing
