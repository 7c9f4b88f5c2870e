/*
 * Looks up where files and volumes lie and removes the catalog rows of a file or a folder subtree.
 * A removal takes the write lock first, then clears tag links and notes, lowers the stored totals,
 * and deletes the files and folders rows last, because the earlier steps still select through
 * those rows. Leaving before the commit, by an exception or an early return, undoes the whole
 * removal.
 */
#include "search/removal.h"

#include "db/volume_summaries.h"
#include "util/text.h"

namespace velmor::search {

FileLocation db_get_file_location(const db::Catalog& catalog, std::int64_t file_id) {
  auto conn = db::open_catalog_connection(catalog);
  auto stmt = conn.prepare("SELECT relative_path, volume_id FROM files WHERE id = ?1");
  stmt.bind(1, file_id);
  if (!stmt.step()) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  return {stmt.get_text(0), stmt.get_int64(1)};
}

VolumeLocation db_get_volume_location(const db::Catalog& catalog, std::int64_t volume_id) {
  auto conn = db::open_catalog_connection(catalog);
  auto stmt = conn.prepare("SELECT uuid, root_path FROM volumes WHERE id = ?1");
  stmt.bind(1, volume_id);
  if (!stmt.step()) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  return {stmt.get_text(0), stmt.get_text(1)};
}

bool db_delete_file_entries(const db::Catalog& catalog, std::int64_t file_id) {
  auto conn = db::open_catalog_connection(catalog);
  sqlite::Transaction tx(conn, "BEGIN IMMEDIATE");
  // File and folder ids are numbered separately and may coincide, so entity_type must be tested
  // too.
  conn.execute("DELETE FROM item_tags WHERE entity_type = 'file' AND entity_id = ?1", file_id);
  conn.execute("DELETE FROM notes WHERE entity_type = 'file' AND entity_id = ?1", file_id);
  // The volume's totals and summaries lose the file in the same transaction.
  if (const auto volume_id =
          conn.query_optional<std::int64_t>("SELECT volume_id FROM files WHERE id = ?1", file_id)) {
    // The extra parameters are passed as text, hence the CAST back to an integer. The row must
    // still exist here, since its values are what gets subtracted; the final 0 says that no folder
    // goes.
    db::subtract_files(conn, *volume_id, "volume_id = ?1 AND id = CAST(?2 AS INTEGER)",
                       {std::to_string(file_id)}, 0);
  }
  const bool deleted = conn.execute("DELETE FROM files WHERE id = ?1", file_id) > 0;
  tx.commit();
  return deleted;
}

bool db_delete_folder_entries(const db::Catalog& catalog, const std::string& volume_uuid,
                              const std::string& folder_path) {
  // Checked before the catalog is opened, so the root is refused even when the volume is unknown.
  const auto below_root = util::folder_path_below_root(folder_path);
  if (!below_root) throw Error("Cannot delete root folder");
  const std::string& path = *below_root;

  auto conn = db::open_catalog_connection(catalog);
  const auto volume_id =
      conn.query_one<std::int64_t>("SELECT id FROM volumes WHERE uuid = ?1", volume_uuid);
  // The folder itself, or "path/" followed by anything, compared byte for byte.
  const std::string subtree =
      "volume_id = ?1 AND (relative_path = ?2 OR (relative_path >= ?2 || '/' AND "
      "relative_path < ?2 || '0'))";
  // In subtree, '0' is the byte right after '/', so for "a/b" the range runs from "a/b/" up to but
  // not including "a/b0": "a/b/e.txt" is inside, "a/bc" is not.
  const std::string file_ids = "SELECT id FROM files WHERE " + subtree;
  const std::string folder_ids = "SELECT id FROM folders WHERE " + subtree;

  sqlite::Transaction tx(conn, "BEGIN IMMEDIATE");
  // Tested under the write lock, so the answer still holds for the deletes below. Files under the
  // path do not count without a folder row.
  if (!conn.query_optional<std::int64_t>(folder_ids + " LIMIT 1", volume_id, path)) return false;
  // A table name cannot be a bound parameter; it comes from this fixed list, while the values stay
  // bound.
  for (const char* table : {"item_tags", "notes"}) {
    conn.execute(fmt::format("DELETE FROM {} WHERE entity_type = 'file' AND entity_id IN ({})",
                             table, file_ids),
                 volume_id, path);
    conn.execute(fmt::format("DELETE FROM {} WHERE entity_type = 'folder' AND entity_id IN ({})",
                             table, folder_ids),
                 volume_id, path);
  }
  // Must be counted before the rows go, and covers only folders marked present.
  const auto folders_removed = conn.query_one<std::int64_t>(
      "SELECT COUNT(*) FROM folders WHERE is_present = 1 AND " + subtree, volume_id, path);
  db::subtract_files(conn, volume_id, subtree, {path}, folders_removed);
  // Files go before folders, because a folder row that a file's folder_id still points to cannot
  // be deleted.
  conn.execute("DELETE FROM files WHERE " + subtree, volume_id, path);
  conn.execute("DELETE FROM folders WHERE " + subtree, volume_id, path);
  tx.commit();
  return true;
}

}  // namespace velmor::search
