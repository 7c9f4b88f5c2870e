/*
 * Collects a volume row, then its scans, folders, files, notes and tags, with one query for each
 * kind of record. The volume comes first because its row id selects the rest, and the scans come
 * before folders and files because these refer to scans by position. The map from scan id to
 * position lives only while the bundle is built. Notes and tags need nothing but the volume id, so
 * their helpers can also be called on their own.
 */
#include "packages/volume_bundle.h"

#include <unordered_map>

#include <fmt/format.h>

#include "util/error.h"
#include "util/sqlite_row.h"
#include "util/time.h"

namespace velmor::packages {
namespace {

using sqlite::int_column;
using sqlite::opt_int_column;
using sqlite::opt_text_column;
using sqlite::text_column;

using ScanPositions = std::unordered_map<std::int64_t, std::uint64_t>;

// Turns a stored scan id into the index of that scan in bundle.scans: with scans of ids 4 and 9,
// id 9 gives 1. A NULL id and an id that matches no scan of this volume both give nullopt, so a
// dangling reference does not stop the export.
ScanIndex scan_position(const ScanPositions& positions, std::optional<std::int64_t> scan_id) {
  if (!scan_id) return std::nullopt;
  const auto it = positions.find(*scan_id);
  if (it == positions.end()) return std::nullopt;
  return it->second;
}

// Only a stored 1 means present; 0 and anything else mean missing.
bool present_flag(const sqlite::Statement& stmt, int col) { return int_column(stmt, col) == 1; }

}  // namespace

// Each statement up to the files query sits in a block of its own, so it is destroyed before the
// next one is prepared. The column numbers follow the SELECT lists; a column added in the middle
// of a list shifts every number after it.
ExportVolumeBundle collect_volume_bundle(sqlite::Connection& conn, std::string_view volume_uuid) {
  ExportVolumeBundle bundle;
  std::int64_t volume_id = 0;
  {
    auto stmt = conn.prepare(
        "SELECT id, uuid, signature, name, label, filesystem, mount_point, root_path, color, "
        "storage_type, device_total_space, file_count, folder_count, total_size, "
        "last_scanned_at, created_at, updated_at FROM volumes WHERE uuid = ?1");
    stmt.bind(1, volume_uuid);
    // Nothing has been read at this point, so an unknown uuid ends the call before the other
    // queries run.
    if (!stmt.step()) throw Error(fmt::format("Volume {} not found", volume_uuid));
    volume_id = int_column(stmt, 0);
    ExportVolume& v = bundle.volume;
    v.uuid = text_column(stmt, 1);
    v.signature = text_column(stmt, 2);
    v.name = text_column(stmt, 3);
    v.label = opt_text_column(stmt, 4);
    v.filesystem = text_column(stmt, 5);
    v.mount_point = text_column(stmt, 6);
    v.root_path = text_column(stmt, 7);
    v.color = opt_text_column(stmt, 8);
    v.storage_type = opt_text_column(stmt, 9);
    v.device_total_space = int_column(stmt, 10);
    v.file_count = int_column(stmt, 11);
    v.folder_count = int_column(stmt, 12);
    v.total_size = int_column(stmt, 13);
    v.last_scanned_at = opt_text_column(stmt, 14);
    v.created_at = text_column(stmt, 15);
    v.updated_at = text_column(stmt, 16);
  }

  ScanPositions positions;
  {
    // Ordering by id fixes the positions, so the same rows give the same scan indexes on each
    // export.
    auto stmt = conn.prepare(
        "SELECT id, started_at, finished_at, scanned_files, scanned_folders, scanned_bytes, status "
        "FROM scans WHERE volume_id = ?1 ORDER BY id ASC");
    stmt.bind(1, volume_id);
    while (stmt.step()) {
      // The size before push_back is the index the new record is about to get. Swapping the two
      // statements would make each position one too high.
      positions.emplace(int_column(stmt, 0), bundle.scans.size());
      bundle.scans.push_back(ExportScan{text_column(stmt, 1), opt_text_column(stmt, 2),
                                        int_column(stmt, 3), int_column(stmt, 4),
                                        int_column(stmt, 5), text_column(stmt, 6)});
    }
  }

  {
    // Depth comes first, so shallower folders precede deeper ones: "a" and "b" at depth 1 come
    // before "a/x" at depth 2, where path order alone would put "a/x" between them.
    auto stmt = conn.prepare(
        "SELECT relative_path, parent_relative_path, name, depth, created_at, updated_at, "
        "last_seen_scan_id, is_present FROM folders WHERE volume_id = ?1 "
        "ORDER BY depth ASC, relative_path ASC");
    stmt.bind(1, volume_id);
    while (stmt.step()) {
      bundle.folders.push_back(
          ExportFolder{text_column(stmt, 0), opt_text_column(stmt, 1), text_column(stmt, 2),
                       int_column(stmt, 3), text_column(stmt, 4), text_column(stmt, 5),
                       scan_position(positions, opt_int_column(stmt, 6)), present_flag(stmt, 7)});
    }
  }

  {
    // The LEFT JOIN keeps a file whose folder_id is NULL or matches no folder, and COALESCE then
    // gives "." as its folder. An inner join would drop such files from the export.
    auto stmt = conn.prepare(
        "SELECT f.relative_path, COALESCE(fo.relative_path, '.') AS folder_relative_path, f.name, "
        "f.extension, f.normalized_name, f.size_bytes, f.modified_at, f.created_at_fs, "
        "f.created_at, f.updated_at, f.last_seen_scan_id, f.is_present FROM files f "
        "LEFT JOIN folders fo ON fo.id = f.folder_id WHERE f.volume_id = ?1 "
        "ORDER BY f.relative_path ASC");
    stmt.bind(1, volume_id);
    while (stmt.step()) {
      // The two file-system times are stored as integers and are converted to text here, a NULL
      // being passed on as an absent value. The row's own created_at and updated_at are already
      // text.
      bundle.files.push_back(ExportFile{
          text_column(stmt, 0), text_column(stmt, 1), text_column(stmt, 2), text_column(stmt, 3),
          text_column(stmt, 4), int_column(stmt, 5), util::unix_to_rfc3339(opt_int_column(stmt, 6)),
          util::unix_to_rfc3339(opt_int_column(stmt, 7)), text_column(stmt, 8),
          text_column(stmt, 9), scan_position(positions, opt_int_column(stmt, 10)),
          present_flag(stmt, 11)});
    }
  }

  bundle.volume_note = query_volume_note(conn, volume_id);
  bundle.folder_notes = collect_path_notes(conn, volume_id, "folder");
  bundle.file_notes = collect_path_notes(conn, volume_id, "file");
  bundle.folder_tags = collect_path_tags(conn, volume_id, "folder");
  bundle.file_tags = collect_path_tags(conn, volume_id, "file");
  return bundle;
}

std::optional<std::string> query_volume_note(sqlite::Connection& conn, std::int64_t volume_id) {
  // A missing row means no note. The body is read with the required reader, not the optional one,
  // so a NULL body is not taken for an absent note.
  auto stmt = conn.cached("SELECT body FROM notes WHERE entity_type = 'volume' AND entity_id = ?1");
  stmt->bind(1, volume_id);
  if (!stmt->step()) return std::nullopt;
  return text_column(*stmt, 0);
}

std::vector<ExportPathNote> collect_path_notes(sqlite::Connection& conn, std::int64_t volume_id,
                                               std::string_view entity_type) {
  // Notes refer to files and folders by row id in the same column, so entity_type has to be part
  // of the join: file 7 and folder 7 are different items. The volume filter works through the
  // joined table, and a note whose item row is gone drops out.
  const char* sql = entity_type == "file"
                        ? "SELECT f.relative_path, n.body FROM notes n "
                          "JOIN files f ON n.entity_type = 'file' AND n.entity_id = f.id "
                          "WHERE f.volume_id = ?1 ORDER BY f.relative_path ASC"
                        : "SELECT f.relative_path, n.body FROM notes n "
                          "JOIN folders f ON n.entity_type = 'folder' AND n.entity_id = f.id "
                          "WHERE f.volume_id = ?1 ORDER BY f.relative_path ASC";
  // The text is one of two fixed literals with the volume id bound, so repeated calls ask for the
  // same statement.
  auto stmt = conn.cached(sql);
  stmt->bind(1, volume_id);
  std::vector<ExportPathNote> notes;
  while (stmt->step()) notes.push_back({text_column(*stmt, 0), text_column(*stmt, 1)});
  return notes;
}

// Gives one entry per link, so a file with two tags appears twice under the same path. Sorting on
// LOWER puts "alpha" before "Zoo", which plain byte order would reverse.
std::vector<ExportPathTag> collect_path_tags(sqlite::Connection& conn, std::int64_t volume_id,
                                             std::string_view entity_type) {
  // it.id settles the order of two names equal after lower-casing.
  const char* sql =
      entity_type == "file"
          ? "SELECT f.relative_path, t.name FROM item_tags it "
            "JOIN files f ON it.entity_type = 'file' AND it.entity_id = f.id "
            "JOIN tags t ON t.id = it.tag_id "
            "WHERE f.volume_id = ?1 ORDER BY f.relative_path ASC, LOWER(t.name) ASC, it.id ASC"
          : "SELECT f.relative_path, t.name FROM item_tags it "
            "JOIN folders f ON it.entity_type = 'folder' AND it.entity_id = f.id "
            "JOIN tags t ON t.id = it.tag_id "
            "WHERE f.volume_id = ?1 ORDER BY f.relative_path ASC, LOWER(t.name) ASC, it.id ASC";
  auto stmt = conn.cached(sql);
  stmt->bind(1, volume_id);
  std::vector<ExportPathTag> tags;
  while (stmt->step()) tags.push_back({text_column(*stmt, 0), text_column(*stmt, 1)});
  return tags;
}

}  // namespace velmor::packages
