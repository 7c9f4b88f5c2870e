// The catalog writes of one scan: folders one at a time, files 75 per
// multi-row upsert, the map of folder ids. Belongs to the scan's thread and
// connection.
//
// A cycle commits once 2 s have passed since the last commit, or sooner once
// its rows would write more than its share of the log: a quarter of the
// catalog, at least cycle_log_bytes. The rows a cycle may hold follow from
// the pages the previous cycle wrote per row, growing at most twofold; the
// first cycle allows four pages per row (one without the secondary indexes).
// The scan's own checkpoint comes once the log holds half a cycle's share,
// at least 32 MiB, so the log stays below max(64 MiB, half the catalog).
//
// When the catalog holds no file row and no folder of another volume, the
// secondary indexes of files and folders are dropped at the start and built
// again with CREATE INDEX before the completion, each in a transaction of
// its own: the same entries, built from sorted keys instead of one random
// descent per row and index. A cancel or failure builds them again at once,
// a kill at the next open.
//
// Rows a re-scan finds unchanged only get the scan's id and time. The
// name-index entries are written here, once per commit cycle, with the
// triggers off on this connection: a triggered statement first flushes the
// full-text index's pending terms into a new segment, one per statement.
// Rows, id sequence, indexes and name indexes end as the triggered writes
// leave them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "scanner/scan_records.h"
#include "util/clock.h"
#include "util/sqlite.h"

namespace velmor::scanner {

// One file waiting to be written, in the order its values are bound.
struct PendingFileRow {
  std::string relative_path;
  std::int64_t folder_id = 0;
  std::string name;
  std::string extension;
  std::string normalized_name;
  std::int64_t size_bytes = 0;
  std::optional<std::int64_t> modified_at;
  std::optional<std::int64_t> created_at_fs;
};

inline constexpr std::size_t kFileBatchRows = 75;
inline constexpr std::chrono::seconds kCommitInterval{2};
// The least log a cycle may write, and the least the log holds before the
// scan copies it back itself at a commit (the next cycle then starts it
// over): together below 64 MiB.
inline constexpr std::int64_t kCycleLogBytes = 24 << 20;
inline constexpr std::int64_t kCheckpointBytes = 32 << 20;

class ScanWriter {
 public:
  // skip_unchanged false writes every row with the plain upserts (kept to
  // check that both ways leave the same catalog).
  ScanWriter(sqlite::Connection& conn, std::int64_t volume_id, std::int64_t scan_id,
             std::string scan_time, bool skip_unchanged = true,
             const MonotonicClock& clock = SteadyClock::instance(),
             std::int64_t cycle_log_bytes = kCycleLogBytes);
  ~ScanWriter();
  ScanWriter(const ScanWriter&) = delete;
  ScanWriter& operator=(const ScanWriter&) = delete;

  // Called between two of the scan's transactions, while it holds no lock.
  void set_between_transactions(std::function<void()> fn) { between_ = std::move(fn); }
  // Begins the first transaction of the scan; defer_indexes false keeps the
  // indexes whatever the catalog holds.
  void begin(bool defer_indexes = true);
  // Commits the open cycle and builds the indexes dropped by begin, each in
  // a transaction of its own; a new transaction is open afterwards. Nothing
  // when none were dropped.
  void restore_indexes();
  bool indexes_deferred() const { return indexes_deferred_; }
  // True once any file row was inserted or changed.
  bool files_changed() const { return files_changed_; }
  int commits() const { return commits_; }
  void write_folder(const std::string& relative_path, const std::optional<std::string>& parent_path,
                    const std::string& name, int depth);
  // The id of the folder row at folder_path: from this walk, else looked up,
  // else the root folder's; throws "Query returned no rows" when none exists.
  std::int64_t folder_id_for(const std::string& folder_path);
  // Queues one file; writes a batch at 75 rows and commits every third batch.
  void queue_file(PendingFileRow row);
  // Writes what is still pending (the last batch).
  void flush();
  // ROLLBACK when a transaction is open; its own error is ignored.
  void rollback_if_open();

  const std::string& scan_time() const { return scan_time_; }
  // The files (with their stored sizes) and folders of the cycles committed
  // so far: what a scan that fails now keeps.
  const ScanCounters& committed() const { return committed_; }
  // The ids of every file row this scan wrote or touched, sorted; null when
  // the writer rewrites every row (and does not keep them).
  const std::vector<std::int64_t>* seen_file_ids();

 private:
  // A name-index entry to add, or an old one to remove, as a trigger would.
  struct FtsOp {
    bool remove;
    bool from_update;  // the update trigger's work, else the insert trigger's
    std::int64_t rowid;
    std::optional<std::string> first;   // normalized_name / name
    std::optional<std::string> second;  // modified_at as text (files only)
  };

  void maybe_commit();
  void commit_cycle();
  // COMMIT, the pause between, BEGIN IMMEDIATE.
  void next_transaction();
  // The rows the next cycle may hold, from the pages the one just committed
  // (of `rows` rows) wrote to the log.
  void size_next_cycle(std::uint64_t rows);
  // A cycle's share of the log, in pages.
  std::uint64_t cycle_budget_pages();
  // The log size, in pages, at which a commit copies the log back.
  void set_checkpoint_point(std::uint64_t budget_pages);
  void bind_batch(sqlite::Statement& stmt);
  void write_batch();
  void write_batch_direct();
  bool insert_new_batch();
  void write_folder_direct(const std::string& relative_path,
                           const std::optional<std::string>& parent_path, const std::string& name,
                           int depth);
  void write_fts();
  void apply_folder_sequence();
  sqlite::Statement& batch_statement(std::size_t rows);
  sqlite::Statement& touch_statement(std::size_t rows);

  std::function<void()> between_;
  sqlite::Connection& conn_;
  std::int64_t volume_id_;
  std::int64_t scan_id_;
  std::string scan_time_;
  bool skip_unchanged_;
  const MonotonicClock& clock_;
  std::vector<PendingFileRow> pending_;
  MonotonicClock::time_point last_commit_;
  int commits_ = 0;
  std::int64_t cycle_log_bytes_;
  std::int64_t page_size_ = 4096;
  std::uint64_t cycle_row_limit_ = 0;
  // Pages this connection had written to the log at the last commit.
  std::int64_t pages_written_ = 0;
  bool indexes_deferred_ = false;
  bool files_changed_ = false;
  std::unordered_map<std::string, std::int64_t> folder_ids_;
  // Statements for full batches are kept; others are prepared per use.
  sqlite::Statement full_batch_, full_touch_, odd_batch_, odd_touch_, skip_batch_, full_insert_;
  // The volume had no file row when the scan began: batches are plain
  // inserts, with no touch before them, until one meets an existing row.
  bool files_new_ = false;
  sqlite::Statement folder_upsert_, folder_touch_, folder_id_;
  std::vector<FtsOp> file_fts_, folder_fts_;
  // Unchanged folders whose upsert was left out: each would have taken one
  // AUTOINCREMENT value, taken together before the next folder insert.
  std::int64_t folder_sequence_due_ = 0;
  std::vector<std::int64_t> seen_file_ids_;
  ScanCounters cycle_, committed_;
  std::string last_folder_path_;
  std::int64_t last_folder_id_ = 0;
};

}  // namespace velmor::scanner
