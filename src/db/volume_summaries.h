// The per-volume summaries that statistics read instead of the file rows: the
// per-day counts and sizes of file times (volume_day_stats) and the upkeep of
// every summary when catalog rows are removed. Runs on the caller's
// connection, inside the caller's transaction; any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "util/sqlite.h"

namespace velmor::db {

// The UTC day of a Unix time in seconds (floor division).
std::int64_t utc_day_of(std::int64_t seconds);

// The day summary of a set of file rows, added up one row at a time (the
// row's modified_at, created_at_fs, size_bytes and is_present).
class DaySummary {
 public:
  void add(std::optional<std::int64_t> modified_at, std::optional<std::int64_t> created_at_fs,
           std::int64_t size, bool present);
  // Replaces the volume's rows of volume_day_stats with this summary.
  void write(sqlite::Connection& conn, std::int64_t volume_id) const;

  struct Totals {
    std::int64_t present_count = 0, present_size = 0, all_count = 0, all_size = 0;
  };
  // (time_kind, day) -> totals.
  const std::map<std::pair<int, std::int64_t>, Totals>& days() const { return days_; }

 private:
  std::map<std::pair<int, std::int64_t>, Totals> days_;
};

// (size, count) by folder path or by extension key.
using SizeAndCountMap = std::unordered_map<std::string, std::pair<std::int64_t, std::int64_t>>;

// Sets the totals of the volume's folders from `totals` (relative path ->
// size, count); a folder not in it holds nothing. only_changed leaves the
// rows already right unwritten.
void write_folder_totals(sqlite::Connection& conn, std::int64_t volume_id,
                         const SizeAndCountMap& totals, bool only_changed);

// Empties the volume's extension statistics.
void clear_extension_stats(sqlite::Connection& conn, std::int64_t volume_id);

// Replaces the volume's extension statistics with `totals` (extension key ->
// size, count), stamped `now`.
void write_extension_stats(sqlite::Connection& conn, std::int64_t volume_id,
                           const SizeAndCountMap& totals, const std::string& now);

// Rewrites the volume's day summary from its file rows.
void rebuild_day_stats(sqlite::Connection& conn, std::int64_t volume_id);

// Creates the day summary when the catalog has none and fills it for every
// volume; a catalog that has one is left alone.
void ensure_day_stats(sqlite::Connection& conn);

// Takes the files selected by `file_filter` (a condition on table `files`
// whose parameters are volume_id as ?1 and then params) out of the volume's
// totals, its folders' totals, its extension statistics and its day summary.
// Call before deleting them; folders_removed present folders leave the
// volume's folder count.
void subtract_files(sqlite::Connection& conn, std::int64_t volume_id,
                    const std::string& file_filter, const std::vector<std::string>& params,
                    std::int64_t folders_removed);

}  // namespace velmor::db
