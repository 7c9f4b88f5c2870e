// The end of a scan, in the transaction of its last file batch: missing
// marks, the volume's counts and totals, the recursive folder totals (through
// a temporary table), the per-extension statistics and the day summary, then
// COMMIT. Runs on
// the scan's thread and connection.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "util/clock.h"
#include "util/sqlite.h"

namespace velmor::scanner {

// Size and file count, both signed 64-bit as stored.
using SizeAndCount = std::pair<std::int64_t, std::int64_t>;

// What the walk adds up for the completion.
class ScanTotals {
 public:
  // A file of folder_path with its stored size and extension key.
  void add_file(const std::string& folder_path, const std::string& extension_key, std::int64_t size,
                bool track_folders);
  const std::unordered_map<std::string, SizeAndCount>& extensions() const { return extensions_; }
  // Totals of every folder that holds a file at any depth below it, the root included.
  std::unordered_map<std::string, SizeAndCount> folder_totals() const;

 private:
  std::unordered_map<std::string, SizeAndCount> extensions_;
  std::unordered_map<std::string, SizeAndCount> direct_;  // files directly in a folder
  std::string last_folder_;
  SizeAndCount* last_direct_ = nullptr;  // entries of an unordered_map stay put
};

// Runs the completion and returns finished_at. skip_unchanged leaves rows
// whose totals already hold the new values untouched. With seen_file_ids
// (sorted: every file row the scan wrote), the missing files are found from
// the volume's index instead of a pass over all its rows. The day summary is
// rewritten unless files_changed is false and no file was marked missing.
std::string complete_scan(sqlite::Connection& conn, std::int64_t volume_id, std::int64_t scan_id,
                          const std::string& scan_time, bool mark_missing, const ScanTotals& totals,
                          bool skip_unchanged = true,
                          const std::vector<std::int64_t>* seen_file_ids = nullptr,
                          const WallClock& clock = SystemClock::instance(),
                          bool files_changed = true);

std::int64_t sum_present_file_sizes(sqlite::Connection& conn, std::int64_t volume_id);

}  // namespace velmor::scanner
