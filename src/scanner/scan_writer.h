// The catalog writes of one scan: folders one at a time, files 75 per
// multi-row upsert, a commit after every third file statement, and the map
// of folder ids. Rows that a re-scan finds unchanged only get their scan id
// and update time, which leaves rows, indexes and name indexes exactly as a
// full rewrite would. Belongs to the scan's thread and connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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
inline constexpr int kBatchesPerCommit = 3;

class ScanWriter {
 public:
  // skip_unchanged false writes every row with the plain upserts (kept to
  // check that both ways leave the same catalog).
  ScanWriter(sqlite::Connection& conn, std::int64_t volume_id, std::int64_t scan_id, std::string scan_time,
             bool skip_unchanged = true);
  ScanWriter(const ScanWriter&) = delete;
  ScanWriter& operator=(const ScanWriter&) = delete;

  // BEGIN DEFERRED; the first transaction of the scan.
  void begin();
  void write_folder(const std::string& relative_path, const std::optional<std::string>& parent_path,
                    const std::string& name, int depth);
  // The id of the folder row at folder_path: from this walk, else looked up,
  // else the root folder's; throws "Query returned no rows" when none exists.
  std::int64_t folder_id_for(const std::string& folder_path);
  // Queues one file; writes a batch at 75 rows and commits every third batch.
  void queue_file(PendingFileRow row);
  // Writes what is still pending (the last batch).
  void flush();
  // COMMIT of the last transaction.
  void commit();
  // ROLLBACK when a transaction is open; its own error is ignored.
  void rollback_if_open();

  const std::string& scan_time() const { return scan_time_; }

 private:
  void write_batch();
  sqlite::Statement& batch_statement(std::size_t rows);
  sqlite::Statement& touch_statement(std::size_t rows);

  sqlite::Connection& conn_;
  std::int64_t volume_id_;
  std::int64_t scan_id_;
  std::string scan_time_;
  bool skip_unchanged_;
  std::vector<PendingFileRow> pending_;
  int batches_since_commit_ = 0;
  std::unordered_map<std::string, std::int64_t> folder_ids_;
  // Statements for full batches are kept; others are prepared per use.
  sqlite::Statement full_batch_, full_touch_, odd_batch_, odd_touch_;
  sqlite::Statement folder_upsert_, folder_touch_, folder_id_;
};

}  // namespace velmor::scanner
