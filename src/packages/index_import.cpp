/*
 * Merges index packages into the catalog within one write transaction. For each package the tags
 * are resolved first, then each volume bundle is stored, then the smart folders, which need the
 * uuid mapping the bundles leave behind. The connection, the counters and the sums per volume are
 * shared by the whole call, while the tag cache and the uuid mapping start afresh with each
 * package. The sums reach the catalog once, after the last package and before the commit, so an
 * exception on the way leaves nothing behind.
 */
#include "packages/index_import.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "db/catalog.h"
#include "organize/import_tags.h"
#include "organize/smart_folders.h"
#include "packages/imported_totals.h"
#include "packages/package_checks.h"
#include "packages/package_file.h"
#include "util/sqlite.h"
#include "util/text.h"
#include "util/time.h"

namespace velmor::packages {
namespace {

using organize::ImportIndexesResult;
using organize::ImportTagCache;
using PathIds = std::unordered_map<std::string, std::int64_t>;

// A name-index entry the insert trigger would have written; the texts are
// the bundle's own.
struct NameEntry {
  std::int64_t rowid;
  // Not owned. Folder entries point into the sorted copy that import_bundle holds, file entries
  // into the bundle's files, so both have to outlive write_name_entries.
  const std::string* first;
  // The modification time of a file. Folder entries leave it empty, as their index takes the name
  // alone.
  std::optional<std::int64_t> second;
};

// The state of one package. The references belong to db_import_indexes and last for the whole
// call; the cache and the uuid map are owned here, so a mapping learned from one package does not
// reach the next.
struct FileContext {
  sqlite::Connection& conn;
  ImportIndexesResult& result;
  ImportTagCache tag_cache;
  // From the uuid in the package to the uuid of the row it was stored in. The two differ when the
  // signature matched a row that has another uuid.
  std::unordered_map<std::string, std::string> volume_uuid_map;
  // Per imported volume, the totals of the last bundle stored into it.
  std::map<std::int64_t, ImportedTotals>& totals;
  const WallClock& clock;
};

// Turns a record's position in the bundle's scan list into a row id: with ids {7, 8, 9}, position
// 1 gives 8. No position, or one past the end, gives null.
std::optional<std::int64_t> scan_id_at(const std::vector<std::int64_t>& scan_ids, ScanIndex index) {
  if (!index || *index >= scan_ids.size()) return std::nullopt;
  return scan_ids[static_cast<std::size_t>(*index)];
}

// Finds or creates the volume row; returns its id and the catalog uuid.
std::pair<std::int64_t, std::string> store_volume(FileContext& ctx, const ExportVolume& v,
                                                  const std::string& stamp) {
  sqlite::Connection& conn = ctx.conn;
  const auto lookup = [&](const char* sql, const std::string& key) {
    std::optional<std::pair<std::int64_t, std::string>> row;
    auto stmt = conn.cached(sql);
    stmt->bind(1, key);
    if (stmt->step()) row.emplace(stmt->get_int64(0), stmt->get_text(1));
    return row;
  };
  auto found = lookup("SELECT id, uuid FROM volumes WHERE signature = ?1", v.signature);
  // The uuid is tried only when no row has the signature. If the signature matches one row and the
  // uuid another, the row with the signature is the one updated.
  if (!found) found = lookup("SELECT id, uuid FROM volumes WHERE uuid = ?1", v.uuid);
  if (found) {
    // The uuid and created_at are not in the list, so the row keeps both. The signature is written
    // even after a match by uuid, which lets the next import find the row by signature.
    conn.execute(
        "UPDATE volumes SET signature = ?1, name = ?2, label = ?3, filesystem = ?4, "
        "mount_point = ?5, root_path = ?6, status = 'unmounted', color = ?7, storage_type = ?8, "
        "device_total_space = ?9, file_count = ?10, folder_count = ?11, total_size = ?12, "
        "last_scanned_at = ?13, updated_at = ?14 WHERE id = ?15",
        v.signature, v.name, v.label, v.filesystem, v.mount_point, v.root_path, v.color,
        v.storage_type, v.device_total_space, v.file_count, v.folder_count, v.total_size,
        v.last_scanned_at, stamp, found->first);
    ++ctx.result.updated_volumes;
    return *found;
  }
  // The counts and the size bound here are the package's own and stay provisional: the sums taken
  // from the imported rows are written over them before the commit.
  conn.execute(
      "INSERT INTO volumes (uuid, signature, name, label, filesystem, mount_point, root_path, "
      "status, color, storage_type, device_total_space, file_count, folder_count, total_size, "
      "last_scanned_at, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'unmounted', "
      "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)",
      v.uuid, v.signature, v.name, v.label, v.filesystem, v.mount_point, v.root_path, v.color,
      v.storage_type, v.device_total_space, v.file_count, v.folder_count, v.total_size,
      v.last_scanned_at, v.created_at, stamp);
  ++ctx.result.imported_volumes;
  return {conn.last_insert_rowid(), v.uuid};
}

// Notes and tag links know their file or folder only by entity_id, so they are deleted while those
// rows can still be selected; with files and folders gone first, the subqueries would find nothing
// and the links would stay. import_bundle calls this before it switches the triggers off, so
// triggers on these deletes still fire.
void clear_volume(sqlite::Connection& conn, std::int64_t volume_id) {
  static constexpr const char* kStatements[] = {
      "DELETE FROM notes WHERE entity_type = 'file' AND entity_id IN "
      "(SELECT id FROM files WHERE volume_id = ?1)",
      "DELETE FROM notes WHERE entity_type = 'folder' AND entity_id IN "
      "(SELECT id FROM folders WHERE volume_id = ?1)",
      "DELETE FROM item_tags WHERE entity_type = 'file' AND entity_id IN "
      "(SELECT id FROM files WHERE volume_id = ?1)",
      "DELETE FROM item_tags WHERE entity_type = 'folder' AND entity_id IN "
      "(SELECT id FROM folders WHERE volume_id = ?1)",
      "DELETE FROM notes WHERE entity_type = 'volume' AND entity_id = ?1",
      "DELETE FROM scans WHERE volume_id = ?1",
      "DELETE FROM files WHERE volume_id = ?1",
      "DELETE FROM folders WHERE volume_id = ?1",
  };
  for (const char* sql : kStatements) {
    auto stmt = conn.prepare(sql);
    stmt.bind(1, volume_id);
    stmt.execute();
  }
}

// A note is stored only if its path is a key of ids, compared exactly, and its text is not blank.
// " Root note " is stored as "Root note", while "  " gives no row.
void insert_path_notes(sqlite::Connection& conn, const std::vector<ExportPathNote>& notes,
                       const PathIds& ids, const char* entity_type, const std::string& stamp) {
  auto insert = conn.prepare(
      "INSERT INTO notes (entity_type, entity_id, body, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?4)");
  for (const auto& note : notes) {
    const auto it = ids.find(note.relative_path);
    if (it == ids.end()) continue;
    const std::string body = util::trim_unicode(note.body);
    if (body.empty()) continue;
    insert.bind_all(entity_type, it->second, body, stamp);
    insert.execute();
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    insert.reset();
  }
}

// Two spellings of one tag on the same path resolve to the same tag id, and OR IGNORE drops the
// second link instead of failing the import.
void insert_path_tags(FileContext& ctx, const std::vector<ExportPathTag>& links, const PathIds& ids,
                      const char* entity_type, const std::string& stamp) {
  // entity_type becomes part of the SQL text, so it has to stay a fixed word of the caller and
  // never come from a package.
  const std::string sql = fmt::format(
      "INSERT OR IGNORE INTO item_tags (tag_id, entity_type, entity_id, created_at) "
      "VALUES (?1, '{}', ?2, ?3)",
      entity_type);
  for (const auto& link : links) {
    const auto it = ids.find(link.relative_path);
    if (it == ids.end()) continue;  // before the tag is resolved: creates no tag
    const std::int64_t tag_id = organize::db_resolve_import_tag(
        ctx.conn, ctx.tag_cache, link.tag_name, std::nullopt, ctx.result, ctx.clock);
    ctx.conn.execute(sql, tag_id, it->second, stamp);
  }
}

// Only what an insert trigger present now would have written.
void write_name_entries(sqlite::Connection& conn, const std::vector<NameEntry>& folders,
                        const std::vector<NameEntry>& files) {
  // A trigger that is switched off on the connection is still listed in sqlite_master, so this
  // tells whether it exists, not whether it fires at the moment.
  const auto has_trigger = [&](const char* name) {
    return conn
        .query_optional<std::int64_t>(
            "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ?1", std::string(name))
        .has_value();
  };
  if (!folders.empty() && has_trigger("folders_name_fts_ai")) {
    auto insert = conn.prepare("INSERT INTO folders_name_fts(rowid, name) VALUES (?1, ?2)");
    for (const auto& e : folders) {
      insert.bind_all(e.rowid, *e.first);
      insert.execute();
      insert.reset();
    }
  }
  if (!files.empty() && has_trigger("files_name_fts_ai")) {
    auto insert = conn.prepare(
        "INSERT INTO files_name_fts(rowid, normalized_name, modified_at) VALUES (?1, ?2, ?3)");
    for (const auto& e : files) {
      // The text of the integer, as the trigger hands it over.
      insert.bind_all(
          e.rowid, *e.first,
          e.second ? std::optional<std::string>(std::to_string(*e.second)) : std::nullopt);
      insert.execute();
      insert.reset();
    }
  }
}

// True when no search could need the secondary indexes of files and
// folders: the catalog holds no file and no folder row. The import then
// drops them and builds them again before its transaction ends.
bool catalog_is_empty(sqlite::Connection& conn) {
  // EXISTS stops at the first row, so a large catalog is answered as quickly as a small one.
  // Volumes without files and folders still count as empty.
  return conn.query_one<std::int64_t>(
             "SELECT NOT EXISTS (SELECT 1 FROM files) AND NOT EXISTS (SELECT 1 FROM folders)") == 1;
}

// Stores one volume in the order its ids become known: folders need the scan ids, files need the
// scan and folder ids, notes and tags need the folder and file ids. Old contents are cleared
// first, so a second bundle for the same volume replaces the first.
void import_bundle(FileContext& ctx, const ExportVolumeBundle& bundle) {
  sqlite::Connection& conn = ctx.conn;
  const std::string stamp = util::now_rfc3339(ctx.clock);
  const auto [volume_id, catalog_uuid] = store_volume(ctx, bundle.volume, stamp);
  clear_volume(conn, volume_id);

  // With no note, or a blank one, the volume ends without a note, since clear_volume has already
  // removed the earlier one.
  if (bundle.volume_note) {
    const std::string body = util::trim_unicode(*bundle.volume_note);
    if (!body.empty()) {
      conn.execute(
          "INSERT INTO notes (entity_type, entity_id, body, created_at, updated_at) "
          "VALUES ('volume', ?1, ?2, ?3, ?3)",
          volume_id, body, stamp);
    }
  }

  // Must stay in package order, because scan_id_at looks ids up by position.
  std::vector<std::int64_t> scan_ids;
  {
    auto insert = conn.prepare(
        "INSERT INTO scans (volume_id, started_at, finished_at, scanned_files, scanned_folders, "
        "scanned_bytes, status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (const auto& scan : bundle.scans) {
      insert.bind_all(volume_id, scan.started_at, scan.finished_at, scan.scanned_files,
                      scan.scanned_folders, scan.scanned_bytes, scan.status);
      insert.execute();
      insert.reset();
      scan_ids.push_back(conn.last_insert_rowid());
    }
  }

  // The rows go in with the triggers off on this connection; their name-index
  // entries follow, one single-row statement each, so the index gets one
  // segment instead of one per row.
  std::vector<NameEntry> folder_names, file_names;
  sqlite3_db_config(conn.raw(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  // Switches the triggers on again when an exception leaves this function, for instance for a file
  // without its folder. On the normal path the explicit call further down has done it by then, and
  // doing it twice changes nothing.
  struct TriggersOn {
    sqlite::Connection& conn;
    ~TriggersOn() { sqlite3_db_config(conn.raw(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr); }
  } triggers_on{conn};

  PathIds folder_ids;
  // Kept until the end of the function, since folder_names holds pointers into it. Less deep
  // folders come first, so a parent gets a lower row id than its children.
  const std::vector<ExportFolder> sorted_folders = sort_export_folders(bundle.folders);
  {
    auto insert = conn.prepare(
        "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, "
        "created_at, updated_at, last_seen_scan_id, is_present) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    folder_names.reserve(sorted_folders.size());
    for (const auto& folder : sorted_folders) {
      insert.bind_all(volume_id, folder.relative_path, folder.parent_relative_path, folder.name,
                      folder.depth, folder.created_at, folder.updated_at,
                      scan_id_at(scan_ids, folder.last_seen_scan_index), folder.is_present);
      insert.execute();
      insert.reset();
      folder_ids[folder.relative_path] = conn.last_insert_rowid();
      folder_names.push_back({conn.last_insert_rowid(), &folder.name, std::nullopt});
      ++ctx.result.imported_folders;
    }
  }

  // Only the files that notes or tags name need their id looked up again.
  std::unordered_set<std::string_view> noted_files;
  // The set holds views into the bundle's own strings, which outlive it.
  for (const auto& note : bundle.file_notes) noted_files.insert(note.relative_path);
  for (const auto& tag : bundle.file_tags) noted_files.insert(tag.relative_path);
  PathIds file_ids;
  ImportedTotals totals;
  file_names.reserve(bundle.files.size());
  {
    auto insert = conn.prepare(
        "INSERT INTO files (volume_id, relative_path, folder_id, name, extension, "
        "normalized_name, size_bytes, modified_at, created_at_fs, created_at, updated_at, "
        "last_seen_scan_id, is_present) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    // Text that cannot be read as a date, such as "yesterday", is stored as null, just like a
    // missing time.
    const auto file_time = [](const std::optional<std::string>& text) {
      return text ? util::parse_date_text(*text) : std::nullopt;
    };
    for (const auto& file : bundle.files) {
      const auto folder = folder_ids.find(file.folder_relative_path);
      // One such file fails the whole call; the rows inserted so far go with the transaction.
      if (folder == folder_ids.end()) throw folder_not_found_for_file_error(file);
      const auto modified = file_time(file.modified_at);
      const auto created = file_time(file.created_at_fs);
      insert.bind_all(volume_id, file.relative_path, folder->second, file.name, file.extension,
                      file.normalized_name, file.size_bytes, modified, created, file.created_at,
                      file.updated_at, scan_id_at(scan_ids, file.last_seen_scan_index),
                      file.is_present);
      insert.execute();
      insert.reset();
      const std::int64_t id = conn.last_insert_rowid();
      // The first test spares the hash of each path when the bundle has no file notes or tags.
      if (!noted_files.empty() && noted_files.count(file.relative_path) != 0)
        file_ids[file.relative_path] = id;
      // Keeps the address of the bundle's string, so the loop variable has to stay a reference.
      // The time is the parsed value bound to the row, not the package's text.
      file_names.push_back({id, &file.normalized_name, modified});
      totals.add_file(file.relative_path, file.extension, file.size_bytes, modified, created,
                      file.is_present);
      ++ctx.result.imported_files;
    }
  }

  // On again before anything else is written, so that triggers fire as usual for the notes and
  // tags below.
  sqlite3_db_config(conn.raw(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
  write_name_entries(conn, folder_names, file_names);

  insert_path_notes(conn, bundle.folder_notes, folder_ids, "folder", stamp);
  insert_path_notes(conn, bundle.file_notes, file_ids, "file", stamp);
  insert_path_tags(ctx, bundle.folder_tags, folder_ids, "folder", stamp);
  insert_path_tags(ctx, bundle.file_tags, file_ids, "file", stamp);

  ctx.volume_uuid_map[bundle.volume.uuid] = catalog_uuid;
  // Assigned, not added: a later bundle for the volume has deleted the earlier one's rows, so the
  // earlier sums no longer describe anything stored.
  ctx.totals[volume_id] = std::move(totals);
}

// Replaces the package's tag names by tag ids and its volume uuid by the catalog's, then writes
// the normalized definition over the smart folder of the same name, or as a new one.
void import_smart_folder(FileContext& ctx, const ExportSmartFolder& f) {
  std::vector<std::int64_t> tag_ids;
  for (const auto& name : f.tag_names) {
    tag_ids.push_back(organize::db_resolve_import_tag(ctx.conn, ctx.tag_cache, name, std::nullopt,
                                                      ctx.result, ctx.clock));
  }
  std::optional<std::string> volume_uuid = f.volume_uuid;
  if (volume_uuid) {
    // A uuid that no bundle of this package brought in is kept as it stands.
    if (const auto it = ctx.volume_uuid_map.find(*volume_uuid); it != ctx.volume_uuid_map.end()) {
      volume_uuid = it->second;
    }
  }
  const organize::SmartFolderDefinition d = organize::normalize_smart_folder_input({
      .name = f.name,
      .color = f.color,
      .query = f.query,
      .volume_uuid = volume_uuid,
      .tag_ids = tag_ids,
      .extensions = f.extensions,
      .min_size_bytes = f.min_size_bytes,
      .max_size_bytes = f.max_size_bytes,
      .modified_after = f.modified_after,
      .modified_before = f.modified_before,
      .modified_within_amount = f.modified_within_amount,
      .modified_within_unit = f.modified_within_unit,
      .include_missing = f.include_missing,
      .item_types = f.item_types,
      .sort_by = f.sort_by,
      .sort_direction = f.sort_direction,
      .folder_paths = f.folder_paths,
      .include_tagged_folder_descendants = f.include_tagged_folder_descendants,
  });
  // Looks for the normalized name, as that is the one written. SQLite's built-in LOWER folds ASCII
  // letters only, so names that differ in the case of other letters stay apart.
  const auto existing = ctx.conn.query_optional<std::int64_t>(
      "SELECT id FROM smart_folders WHERE LOWER(name) = LOWER(?1)", d.name);
  organize::db_write_smart_folder_row(ctx.conn, d, util::now_rfc3339(ctx.clock), existing);
  ++ctx.result.imported_smart_folders;
}

}  // namespace

nlohmann::ordered_json to_json(const organize::ImportIndexesResult& r) {
  // ordered_json keeps the order of insertion, so the order of these lines is the order of the
  // keys in the output.
  nlohmann::ordered_json out;
  out["filesProcessed"] = r.files_processed;
  out["importedVolumes"] = r.imported_volumes;
  out["updatedVolumes"] = r.updated_volumes;
  out["importedFiles"] = r.imported_files;
  out["importedFolders"] = r.imported_folders;
  out["importedTags"] = r.imported_tags;
  out["importedSmartFolders"] = r.imported_smart_folders;
  return out;
}

std::vector<ExportFolder> sort_export_folders(const std::vector<ExportFolder>& folders) {
  std::vector<ExportFolder> sorted = folders;
  // Strings compare by unsigned bytes, so "B" comes before "a", and "é" after "z". Depth goes
  // first: "a/x" at depth 2 follows "b" at depth 1.
  std::stable_sort(sorted.begin(), sorted.end(), [](const ExportFolder& a, const ExportFolder& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.relative_path < b.relative_path;
  });
  return sorted;
}

Error folder_not_found_for_file_error(const ExportFile& file) {
  return Error(fmt::format("Folder '{}' not found for file '{}'", file.folder_relative_path,
                           file.relative_path));
}

// Whether the catalog is empty is asked under the write lock, so no other connection can add rows
// between the answer and the dropping of the indexes. A false result from drop_row_indexes also
// skips the rebuild at the end.
organize::ImportIndexesResult db_import_indexes(const db::Catalog& catalog,
                                                const std::vector<std::string>& file_paths,
                                                const WallClock& clock) {
  if (file_paths.empty()) throw Error("At least one file must be selected");
  // Refused before the write lock is taken: a FIFO or a device would hold it.
  for (const std::string& path : file_paths) check_import_file(path);
  auto conn = db::open_catalog_connection(catalog);
  // IMMEDIATE: take the write lock now rather than fail to upgrade a read
  // lock half-way through when another connection writes.
  sqlite::Transaction tx(conn, "BEGIN IMMEDIATE");
  // Into an empty catalog the indexes are built once after the rows, from
  // sorted keys: the same entries at a fraction of the cost.
  const bool rebuild_indexes = catalog_is_empty(conn) && db::drop_row_indexes(conn);
  ImportIndexesResult result;
  // Outlives the packages, so a volume that occurs in several of them has its sums written once.
  std::map<std::int64_t, ImportedTotals> totals;
  for (const std::string& path : file_paths) {
    // Each package is read and checked before its own rows are written, but only after the
    // packages ahead of it have been stored. A bad last file therefore undoes work already done.
    const IndexPackage package = load_index_package(path);
    check_package_contents(package, path);
    ++result.files_processed;
    FileContext ctx{conn, result, {}, {}, totals, clock};
    // The tag list goes first because it alone carries colours; tag links and smart folders pass
    // none.
    for (const auto& tag : package.tags) {
      organize::db_resolve_import_tag(conn, ctx.tag_cache, tag.name, tag.color, result, clock);
    }
    for (const auto& bundle : package.volumes) import_bundle(ctx, bundle);
    for (const auto& folder : package.smart_folders) import_smart_folder(ctx, folder);
  }
  // Still inside the transaction: other connections never see the catalog without its indexes, and
  // a failure brings the dropped ones back.
  if (rebuild_indexes) db::build_row_indexes(conn);
  const std::string now = util::now_rfc3339(clock);
  for (const auto& [volume_id, volume_totals] : totals) volume_totals.write(conn, volume_id, now);
  tx.commit();
  return result;
}

organize::ImportIndexesResult db_import_indexes(const db::Catalog& catalog,
                                                const ImportIndexesRequest& request,
                                                const WallClock& clock) {
  return db_import_indexes(catalog, request.file_paths, clock);
}

}  // namespace velmor::packages
