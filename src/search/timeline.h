// The timeline: files grouped by the UTC calendar period (day, month or year)
// of their modification or creation time, with totals and the busiest period.
// Opens its own connection and only reads; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/catalog.h"

namespace velmor::search {

struct TimelineStatsRequest {
  std::optional<std::string> volume_uuid;  // absent, blank or "all": every volume
  std::optional<std::string> mode;         // "created", otherwise modified
  std::optional<std::string> granularity;  // "day", "year", otherwise month
  std::optional<bool> include_missing;
};

struct TimelineBucket {
  std::string period;
  std::int64_t file_count = 0;
  std::int64_t total_size = 0;
};

struct TimelineStats {
  std::string mode;
  std::string granularity;
  std::int64_t total_files = 0;
  std::int64_t total_size = 0;
  std::optional<std::string> peak_period;
  std::int64_t peak_file_count = 0;
  std::optional<std::string> oldest_date;
  std::optional<std::string> newest_date;
  std::vector<TimelineBucket> buckets;  // oldest first
};

// Times outside 0000-01-01 .. 9999-12-31 (UTC) count nowhere.
TimelineStats db_get_timeline_stats(const db::Catalog& catalog,
                                    const TimelineStatsRequest& request);

nlohmann::ordered_json to_json(const TimelineBucket& bucket);
nlohmann::ordered_json to_json(const TimelineStats& stats);

}  // namespace velmor::search
