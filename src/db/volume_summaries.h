// The per-volume summaries that statistics read instead of the file rows: the
// per-day counts and sizes of file times (volume_day_stats) and the upkeep of
// every summary when catalog rows are removed. Runs on the caller's
// connection, inside the caller's transaction; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/sqlite.h"

namespace velmor::db {

// The UTC day of a Unix time in seconds (floor division).
std::int64_t utc_day_of(std::int64_t seconds);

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
