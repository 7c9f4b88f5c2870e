#include "scanner/scan_writer.h"

namespace velmor::scanner {

namespace {

constexpr const char* kFileInsertHead =
    "INSERT INTO files (volume_id, relative_path, folder_id, name, extension, normalized_name, size_bytes, "
    "modified_at, created_at_fs, created_at, updated_at, last_seen_scan_id, is_present) VALUES ";
constexpr const char* kFileConflict =
    " ON CONFLICT(volume_id, relative_path) DO UPDATE SET folder_id=excluded.folder_id, name=excluded.name, "
    "extension=excluded.extension, normalized_name=excluded.normalized_name, size_bytes=excluded.size_bytes, "
    "modified_at=excluded.modified_at, created_at_fs=excluded.created_at_fs, updated_at=excluded.updated_at, "
    "last_seen_scan_id=excluded.last_seen_scan_id, is_present=1";
// Rows equal in every stored value are left for the touch statement.
constexpr const char* kFileChanged =
    " WHERE files.folder_id IS NOT excluded.folder_id OR files.name IS NOT excluded.name"
    " OR files.extension IS NOT excluded.extension OR files.normalized_name IS NOT excluded.normalized_name"
    " OR files.size_bytes IS NOT excluded.size_bytes OR files.modified_at IS NOT excluded.modified_at"
    " OR files.created_at_fs IS NOT excluded.created_at_fs OR files.is_present IS NOT 1";

constexpr const char* kFolderUpsert =
    "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, created_at, updated_at, "
    "last_seen_scan_id, is_present) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, 1) "
    "ON CONFLICT(volume_id, relative_path) DO UPDATE SET parent_relative_path=excluded.parent_relative_path, "
    "name=excluded.name, depth=excluded.depth, updated_at=excluded.updated_at, "
    "last_seen_scan_id=excluded.last_seen_scan_id, is_present=1";
constexpr const char* kFolderChanged =
    " WHERE folders.parent_relative_path IS NOT excluded.parent_relative_path"
    " OR folders.name IS NOT excluded.name OR folders.depth IS NOT excluded.depth"
    " OR folders.is_present IS NOT 1";
constexpr const char* kFolderTouch =
    "UPDATE folders SET updated_at = ?1, last_seen_scan_id = ?2 WHERE volume_id = ?3 AND relative_path = ?4";
constexpr const char* kFolderIdAfterWrite = "SELECT id FROM folders WHERE volume_id = ?1 AND relative_path = ?2";
constexpr const char* kFolderIdLookup = "SELECT id FROM folders WHERE volume_id = ?1 AND relative_path = ?2 LIMIT 1";
constexpr const char* kRootFolderLookup =
    "SELECT id FROM folders WHERE volume_id = ?1 AND relative_path = '.' LIMIT 1";

constexpr const char* kFolderRead =
    "SELECT id, parent_relative_path, name, depth, is_present FROM folders WHERE volume_id = ?1 AND relative_path = ?2";
constexpr const char* kFileFtsInsert = "INSERT INTO files_name_fts(rowid, normalized_name, modified_at) VALUES (?1, ?2, ?3)";
constexpr const char* kFileFtsDelete =
    "INSERT INTO files_name_fts(files_name_fts, rowid, normalized_name, modified_at) VALUES ('delete', ?1, ?2, ?3)";
constexpr const char* kFolderFtsInsert = "INSERT INTO folders_name_fts(rowid, name) VALUES (?1, ?2)";
constexpr const char* kFolderFtsDelete =
    "INSERT INTO folders_name_fts(folders_name_fts, rowid, name) VALUES ('delete', ?1, ?2)";

// The text a trigger hands the full-text index for an integer column.
std::optional<std::string> int_text(const std::optional<std::int64_t>& v) {
  if (!v) return std::nullopt;
  return std::to_string(*v);
}

std::string batch_sql(std::size_t rows, bool skip_unchanged) {
  std::string sql = kFileInsertHead;
  for (std::size_t i = 0; i < rows; ++i) {
    if (i > 0) sql += ", ";
    sql += "(?,?,?,?,?,?,?,?,?,?,?,?,?)";
  }
  sql += kFileConflict;
  // Changed rows only; their ids come back for the name index.
  if (skip_unchanged) sql += std::string(kFileChanged) + " RETURNING id, relative_path";
  return sql;
}

std::string lookup_sql(std::size_t rows) {
  std::string sql =
      "SELECT relative_path, id, normalized_name, modified_at FROM files WHERE volume_id = ?1 AND relative_path IN (";
  for (std::size_t i = 0; i < rows; ++i) {
    if (i > 0) sql += ", ";
    sql += "?" + std::to_string(i + 2);
  }
  return sql + ")";
}

std::string touch_sql(std::size_t rows) {
  std::string sql =
      "UPDATE files SET updated_at = ?1, last_seen_scan_id = ?2 WHERE volume_id = ?3 "
      "AND last_seen_scan_id IS NOT ?2 AND relative_path IN (";
  for (std::size_t i = 0; i < rows; ++i) {
    if (i > 0) sql += ", ";
      sql += "?" + std::to_string(i + 4);
  }
  return sql + ")";
}

std::optional<std::int64_t> query_id(sqlite::Statement& stmt) {
  std::optional<std::int64_t> id;
  if (stmt.step()) id = stmt.get_int64(0);
  stmt.reset();
  return id;
}

}  // namespace

ScanWriter::ScanWriter(sqlite::Connection& conn, std::int64_t volume_id, std::int64_t scan_id,
                       std::string scan_time, bool skip_unchanged)
    : conn_(conn),
      volume_id_(volume_id),
      scan_id_(scan_id),
      scan_time_(std::move(scan_time)),
      skip_unchanged_(skip_unchanged) {
  pending_.reserve(kFileBatchRows);
}

ScanWriter::~ScanWriter() {
  if (skip_unchanged_ && conn_.raw() != nullptr) {
    sqlite3_db_config(conn_.raw(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
  }
}

void ScanWriter::begin() {
  if (skip_unchanged_) {
    sqlite3_db_config(conn_.raw(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    folder_upsert_ = conn_.prepare(std::string(kFolderUpsert) + kFolderChanged);
    folder_touch_ = conn_.prepare(kFolderTouch);
    folder_read_ = conn_.prepare(kFolderRead);
  } else {
    folder_upsert_ = conn_.prepare(kFolderUpsert);
    folder_id_ = conn_.prepare(kFolderIdAfterWrite);
  }
  begin_transaction();
}

void ScanWriter::begin_transaction() {
  // The rows read before a batch must not change before it is written, so
  // the direct path takes the write lock at once.
  conn_.exec(skip_unchanged_ ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
}

void ScanWriter::commit_cycle() {
  write_fts();
  conn_.exec("COMMIT");
  begin_transaction();
}

void ScanWriter::write_folder(const std::string& relative_path, const std::optional<std::string>& parent_path,
                              const std::string& name, int depth) {
  if (skip_unchanged_) return write_folder_direct(relative_path, parent_path, name, depth);
  folder_upsert_.reset();
  folder_upsert_.bind_all(volume_id_, relative_path, parent_path, name, depth, scan_time_, scan_id_);
  folder_upsert_.execute();
  folder_upsert_.reset();
  folder_id_.bind_all(volume_id_, relative_path);
  auto id = query_id(folder_id_);
  if (!id) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  folder_ids_[relative_path] = *id;
}

void ScanWriter::write_folder_direct(const std::string& relative_path,
                                     const std::optional<std::string>& parent_path, const std::string& name,
                                     int depth) {
  folder_read_.bind_all(volume_id_, relative_path);
  bool found = folder_read_.step();
  std::int64_t id = 0;
  bool unchanged = false;
  std::optional<std::string> old_name;
  if (found) {
    id = folder_read_.get_int64(0);
    old_name = folder_read_.get_opt_text(2);
    unchanged = folder_read_.get_opt_text(1) == parent_path && old_name == name &&
                !folder_read_.is_null(3) && folder_read_.get_int64(3) == depth && !folder_read_.is_null(4) &&
                folder_read_.get_int64(4) == 1;
  }
  folder_read_.reset();
  // The upsert runs even for an unchanged row (its WHERE leaves the row
  // alone): every attempted insert uses up one AUTOINCREMENT value, and the
  // ids of later new folders must be the same as with a full rewrite.
  folder_upsert_.bind_all(volume_id_, relative_path, parent_path, name, depth, scan_time_, scan_id_);
  std::int64_t changed = folder_upsert_.execute();
  folder_upsert_.reset();
  if (unchanged || (found && changed == 0)) {
    folder_touch_.bind_all(scan_time_, scan_id_, volume_id_, relative_path);
    folder_touch_.execute();
    folder_touch_.reset();
  } else {
    if (!found) {
      id = conn_.last_insert_rowid();
      folder_fts_.push_back({false, false, id, name, std::nullopt});
    } else if (old_name != name) {
      folder_fts_.push_back({true, true, id, old_name, std::nullopt});
      folder_fts_.push_back({false, true, id, name, std::nullopt});
    }
  }
  folder_ids_[relative_path] = id;
}

std::int64_t ScanWriter::folder_id_for(const std::string& folder_path) {
  if (auto it = folder_ids_.find(folder_path); it != folder_ids_.end()) return it->second;
  auto lookup = conn_.prepare(kFolderIdLookup);
  lookup.bind_all(volume_id_, folder_path);
  auto id = query_id(lookup);
  if (!id) {
    auto root = conn_.prepare(kRootFolderLookup);
    root.bind_all(volume_id_);
    id = query_id(root);
  }
  if (!id) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  folder_ids_[folder_path] = *id;
  return *id;
}

void ScanWriter::queue_file(PendingFileRow row) {
  pending_.push_back(std::move(row));
  if (pending_.size() < kFileBatchRows) return;
  write_batch();
  if (++batches_since_commit_ == kBatchesPerCommit) {
    commit_cycle();
    batches_since_commit_ = 0;
  }
}

void ScanWriter::flush() {
  write_batch();
  write_fts();
}

void ScanWriter::commit() { conn_.exec("COMMIT"); }

void ScanWriter::rollback_if_open() {
  file_fts_.clear();
  folder_fts_.clear();
  if (conn_.raw() != nullptr && !sqlite3_get_autocommit(conn_.raw())) {
    sqlite3_exec(conn_.raw(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

sqlite::Statement& ScanWriter::batch_statement(std::size_t rows) {
  if (rows == kFileBatchRows) {
    if (!full_batch_.raw()) full_batch_ = conn_.prepare(batch_sql(rows, skip_unchanged_));
    return full_batch_;
  }
  odd_batch_ = conn_.prepare(batch_sql(rows, skip_unchanged_));
  return odd_batch_;
}

sqlite::Statement& ScanWriter::lookup_statement(std::size_t rows) {
  if (rows == kFileBatchRows) {
    if (!full_lookup_.raw()) full_lookup_ = conn_.prepare(lookup_sql(rows));
    return full_lookup_;
  }
  odd_lookup_ = conn_.prepare(lookup_sql(rows));
  return odd_lookup_;
}

sqlite::Statement& ScanWriter::touch_statement(std::size_t rows) {
  if (rows == kFileBatchRows) {
    if (!full_touch_.raw()) full_touch_ = conn_.prepare(touch_sql(rows));
    return full_touch_;
  }
  odd_touch_ = conn_.prepare(touch_sql(rows));
  return odd_touch_;
}

void ScanWriter::write_batch() {
  if (pending_.empty()) return;
  if (skip_unchanged_) return write_batch_direct();
  const std::size_t rows = pending_.size();
  auto& stmt = batch_statement(rows);
  stmt.reset();
  int i = 0;
  for (const auto& r : pending_) {
    stmt.bind(++i, volume_id_);
    stmt.bind(++i, r.relative_path);
    stmt.bind(++i, r.folder_id);
    stmt.bind(++i, r.name);
    stmt.bind(++i, r.extension);
    stmt.bind(++i, r.normalized_name);
    stmt.bind(++i, r.size_bytes);
    stmt.bind(++i, r.modified_at);
    stmt.bind(++i, r.created_at_fs);
    stmt.bind(++i, scan_time_);
    stmt.bind(++i, scan_time_);
    stmt.bind(++i, scan_id_);
    stmt.bind(++i, std::int64_t{1});
  }
  stmt.execute();
  stmt.reset();
  pending_.clear();
}

void ScanWriter::write_batch_direct() {
  const std::size_t rows = pending_.size();
  struct Old {
    std::int64_t id;
    std::optional<std::string> normalized_name, modified_at;
  };
  std::unordered_map<std::string, Old> old;
  {
    auto& lookup = lookup_statement(rows);
    lookup.reset();
    lookup.bind(1, volume_id_);
    int k = 1;
    for (const auto& r : pending_) lookup.bind(++k, r.relative_path);
    while (lookup.step()) {
      old.emplace(lookup.get_text(0), Old{lookup.get_int64(1), lookup.get_opt_text(2), lookup.get_opt_text(3)});
    }
    lookup.reset();
  }

  std::unordered_map<std::string, std::int64_t> written;
  {
    auto& stmt = batch_statement(rows);
    stmt.reset();
    int i = 0;
    for (const auto& r : pending_) {
      stmt.bind(++i, volume_id_);
      stmt.bind(++i, r.relative_path);
      stmt.bind(++i, r.folder_id);
      stmt.bind(++i, r.name);
      stmt.bind(++i, r.extension);
      stmt.bind(++i, r.normalized_name);
      stmt.bind(++i, r.size_bytes);
      stmt.bind(++i, r.modified_at);
      stmt.bind(++i, r.created_at_fs);
      stmt.bind(++i, scan_time_);
      stmt.bind(++i, scan_time_);
      stmt.bind(++i, scan_id_);
      stmt.bind(++i, std::int64_t{1});
    }
    while (stmt.step()) written.emplace(stmt.get_text(1), stmt.get_int64(0));
    stmt.reset();
  }

  if (!old.empty()) {
    // Rows the upsert left alone still need this scan's id and time.
    auto& touch = touch_statement(kFileBatchRows);
    touch.reset();
    touch.bind_all(scan_time_, scan_id_, volume_id_);
    int k = 3;
    for (const auto& r : pending_) {
      if (old.count(r.relative_path)) touch.bind(++k, r.relative_path);
    }
    touch.execute();
    touch.reset();
  }

  for (const auto& r : pending_) {
    auto modified = int_text(r.modified_at);
    auto it = old.find(r.relative_path);
    if (it == old.end()) {
      auto w = written.find(r.relative_path);
      if (w == written.end()) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
      file_fts_.push_back({false, false, w->second, r.normalized_name, modified});
    } else if (it->second.normalized_name != r.normalized_name || it->second.modified_at != modified) {
      file_fts_.push_back({true, true, it->second.id, it->second.normalized_name, it->second.modified_at});
      file_fts_.push_back({false, true, it->second.id, r.normalized_name, modified});
    }
  }
  pending_.clear();
}

void ScanWriter::write_fts() {
  if (file_fts_.empty() && folder_fts_.empty()) return;
  // Only what a trigger present now would have written.
  std::unordered_map<std::string, bool> triggers;
  {
    auto stmt = conn_.prepare(
        "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name IN ('files_name_fts_ai', "
        "'files_name_fts_au', 'folders_name_fts_ai', 'folders_name_fts_au')");
    while (stmt.step()) triggers[stmt.get_text(0)] = true;
  }
  auto apply = [&](std::vector<FtsOp>& ops, const char* insert_sql, const char* delete_sql, const char* ai,
                   const char* au, bool two_columns) {
    if (ops.empty()) return;
    bool on_insert = triggers.count(ai) > 0, on_update = triggers.count(au) > 0;
    if (on_insert || on_update) {
      // One statement per entry: a single-row insert does not flush the
      // index's pending terms, so the whole cycle becomes one segment.
      auto insert = conn_.prepare(insert_sql);
      auto remove = conn_.prepare(delete_sql);
      for (const auto& op : ops) {
        if (!(op.from_update ? on_update : on_insert)) continue;
        auto& stmt = op.remove ? remove : insert;
        stmt.bind(1, op.rowid);
        stmt.bind(2, op.first);
        if (two_columns) stmt.bind(3, op.second);
        stmt.execute();
        stmt.reset();
      }
    }
    ops.clear();
  };
  apply(file_fts_, kFileFtsInsert, kFileFtsDelete, "files_name_fts_ai", "files_name_fts_au", true);
  apply(folder_fts_, kFolderFtsInsert, kFolderFtsDelete, "folders_name_fts_ai", "folders_name_fts_au", false);
}

}  // namespace velmor::scanner
