/*
 * Writes a scan's folders and files into the SQLite catalog through a chain of immediate
 * transactions. begin must run first: it opens the transaction, sizes the first cycle and prepares
 * statements the later writes use. Folders go straight to their table and leave their ids in a map
 * that folder_id_for reads, while files wait in pending_ until a batch is full or flush is called.
 * With skip_unchanged_ set, existing rows are touched and compared first, and name-index changes
 * are queued until the cycle commits. Each cycle's page count sets the row limit of the next.
 * flush leaves the last transaction open.
 */
#include "scanner/scan_writer.h"

#include <algorithm>

#include "db/catalog.h"
#include "db/schema.h"

namespace velmor::scanner {

namespace {

// The 13 columns stand in the order bind_batch binds them and match the 13 placeholders per row in
// values_sql; a new column has to be added in all three places.
constexpr const char* kFileInsertHead =
    "INSERT INTO files (volume_id, relative_path, folder_id, name, extension, normalized_name, "
    "size_bytes, "
    "modified_at, created_at_fs, created_at, updated_at, last_seen_scan_id, is_present) VALUES ";
// created_at is left out of the update list, so a row that already exists keeps the time it was
// first inserted.
constexpr const char* kFileConflict =
    " ON CONFLICT(volume_id, relative_path) DO UPDATE SET folder_id=excluded.folder_id, "
    "name=excluded.name, "
    "extension=excluded.extension, normalized_name=excluded.normalized_name, "
    "size_bytes=excluded.size_bytes, "
    "modified_at=excluded.modified_at, created_at_fs=excluded.created_at_fs, "
    "updated_at=excluded.updated_at, "
    "last_seen_scan_id=excluded.last_seen_scan_id, is_present=1";
// Rows equal in every stored value are left alone (the touch gave them the scan).
constexpr const char* kFileChanged =
    " WHERE files.folder_id IS NOT excluded.folder_id OR files.name IS NOT excluded.name"
    " OR files.extension IS NOT excluded.extension OR files.normalized_name IS NOT "
    "excluded.normalized_name"
    " OR files.size_bytes IS NOT excluded.size_bytes OR files.modified_at IS NOT "
    "excluded.modified_at"
    " OR files.created_at_fs IS NOT excluded.created_at_fs OR files.is_present IS NOT 1"
    " RETURNING id, relative_path";
// An upsert tries an insert for every row, and each try takes the next
// AUTOINCREMENT value whether or not the row is then updated instead.
constexpr const char* kFileSequenceSkip =
    "UPDATE sqlite_sequence SET seq = MAX(seq, (SELECT IFNULL(MAX(id), 0) FROM files)) + ?1 WHERE "
    "name = 'files'";
// Changes no row when sqlite_sequence has no entry for folders yet; apply_folder_sequence then
// uses the statement below to create one.
constexpr const char* kFolderSequenceSkip =
    "UPDATE sqlite_sequence SET seq = MAX(seq, (SELECT IFNULL(MAX(id), 0) FROM folders)) + ?1 "
    "WHERE name = 'folders'";
constexpr const char* kFolderSequenceStart =
    "INSERT INTO sqlite_sequence(name, seq) SELECT 'folders', IFNULL(MAX(id), 0) + ?1 FROM folders";

// The scan time ?6 fills both created_at and updated_at of a new row; on a conflict only
// updated_at takes it.
constexpr const char* kFolderUpsert =
    "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, created_at, "
    "updated_at, "
    "last_seen_scan_id, is_present) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, 1) "
    "ON CONFLICT(volume_id, relative_path) DO UPDATE SET "
    "parent_relative_path=excluded.parent_relative_path, "
    "name=excluded.name, depth=excluded.depth, updated_at=excluded.updated_at, "
    "last_seen_scan_id=excluded.last_seen_scan_id, is_present=1";
// IS NOT treats two NULLs as equal, so a folder without a parent does not count as changed on each
// scan.
constexpr const char* kFolderChanged =
    " WHERE folders.parent_relative_path IS NOT excluded.parent_relative_path"
    " OR folders.name IS NOT excluded.name OR folders.depth IS NOT excluded.depth"
    " OR folders.is_present IS NOT 1";
// Gives an existing row this scan and returns what it held.
constexpr const char* kFolderTouch =
    "UPDATE folders SET updated_at = ?1, last_seen_scan_id = ?2 WHERE volume_id = ?3 AND "
    "relative_path = ?4 "
    "RETURNING id, parent_relative_path, name, depth, is_present";
constexpr const char* kFolderIdAfterWrite =
    "SELECT id FROM folders WHERE volume_id = ?1 AND relative_path = ?2";
constexpr const char* kFolderIdLookup =
    "SELECT id FROM folders WHERE volume_id = ?1 AND relative_path = ?2 LIMIT 1";
constexpr const char* kRootFolderLookup =
    "SELECT id FROM folders WHERE volume_id = ?1 AND relative_path = '.' LIMIT 1";

constexpr const char* kFileFtsInsert =
    "INSERT INTO files_name_fts(rowid, normalized_name, modified_at) VALUES (?1, ?2, ?3)";
// The full-text index's delete command must be given the very values that were indexed, which is
// why the old texts are read before a row is overwritten.
constexpr const char* kFileFtsDelete =
    "INSERT INTO files_name_fts(files_name_fts, rowid, normalized_name, modified_at) VALUES "
    "('delete', ?1, ?2, ?3)";
constexpr const char* kFolderFtsInsert =
    "INSERT INTO folders_name_fts(rowid, name) VALUES (?1, ?2)";
constexpr const char* kFolderFtsDelete =
    "INSERT INTO folders_name_fts(folders_name_fts, rowid, name) VALUES ('delete', ?1, ?2)";

// The text a trigger hands the full-text index for an integer column.
std::optional<std::string> int_text(const std::optional<std::int64_t>& v) {
  if (!v) return std::nullopt;
  return std::to_string(*v);
}

// Column values as the comparison of the upsert's WHERE sees them; a value
// of another storage class never compares equal.
bool same_int(const sqlite::Statement& s, int col, const std::optional<std::int64_t>& v) {
  // The column type is checked before the value because SQLite converts on reading: the text '5'
  // would otherwise pass for the integer 5.
  int type = sqlite3_column_type(s.raw(), col);
  if (type == SQLITE_NULL) return !v;
  return type == SQLITE_INTEGER && v && s.get_int64(col) == *v;
}

// A stored NULL or blob counts as different here, even when v is empty.
bool same_text(const sqlite::Statement& s, int col, const std::string& v) {
  return sqlite3_column_type(s.raw(), col) == SQLITE_TEXT && s.get_text(col) == v;
}

std::string values_sql(std::size_t rows) {
  std::string sql = kFileInsertHead;
  for (std::size_t i = 0; i < rows; ++i) {
    if (i > 0) sql += ", ";
    sql += "(?,?,?,?,?,?,?,?,?,?,?,?,?)";
  }
  return sql;
}

std::string batch_sql(std::size_t rows, bool skip_unchanged) {
  std::string sql = values_sql(rows) + kFileConflict;
  if (skip_unchanged) sql += kFileChanged;
  return sql;
}

// Gives the existing rows of a batch this scan and returns what they held.
std::string touch_sql(std::size_t rows) {
  std::string sql =
      "UPDATE files SET updated_at = ?1, last_seen_scan_id = ?2 WHERE volume_id = ?3 AND "
      "relative_path IN (";
  for (std::size_t i = 0; i < rows; ++i) {
    if (i > 0) sql += ", ";
    // The paths follow the time, scan id and volume id, so they start at ?4; a batch of 75 ends at
    // ?78.
    sql += "?" + std::to_string(i + 4);
  }
  return sql +
         ") RETURNING relative_path, id, folder_id, name, extension, normalized_name, size_bytes, "
         "modified_at, "
         "created_at_fs, is_present";
}

// The pages this connection has written to the log so far (its commits and
// cache spills).
std::int64_t log_pages_written(sqlite::Connection& conn) {
  int current = 0, highest = 0;
  // The final 0 leaves the counter running. Callers therefore work with the difference between two
  // readings, not with the value itself.
  sqlite3_db_status(conn.raw(), SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 0);
  return current;
}

// The reset ends the read at once, so the statement can be bound again and holds nothing open when
// the cycle commits.
std::optional<std::int64_t> query_id(sqlite::Statement& stmt) {
  std::optional<std::int64_t> id;
  if (stmt.step()) id = stmt.get_int64(0);
  stmt.reset();
  return id;
}

}  // namespace

ScanWriter::ScanWriter(sqlite::Connection& conn, std::int64_t volume_id, std::int64_t scan_id,
                       std::string scan_time, bool skip_unchanged, const MonotonicClock& clock,
                       std::int64_t cycle_log_bytes)
    : conn_(conn),
      volume_id_(volume_id),
      scan_id_(scan_id),
      scan_time_(std::move(scan_time)),
      skip_unchanged_(skip_unchanged),
      clock_(clock),
      cycle_log_bytes_(cycle_log_bytes) {
  pending_.reserve(kFileBatchRows);
}

ScanWriter::~ScanWriter() {
  // The trigger setting belongs to the connection, which outlives this writer; left off, later
  // writes on it would no longer reach the name indexes. An open transaction is not ended here.
  if (skip_unchanged_ && conn_.raw() != nullptr) {
    sqlite3_db_config(conn_.raw(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
  }
}

void ScanWriter::begin(bool defer_indexes) {
  conn_.exec("BEGIN IMMEDIATE");
  last_commit_ = clock_.now();
  // Must come before the budget is worked out, which divides by the page size.
  page_size_ = conn_.query_one<std::int64_t>("PRAGMA page_size");
  pages_written_ = log_pages_written(conn_);
  // With 4096-byte pages, the default 24 MiB and a catalog of up to 96 MiB this is 6144 pages. The
  // first limit below is then 1536 rows, or 6144 when the indexes were dropped.
  const std::uint64_t budget = cycle_budget_pages();
  set_checkpoint_point(budget);
  if (defer_indexes && skip_unchanged_) {
    // Nothing another search could need: no file row at all and no folder of
    // another volume.
    bool empty = false;
    {
      auto stmt = conn_.prepare(
          "SELECT NOT EXISTS (SELECT 1 FROM files) AND NOT EXISTS (SELECT 1 FROM folders WHERE "
          "volume_id <> ?1)");
      stmt.bind(1, volume_id_);
      empty = stmt.step() && stmt.get_int64(0) == 1;
    }
    if (empty) indexes_deferred_ = db::drop_row_indexes(conn_);
  }
  // Before any cycle was measured: a few pages per row at most, less than
  // one without the indexes.
  cycle_row_limit_ =
      std::max<std::uint64_t>(indexes_deferred_ ? budget : budget / 4, kFileBatchRows);
  if (skip_unchanged_) {
    // From here on the name-index entries come from the queues that write_fts empties. The setting
    // touches this connection alone, so triggers still fire for others.
    sqlite3_db_config(conn_.raw(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    folder_upsert_ = conn_.prepare(std::string(kFolderUpsert) + kFolderChanged);
    folder_touch_ = conn_.prepare(kFolderTouch);
    skip_batch_ = conn_.prepare(kFileSequenceSkip);
    auto any = conn_.prepare("SELECT EXISTS (SELECT 1 FROM files WHERE volume_id = ?1)");
    any.bind(1, volume_id_);
    // Read inside the write transaction. It is only a starting guess for later cycles, since
    // another connection may add rows between two of them; insert_new_batch clears it on the first
    // collision.
    files_new_ = any.step() && any.get_int64(0) == 0;
  } else {
    folder_upsert_ = conn_.prepare(kFolderUpsert);
    folder_id_ = conn_.prepare(kFolderIdAfterWrite);
  }
}

void ScanWriter::restore_indexes() {
  if (!indexes_deferred_) return;
  // The rows and their queued name-index entries are committed before the builds, so the builds
  // start in a fresh transaction.
  commit_cycle();
  db::create_missing_indexes(conn_, [this] { next_transaction(); });
  // Takes a new baseline, so the pages written by the index builds are not charged to the rows of
  // the next cycle, which would shrink its limit.
  pages_written_ = log_pages_written(conn_);
  indexes_deferred_ = false;
}

void ScanWriter::maybe_commit() {
  const std::uint64_t rows = ScanCounters::saturating_add(cycle_.files, cycle_.folders);
  // Either limit is enough to commit. The check runs after a whole batch or a folder write, so a
  // cycle may pass the row limit by part of a batch.
  if (rows < cycle_row_limit_ && clock_.now() - last_commit_ < kCommitInterval) return;
  commit_cycle();
}

void ScanWriter::size_next_cycle(std::uint64_t rows) {
  const std::int64_t written = log_pages_written(conn_);
  const std::int64_t pages = written - pages_written_;
  pages_written_ = written;
  const std::uint64_t budget = cycle_budget_pages();
  // If 1536 rows wrote 12288 pages against a budget of 6144, the next cycle gets 768 rows. Had
  // they written 1000 pages, the estimate of 9437 would be cut to the doubled 3072. A cycle with
  // no pages or no rows gives no ratio and simply doubles; the result never falls below one batch.
  std::uint64_t next = 2 * cycle_row_limit_;
  if (pages > 0 && rows > 0) {
    // A larger cycle writes no more pages per row than a smaller one (rows
    // share pages), so the estimate errs on the safe side.
    next = std::min(
        next, static_cast<std::uint64_t>(static_cast<double>(rows) * static_cast<double>(budget) /
                                         static_cast<double>(pages)));
  }
  cycle_row_limit_ = std::max<std::uint64_t>(next, kFileBatchRows);
  set_checkpoint_point(budget);
}

void ScanWriter::set_checkpoint_point(std::uint64_t budget_pages) {
  // The log then holds at most this and one cycle: below 64 MiB, or 3/8 of
  // a larger catalog. Rarer checkpoints of the scan's own keep re-scans fast.
  const std::uint64_t pages =
      std::max<std::uint64_t>(budget_pages / 2, kCheckpointBytes / page_size_);
  conn_.exec("PRAGMA wal_autocheckpoint = " + std::to_string(pages));
}

std::uint64_t ScanWriter::cycle_budget_pages() {
  // The page count is read anew for each cycle, so the share grows with the catalog during a first
  // scan.
  const std::int64_t catalog = conn_.query_one<std::int64_t>("PRAGMA page_count") * page_size_;
  return static_cast<std::uint64_t>(std::max(cycle_log_bytes_, catalog / 4) / page_size_);
}

void ScanWriter::commit_cycle() {
  // The sequence and the name-index entries go in before COMMIT, so they become durable together
  // with the rows they belong to, or not at all.
  apply_folder_sequence();
  write_fts();
  conn_.exec("COMMIT");
  if (between_) between_();
  // Has to run before cycle_ is cleared, as it needs the row count, and after COMMIT, when the
  // cycle's pages have reached the log.
  size_next_cycle(ScanCounters::saturating_add(cycle_.files, cycle_.folders));
  committed_.files = ScanCounters::saturating_add(committed_.files, cycle_.files);
  committed_.folders = ScanCounters::saturating_add(committed_.folders, cycle_.folders);
  committed_.bytes = ScanCounters::saturating_add(committed_.bytes, cycle_.bytes);
  cycle_ = {};
  ++commits_;
  // A cycle may read before it writes: begun deferred, it would fail at once
  // ("database is locked") once another connection had committed meanwhile.
  conn_.exec("BEGIN IMMEDIATE");
  // Taken after the lock is held, so neither the pause between transactions nor the wait for the
  // lock uses up the 2 s.
  last_commit_ = clock_.now();
}

// Unlike commit_cycle this leaves counters, queues and the row limit alone; it serves the index
// builds, which write no scan rows.
void ScanWriter::next_transaction() {
  conn_.exec("COMMIT");
  if (between_) between_();
  conn_.exec("BEGIN IMMEDIATE");
}

void ScanWriter::write_folder(const std::string& relative_path,
                              const std::optional<std::string>& parent_path,
                              const std::string& name, int depth) {
  cycle_.add_folder();
  if (skip_unchanged_) return write_folder_direct(relative_path, parent_path, name, depth);
  folder_upsert_.reset();
  folder_upsert_.bind_all(volume_id_, relative_path, parent_path, name, depth, scan_time_,
                          scan_id_);
  folder_upsert_.execute();
  folder_upsert_.reset();
  folder_id_.bind_all(volume_id_, relative_path);
  // The id is looked up because an upsert that ends as an update does not set the last insert
  // rowid.
  auto id = query_id(folder_id_);
  if (!id) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  folder_ids_[relative_path] = *id;
  // folder_id_for may have remembered the root's id for this path before the folder was written;
  // both caches must now give the real one.
  if (relative_path == last_folder_path_) last_folder_id_ = *id;
  maybe_commit();
}

void ScanWriter::write_folder_direct(const std::string& relative_path,
                                     const std::optional<std::string>& parent_path,
                                     const std::string& name, int depth) {
  // The touch comes first: it takes the write lock, so nothing changes the
  // row between what it returns and the upsert.
  folder_touch_.bind_all(scan_time_, scan_id_, volume_id_, relative_path);
  bool found = folder_touch_.step();
  std::int64_t id = 0;
  std::optional<std::string> old_name;
  bool unchanged = false;
  // The old name has to be copied out now, since the reset below ends access to the returned
  // columns.
  if (found) {
    id = folder_touch_.get_int64(0);
    old_name = folder_touch_.get_opt_text(2);
    unchanged = (parent_path ? same_text(folder_touch_, 1, *parent_path)
                             : sqlite3_column_type(folder_touch_.raw(), 1) == SQLITE_NULL) &&
                same_text(folder_touch_, 2, name) &&
                same_int(folder_touch_, 3, std::int64_t{depth}) &&
                same_int(folder_touch_, 4, std::int64_t{1});
    while (folder_touch_.step()) {
    }
  }
  folder_touch_.reset();
  if (unchanged) {
    // The touch has already stored the new time and scan id, so the upsert is left out and only
    // its AUTOINCREMENT value is owed.
    ++folder_sequence_due_;
    folder_ids_[relative_path] = id;
    if (relative_path == last_folder_path_) last_folder_id_ = id;
    return;
  }
  // Settled before the insert so that a new folder gets the id it would have had with every upsert
  // run: with the sequence at 10 and 3 unchanged folders it becomes 13, and the new row takes 14.
  apply_folder_sequence();
  folder_upsert_.bind_all(volume_id_, relative_path, parent_path, name, depth, scan_time_,
                          scan_id_);
  std::int64_t changed = folder_upsert_.execute();
  folder_upsert_.reset();
  if (!found) {
    if (changed != 1) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
    // Valid only because exactly one row was inserted just now.
    id = conn_.last_insert_rowid();
    folder_fts_.push_back({false, false, id, name, std::nullopt});
  } else if (changed > 0 && old_name != name) {
    folder_fts_.push_back({true, true, id, old_name, std::nullopt});
    folder_fts_.push_back({false, true, id, name, std::nullopt});
  }
  folder_ids_[relative_path] = id;
  if (relative_path == last_folder_path_) last_folder_id_ = id;
  maybe_commit();
}

void ScanWriter::apply_folder_sequence() {
  if (folder_sequence_due_ == 0) return;
  auto bump = conn_.prepare(kFolderSequenceSkip);
  bump.bind(1, folder_sequence_due_);
  // No row changed means the table has no sequence entry yet, so one is created that starts from
  // the largest id present.
  if (bump.execute() == 0) {
    auto start = conn_.prepare(kFolderSequenceStart);
    start.bind(1, folder_sequence_due_);
    start.execute();
  }
  folder_sequence_due_ = 0;
}

std::int64_t ScanWriter::folder_id_for(const std::string& folder_path) {
  // Files come in runs of one folder.
  if (!last_folder_path_.empty() && folder_path == last_folder_path_) return last_folder_id_;
  if (auto it = folder_ids_.find(folder_path); it != folder_ids_.end()) {
    last_folder_path_ = folder_path;
    last_folder_id_ = it->second;
    return it->second;
  }
  auto lookup = conn_.prepare(kFolderIdLookup);
  lookup.bind_all(volume_id_, folder_path);
  auto id = query_id(lookup);
  if (!id) {
    auto root = conn_.prepare(kRootFolderLookup);
    root.bind_all(volume_id_);
    id = query_id(root);
  }
  if (!id) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
  // The root's id is stored under the requested path too, so further files of an unknown folder
  // cost no new queries; write_folder replaces it if the folder comes later.
  folder_ids_[folder_path] = *id;
  last_folder_path_ = folder_path;
  last_folder_id_ = *id;
  return *id;
}

void ScanWriter::queue_file(PendingFileRow row) {
  cycle_.add_file(static_cast<std::uint64_t>(row.size_bytes));
  pending_.push_back(std::move(row));
  // A partial batch stays in memory until more files or flush arrive; a commit on its own does not
  // write it.
  if (pending_.size() < kFileBatchRows) return;
  write_batch();
  maybe_commit();
}

void ScanWriter::flush() {
  write_batch();
  // Settles what the final cycle still owes, but does not commit it.
  apply_folder_sequence();
  write_fts();
}

const std::vector<std::int64_t>* ScanWriter::seen_file_ids() {
  if (!skip_unchanged_) return nullptr;
  // A changed row is noted twice, once by the touch and once by the upsert, so [7, 3, 7] becomes
  // [3, 7]. Later writes append to the same vector, so the order holds only until then.
  std::sort(seen_file_ids_.begin(), seen_file_ids_.end());
  seen_file_ids_.erase(std::unique(seen_file_ids_.begin(), seen_file_ids_.end()),
                       seen_file_ids_.end());
  return &seen_file_ids_;
}

void ScanWriter::rollback_if_open() {
  // What is queued describes rows the rollback undoes; kept, it would be written to the indexes in
  // a later transaction.
  folder_sequence_due_ = 0;
  file_fts_.clear();
  folder_fts_.clear();
  // SQLite reports autocommit off exactly while a transaction is open.
  if (conn_.raw() != nullptr && !sqlite3_get_autocommit(conn_.raw())) {
    sqlite3_exec(conn_.raw(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

sqlite::Statement& ScanWriter::batch_statement(std::size_t rows) {
  if (rows == kFileBatchRows) {
    if (!full_batch_.raw()) full_batch_ = conn_.prepare(batch_sql(rows, skip_unchanged_));
    return full_batch_;
  }
  // Replaces the previous odd-sized statement, so a reference returned earlier for one must no
  // longer be in use.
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

void ScanWriter::bind_batch(sqlite::Statement& stmt) {
  stmt.reset();
  // The index runs on across rows: the second row starts at 14, and 75 rows use 975 parameters.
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
    // Bound twice, for created_at and updated_at.
    stmt.bind(++i, scan_time_);
    stmt.bind(++i, scan_time_);
    stmt.bind(++i, scan_id_);
    stmt.bind(++i, std::int64_t{1});
  }
}

void ScanWriter::write_batch() {
  if (pending_.empty()) return;
  // The way below leaves the triggers on, so it queues no name-index entries.
  if (skip_unchanged_) return write_batch_direct();
  auto& stmt = batch_statement(pending_.size());
  stmt.reset();
  bind_batch(stmt);
  stmt.execute();
  stmt.reset();
  pending_.clear();
  files_changed_ = true;
}

void ScanWriter::write_batch_direct() {
  const std::size_t rows = pending_.size();
  struct Old {
    std::int64_t id;
    bool unchanged;
    std::optional<std::string> normalized_name, modified_at;
  };
  // Points into pending_, which must not change while the map is in use. emplace keeps the first
  // of two equal paths, so a smaller map reveals a duplicate.
  std::unordered_map<std::string, const PendingFileRow*> by_path;
  for (const auto& r : pending_) by_path.emplace(r.relative_path, &r);
  if (by_path.size() != rows) {
    // Two names that read the same once made valid text: the second row
    // updates the first within one statement, which the triggers follow.
    sqlite3_db_config(conn_.raw(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
    try {
      // Without the unchanged filter every row is written and returns its id, so no touch is
      // needed to learn which files were seen.
      auto stmt = conn_.prepare(batch_sql(rows, false) + " RETURNING id");
      bind_batch(stmt);
      while (stmt.step()) seen_file_ids_.push_back(stmt.get_int64(0));
    } catch (...) {
      // Left on after a failure, the triggers would write entries that later batches also queue.
      sqlite3_db_config(conn_.raw(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
      throw;
    }
    sqlite3_db_config(conn_.raw(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    pending_.clear();
    files_changed_ = true;
    return;
  }

  // On false the batch is still pending and none of its rows were inserted, so the touch and
  // upsert below take it over.
  if (files_new_ && insert_new_batch()) return;

  // The touch comes first: it takes the write lock, so the rows it returns
  // stay as they are until the upsert.
  std::unordered_map<std::string, Old> old;
  {
    auto& touch = touch_statement(rows);
    touch.reset();
    touch.bind_all(scan_time_, scan_id_, volume_id_);
    int k = 3;
    for (const auto& r : pending_) touch.bind(++k, r.relative_path);
    while (touch.step()) {
      std::string path = touch.get_text(0);
      auto it = by_path.find(path);
      if (it == by_path.end()) continue;
      const PendingFileRow& r = *it->second;
      bool unchanged = same_int(touch, 2, r.folder_id) && same_text(touch, 3, r.name) &&
                       same_text(touch, 4, r.extension) && same_text(touch, 5, r.normalized_name) &&
                       same_int(touch, 6, r.size_bytes) && same_int(touch, 7, r.modified_at) &&
                       same_int(touch, 8, r.created_at_fs) && same_int(touch, 9, std::int64_t{1});
      // Noted even when the row turns out unchanged, because the upsert returns no id for such a
      // row.
      seen_file_ids_.push_back(touch.get_int64(1));
      old.emplace(std::move(path),
                  Old{touch.get_int64(1), unchanged, touch.get_opt_text(5), touch.get_opt_text(7)});
    }
    touch.reset();
  }

  // A path the touch did not return is a new file, so fewer old rows than batch rows already rules
  // out the shortcut.
  bool all_unchanged = old.size() == rows;
  for (const auto& [path, o] : old) all_unchanged = all_unchanged && o.unchanged;
  if (all_unchanged) {
    skip_batch_.bind(1, static_cast<std::int64_t>(rows));
    // Stands in for the 75 values a full upsert would take: a sequence at 1000 moves to 1075. With
    // no sequence entry for files nothing advances, and the upsert below runs after all.
    bool advanced = skip_batch_.execute() == 1;
    skip_batch_.reset();
    if (advanced) {
      pending_.clear();
      return;
    }
  }

  std::unordered_map<std::string, std::int64_t> written;
  {
    auto& stmt = batch_statement(rows);
    stmt.reset();
    bind_batch(stmt);
    // Rows the filter left alone are not returned, so written holds just the inserted and the
    // changed ones.
    while (stmt.step()) {
      written.emplace(stmt.get_text(1), stmt.get_int64(0));
      seen_file_ids_.push_back(stmt.get_int64(0));
    }
    stmt.reset();
  }
  if (!written.empty()) files_changed_ = true;

  // A new file gets one entry to add. An existing one gets a removal and an addition, but only if
  // its normalized name or modification time differs; a change of size alone updates the row and
  // leaves the index as it is.
  for (const auto& r : pending_) {
    auto modified = int_text(r.modified_at);
    auto it = old.find(r.relative_path);
    if (it == old.end()) {
      auto w = written.find(r.relative_path);
      if (w == written.end()) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
      file_fts_.push_back({false, false, w->second, r.normalized_name, modified});
    } else if (written.count(r.relative_path) && (it->second.normalized_name != r.normalized_name ||
                                                  it->second.modified_at != modified)) {
      file_fts_.push_back(
          {true, true, it->second.id, it->second.normalized_name, it->second.modified_at});
      file_fts_.push_back({false, true, it->second.id, r.normalized_name, modified});
    }
  }
  pending_.clear();
}

// With no row of the volume an upsert inserts every row and takes one id for
// each, as a plain insert does. A row that exists after all (written by
// someone else meanwhile) fails the insert as a whole; that batch and the
// rest go the upsert's way.
bool ScanWriter::insert_new_batch() {
  const std::size_t rows = pending_.size();
  sqlite::Statement odd;
  sqlite::Statement* stmt = &odd;
  if (rows == kFileBatchRows) {
    if (!full_insert_.raw())
      full_insert_ = conn_.prepare(values_sql(rows) + " RETURNING id, relative_path");
    stmt = &full_insert_;
  } else {
    odd = conn_.prepare(values_sql(rows) + " RETURNING id, relative_path");
  }
  std::unordered_map<std::string, std::int64_t> written;
  try {
    bind_batch(*stmt);
    while (stmt->step()) written.emplace(stmt->get_text(1), stmt->get_int64(0));
    stmt->reset();
  } catch (const sqlite::SqliteError& e) {
    stmt->reset();
    // A failed statement undoes its own rows but leaves the transaction open, so the upsert can
    // follow in the same cycle. Other errors go to the caller.
    if (e.code() != SQLITE_CONSTRAINT_UNIQUE) throw;
    files_new_ = false;
    return false;
  }
  // RETURNING promises no row order, so ids are matched by path rather than by position.
  for (const auto& r : pending_) {
    auto w = written.find(r.relative_path);
    if (w == written.end()) throw sqlite::SqliteError(kNoRowsMessage, SQLITE_DONE);
    seen_file_ids_.push_back(w->second);
    file_fts_.push_back({false, false, w->second, r.normalized_name, int_text(r.modified_at)});
  }
  pending_.clear();
  files_changed_ = true;
  return true;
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
  auto apply = [&](std::vector<FtsOp>& ops, const char* insert_sql, const char* delete_sql,
                   const char* ai, const char* au, bool two_columns) {
    // Entries are applied in the order they were queued. A row changed twice in one cycle needs
    // this, as its second removal names the text its first addition put in.
    if (ops.empty()) return;
    bool on_insert = triggers.count(ai) > 0, on_update = triggers.count(au) > 0;
    if (on_insert || on_update) {
      // One statement per entry: a single-row insert does not flush the
      // index's pending terms, so the whole cycle becomes one segment.
      auto insert = conn_.prepare(insert_sql);
      auto remove = conn_.prepare(delete_sql);
      for (const auto& op : ops) {
        // Insert and update triggers are checked apart: if only the update trigger exists, entries
        // of new rows are passed over.
        if (!(op.from_update ? on_update : on_insert)) continue;
        auto& stmt = op.remove ? remove : insert;
        stmt.bind(1, op.rowid);
        stmt.bind(2, op.first);
        if (two_columns) stmt.bind(3, op.second);
        stmt.execute();
        stmt.reset();
      }
    }
    // Emptied even when no trigger exists, so entries do not pile up over the cycles.
    ops.clear();
  };
  apply(file_fts_, kFileFtsInsert, kFileFtsDelete, "files_name_fts_ai", "files_name_fts_au", true);
  apply(folder_fts_, kFolderFtsInsert, kFolderFtsDelete, "folders_name_fts_ai",
        "folders_name_fts_au", false);
}

}  // namespace velmor::scanner
