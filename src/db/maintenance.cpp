/*
 * Deletes one volume or the contents of the whole catalog, compacts the file and looks up folder
 * ids. Both deletions claim the catalog or volume first, mark the name indexes as not ready and
 * drop them, delete with bulk settings, then restore the settings and bring the indexes back.
 * Foreign keys are off meanwhile, so nothing cascades and each dependent table has to be named
 * here; a new table with volume data needs its own DELETE in both functions.
 */
#include "db/maintenance.h"

#include "db/schema.h"
#include "db/search_index.h"
#include "db/volume_work.h"
#include "util/text.h"

namespace velmor::db {

namespace {

// The bulk settings of the deletions, on their own connection only.
void set_bulk_settings(sqlite::Connection& conn) {
  conn.exec("PRAGMA foreign_keys = 0");
  conn.exec("PRAGMA synchronous = OFF");
  // A negative size counts KiB: 524288 KiB are 512 MiB.
  conn.exec("PRAGMA cache_size = -524288");
}

// Has to match what open_catalog_connection sets; 131072 KiB are its 128 MiB. Like the bulk
// settings, it must run outside a transaction for foreign_keys to take effect.
void restore_settings(sqlite::Connection& conn) {
  conn.exec("PRAGMA foreign_keys = 1");
  conn.exec("PRAGMA synchronous = NORMAL");
  conn.exec("PRAGMA cache_size = -131072");
}

// Copies the log into the database file and cuts it to zero length. A failure, such as a reader in
// the way, is ignored: the deletion is already committed, and a later checkpoint can do the work.
void checkpoint(sqlite::Connection& conn) {
  try {
    auto stmt = conn.prepare("PRAGMA wal_checkpoint(TRUNCATE)");
    stmt.execute();
  } catch (const Error&) {
  }
}

// Each pass commits by itself, which keeps the log and the time under the write lock small. 12001
// rows take passes of 5000, 5000 and 2001, and a last one that removes none and ends the loop.
void delete_in_chunks(sqlite::Connection& conn, const char* sql, std::int64_t volume_id) {
  while (conn.execute(sql, volume_id, kDeleteChunkRows) > 0) {
  }
}

std::int64_t count_table(sqlite::Connection& conn, const char* table) {
  return conn.query_one<std::int64_t>(std::string("SELECT COUNT(*) FROM ") + table);
}

}  // namespace

bool delete_volume_data(const Catalog& catalog, const std::string& volume_uuid) {
  // No scan or import of the volume runs beside the deletion: one that did
  // would write rows and summaries for the id removed here.
  RemovalClaim removal(catalog.path().string(), volume_uuid);
  std::int64_t deleted = 0;
  {
    auto conn = open_catalog_connection(catalog);
    auto volume_id =
        conn.query_optional<std::int64_t>("SELECT id FROM volumes WHERE uuid = ?1", volume_uuid);
    // Returns before the first write, so an unknown uuid leaves the name indexes and their flags
    // alone.
    if (!volume_id) return false;
    const std::int64_t id = *volume_id;
    // Notes and tag links go first because they are found through the rows of files and folders,
    // which must still be there.
    for (const char* sql : {
             "DELETE FROM notes WHERE entity_type = 'file' AND entity_id IN (SELECT id FROM files "
             "WHERE volume_id = ?1)",
             "DELETE FROM notes WHERE entity_type = 'folder' AND entity_id IN (SELECT id FROM "
             "folders WHERE volume_id = ?1)",
             "DELETE FROM notes WHERE entity_type = 'volume' AND entity_id = ?1",
             "DELETE FROM item_tags WHERE entity_type = 'file' AND entity_id IN (SELECT id FROM "
             "files WHERE volume_id = ?1)",
             "DELETE FROM item_tags WHERE entity_type = 'folder' AND entity_id IN (SELECT id FROM "
             "folders WHERE volume_id = ?1)",
         }) {
      conn.execute(sql, id);
    }
    // The flags are cleared before the drops, so a stop at any later point leaves the indexes
    // marked as not ready.
    set_files_fts_ready(conn, false);
    set_folders_fts_ready(conn, false);
    conn.exec(kDropFilesFts);
    conn.exec(kDropFoldersFts);
    set_bulk_settings(conn);
    // Files go before folders, so a stop in between leaves no file that points to a missing
    // folder. The volume row goes last, so the same call can be repeated to finish.
    delete_in_chunks(
        conn,
        "DELETE FROM files WHERE rowid IN (SELECT rowid FROM files WHERE volume_id = ?1 "
        "LIMIT ?2)",
        id);
    delete_in_chunks(
        conn,
        "DELETE FROM folders WHERE rowid IN (SELECT rowid FROM folders WHERE volume_id "
        "= ?1 LIMIT ?2)",
        id);
    {
      // The summaries go with the volume row, so no reader ever counts a
      // volume that is gone or misses one that is still listed.
      sqlite::Transaction tx(conn, "BEGIN IMMEDIATE");
      for (const char* sql : {
               "DELETE FROM volume_extension_stats WHERE volume_id = ?1",
               "DELETE FROM volume_day_stats WHERE volume_id = ?1",
               "DELETE FROM scans WHERE volume_id = ?1",
           }) {
        conn.execute(sql, id);
      }
      deleted = conn.execute("DELETE FROM volumes WHERE id = ?1", id);
      tx.commit();
    }
    restore_settings(conn);
    checkpoint(conn);
    // Sweeps the links of every volume, so it also removes stale ones that were there before this
    // call.
    conn.exec(
        "DELETE FROM item_tags WHERE entity_type = 'file' AND NOT EXISTS (SELECT 1 FROM files f "
        "WHERE f.id = item_tags.entity_id)");
    conn.exec(
        "DELETE FROM item_tags WHERE entity_type = 'folder' AND NOT EXISTS (SELECT 1 FROM folders "
        "fo WHERE fo.id = item_tags.entity_id)");
  }
  // The rebuilds take the catalog and not conn, which the block above has closed by now.
  rebuild_files_name_fts(catalog);
  rebuild_folders_name_fts(catalog);
  return deleted > 0;
}

ResetCatalogResult clear_catalog(const Catalog& catalog) {
  RemovalClaim removal(catalog.path().string(), std::nullopt);
  auto conn = open_catalog_connection(catalog);
  ResetCatalogResult result;
  // Before the transaction, since foreign_keys cannot change inside one.
  set_bulk_settings(conn);
  {
    // One transaction: the counts are those of the rows removed, and a write
    // that waits for the lock lands after the reset, not half-way through it.
    sqlite::Transaction tx(conn, "BEGIN IMMEDIATE");
    result.deleted_volumes = count_table(conn, "volumes");
    result.deleted_files = count_table(conn, "files");
    result.deleted_folders = count_table(conn, "folders");
    result.deleted_tags = count_table(conn, "tags");
    result.deleted_smart_folders = count_table(conn, "smart_folders");
    set_files_fts_ready(conn, false);
    set_folders_fts_ready(conn, false);
    conn.exec(kDropFilesFts);
    conn.exec(kDropFoldersFts);
    for (const char* table :
         {"item_tags", "notes", "scans", "volume_extension_stats", "volume_day_stats", "files",
          "folders", "smart_folders", "tags", "volumes"}) {
      conn.exec(std::string("DELETE FROM ") + table);
    }
    // The tables are empty at this point, so a new index is complete as soon as it exists and can
    // be marked ready in the same transaction.
    conn.exec(kCreateFilesFts);
    set_files_fts_ready(conn, true);
    conn.exec(kCreateFoldersFts);
    mark_folders_fts_ready(conn);
    tx.commit();
  }
  restore_settings(conn);
  checkpoint(conn);
  return result;
}

void vacuum_database(const Catalog& catalog) {
  auto conn = open_catalog_connection(catalog);
  // VACUUM cannot run inside a transaction; a new connection has none open.
  conn.exec("VACUUM");
}

std::optional<std::int64_t> find_folder_id(const Catalog& catalog, const std::string& volume_uuid,
                                           const std::string& relative_path) {
  auto conn = open_catalog_connection(catalog);
  // Comes before the path is looked at, so an unknown volume throws even when the path means the
  // root.
  auto volume_id =
      conn.query_one<std::int64_t>("SELECT id FROM volumes WHERE uuid = ?1", volume_uuid);
  const auto path = util::folder_path_below_root(relative_path);
  if (!path) return std::nullopt;
  return conn.query_optional<std::int64_t>(
      "SELECT id FROM folders WHERE volume_id = ?1 AND relative_path = ?2", volume_id, *path);
}

}  // namespace velmor::db
