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

std::string batch_sql(std::size_t rows, bool skip_unchanged) {
  std::string sql = kFileInsertHead;
  for (std::size_t i = 0; i < rows; ++i) {
    if (i > 0) sql += ", ";
    sql += "(?,?,?,?,?,?,?,?,?,?,?,?,?)";
  }
  sql += kFileConflict;
  if (skip_unchanged) sql += kFileChanged;
  return sql;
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

void ScanWriter::begin() {
  conn_.exec("BEGIN DEFERRED");
  if (!folder_upsert_.raw()) {
    folder_upsert_ = conn_.prepare(skip_unchanged_ ? std::string(kFolderUpsert) + kFolderChanged : kFolderUpsert);
    folder_id_ = conn_.prepare(kFolderIdAfterWrite);
    if (skip_unchanged_) folder_touch_ = conn_.prepare(kFolderTouch);
  }
}

void ScanWriter::write_folder(const std::string& relative_path, const std::optional<std::string>& parent_path,
                              const std::string& name, int depth) {
  folder_upsert_.reset();
  folder_upsert_.bind_all(volume_id_, relative_path, parent_path, name, depth, scan_time_, scan_id_);
  std::int64_t changed = folder_upsert_.execute();
  folder_upsert_.reset();
  if (skip_unchanged_ && changed == 0) {
    folder_touch_.bind_all(scan_time_, scan_id_, volume_id_, relative_path);
    folder_touch_.execute();
    folder_touch_.reset();
  }
  folder_id_.bind_all(volume_id_, relative_path);
  auto id = query_id(folder_id_);
  if (!id) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  folder_ids_[relative_path] = *id;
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
    conn_.exec("COMMIT");
    conn_.exec("BEGIN DEFERRED");
    batches_since_commit_ = 0;
  }
}

void ScanWriter::flush() { write_batch(); }

void ScanWriter::commit() { conn_.exec("COMMIT"); }

void ScanWriter::rollback_if_open() {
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
  std::int64_t changed = stmt.execute();
  stmt.reset();
  if (skip_unchanged_ && static_cast<std::size_t>(changed) < rows) {
    auto& touch = touch_statement(rows);
    touch.reset();
    touch.bind_all(scan_time_, scan_id_, volume_id_);
    int k = 3;
    for (const auto& r : pending_) touch.bind(++k, r.relative_path);
    touch.execute();
    touch.reset();
  }
  pending_.clear();
}

}  // namespace velmor::scanner
