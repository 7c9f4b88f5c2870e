/*
 * Builds a histogram of files per day, month or year, with totals, the busiest period and the
 * oldest and newest times, and turns it into JSON. The buckets come from per-day rows in
 * volume_day_stats, while the two edge times come from the files table; both are read inside one
 * transaction. The totals and the peak are then derived from the buckets, and the to_json
 * overloads write the finished result.
 */
#include "search/timeline.h"

#include <fmt/format.h>

#include "search/criteria.h"
#include "util/json.h"

namespace velmor::search {

namespace {

// The Unix seconds of 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z, the range
// of SQLite's date functions.
constexpr std::int64_t kFirstSecond = -62167219200;
constexpr std::int64_t kLastSecond = 253402300799;

}  // namespace

TimelineStats db_get_timeline_stats(const db::Catalog& catalog,
                                    const TimelineStatsRequest& request) {
  auto conn = db::open_catalog_connection(catalog);
  TimelineStats stats;
  // Any value other than "created", including none, falls back to "modified". The result carries
  // the mode actually used, and granularity below falls back to "month" in the same way.
  stats.mode = request.mode && *request.mode == "created" ? "created" : "modified";
  const std::string column = stats.mode == "created" ? "f.created_at_fs" : "f.modified_at";
  const char* format = "%Y-%m";
  stats.granularity = "month";
  if (request.granularity && *request.granularity == "day") {
    stats.granularity = "day";
    format = "%Y-%m-%d";
  } else if (request.granularity && *request.granularity == "year") {
    stats.granularity = "year";
    format = "%Y";
  }

  const bool missing = request.include_missing.value_or(false);
  std::optional<std::int64_t> volume_id;
  if (const auto filter = normalize_volume_filter(request.volume_uuid)) {
    volume_id =
        conn.query_optional<std::int64_t>("SELECT id FROM volumes WHERE uuid = ?1", *filter);
    // An unknown volume gives a result with no buckets, peak or dates, but with mode and
    // granularity already filled in.
    if (!volume_id) return stats;
  }
  // One read transaction: the summary and the time indexes give one snapshot.
  sqlite::Transaction snapshot(conn);

  // Days come from the per-day summary, then days are grouped by their period:
  // the same buckets as formatting every file's time.
  const char* count = missing ? "all_count" : "present_count";
  const char* size = missing ? "all_size" : "present_size";
  // day counts days since 1970-01-01, so day 31 becomes 2678400 seconds and falls in period
  // 1970-02. The "> 0" test drops days without counted files, which could otherwise yield buckets
  // of zero. Periods are zero-padded, so text order is time order.
  auto buckets = conn.prepare(fmt::format(
      "SELECT strftime('{0}', day * 86400, 'unixepoch') AS period, SUM({1}) AS file_count, "
      "SUM({2}) AS total_size FROM volume_day_stats WHERE time_kind = ?1 AND {1} > 0{3} "
      "GROUP BY period ORDER BY period ASC",
      format, count, size, volume_id ? " AND volume_id = ?2" : ""));
  buckets.bind(1, std::int64_t{stats.mode == "created" ? 1 : 0});
  // ?2 is in the SQL only when a volume was given, so the bind needs the same condition.
  if (volume_id) buckets.bind(2, *volume_id);
  while (buckets.step()) {
    stats.buckets.push_back({buckets.get_text(0), buckets.get_int64(1), buckets.get_int64(2)});
    stats.total_files += stats.buckets.back().file_count;
    stats.total_size += stats.buckets.back().total_size;
  }

  // The oldest and newest times, each from the time indexes on its own (one
  // statement with both would read every entry).
  std::string where =
      fmt::format("{0} IS NOT NULL AND {0} BETWEEN {1} AND {2}", column, kFirstSecond, kLastSecond);
  if (!missing) where += " AND f.is_present = 1";
  if (volume_id) where += " AND f.volume_id = ?1";
  // Without the range limits in the filter, a time SQLite cannot format could sort first and turn
  // the edge into NULL. No matching file gives nullopt.
  auto edge = [&](const char* direction) -> std::optional<std::string> {
    auto stmt = conn.prepare(fmt::format(
        "SELECT strftime('%Y-%m-%dT%H:%M:%SZ', datetime({0}, 'unixepoch')) FROM files f WHERE {1} "
        "ORDER BY {0} {2} LIMIT 1",
        column, where, direction));
    if (volume_id) stmt.bind(1, *volume_id);
    if (!stmt.step()) return std::nullopt;
    return stmt.get_opt_text(0);
  };
  stats.oldest_date = edge("ASC");
  stats.newest_date = edge("DESC");

  // On a tie the later period wins.
  for (const auto& bucket : stats.buckets) {
    // Buckets arrive in ascending order, so with counts 5, 9, 9 the third wins through >=.
    if (!stats.peak_period || bucket.file_count >= stats.peak_file_count) {
      stats.peak_period = bucket.period;
      stats.peak_file_count = bucket.file_count;
    }
  }
  return stats;
}

nlohmann::ordered_json to_json(const TimelineBucket& bucket) {
  nlohmann::ordered_json j;
  j["period"] = bucket.period;
  j["fileCount"] = bucket.file_count;
  j["totalSize"] = bucket.total_size;
  return j;
}

nlohmann::ordered_json to_json(const TimelineStats& stats) {
  nlohmann::ordered_json j;
  j["mode"] = stats.mode;
  j["granularity"] = stats.granularity;
  j["totalFiles"] = stats.total_files;
  j["totalSize"] = stats.total_size;
  j["peakPeriod"] = util::json_or_null(stats.peak_period);
  j["peakFileCount"] = stats.peak_file_count;
  j["oldestDate"] = util::json_or_null(stats.oldest_date);
  j["newestDate"] = util::json_or_null(stats.newest_date);
  // Set before the loop so that a result without buckets still has the key, as [].
  j["buckets"] = nlohmann::ordered_json::array();
  for (const auto& bucket : stats.buckets) j["buckets"].push_back(to_json(bucket));
  return j;
}

}  // namespace velmor::search
