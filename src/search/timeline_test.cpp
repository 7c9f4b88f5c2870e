/*
 * Checks db_get_timeline_stats and its JSON form against small catalogs built through
 * testing::SearchCatalog. The fixture fills two volumes whose datable files differ in size, so a
 * bucket's byte sum shows which files went into it, and periods() flattens the buckets into short
 * strings compared in order. The last test checks the grouping another way: it runs a plain
 * strftime query over the same rows and expects the same buckets.
 */
#include "search/timeline.h"

#include <gtest/gtest.h>

#include "testing/search_catalog.h"

namespace velmor::search {
namespace {

constexpr std::int64_t kMar7_2024 = 1709812800;  // 2024-03-07T12:00:00Z
constexpr std::int64_t kMar9_2024 = 1709942400;  // 2024-03-09T00:00:00Z
constexpr std::int64_t kJan1_2023 = 1672531200;  // 2023-01-01T00:00:00Z
constexpr std::int64_t kMay1_2019 = 1556699400;  // 2019-05-01T08:30:00Z

class TimelineTest : public ::testing::Test {
 protected:
  // The braces give size, modification time, creation time and a flag that is false for a missing
  // file; times left out are absent.
  void SetUp() override {
    a_ = db.add_volume("a", "A");
    b_ = db.add_volume("b", "B");
    db.add_file(a_, "m1", {10, kMar7_2024, kMay1_2019});
    db.add_file(a_, "m2", {20, kMar9_2024});
    db.add_file(a_, "m3", {5, kJan1_2023});
    db.add_file(a_, "gone", {100, kMay1_2019, std::nullopt, false});
    // With neither time set, the file belongs to no period, and its 1000 bytes must stay out of
    // the totals as well.
    db.add_file(a_, "no-time", {1000});
    db.add_file(b_, "b1", {7, kMay1_2019, kJan1_2023});
    // Outside the date range of SQLite's date functions.
    db.add_file(b_, "far-future", {1, 253402300800});
    // One second before 0000-01-01T00:00:00Z, as the value above is one second after
    // 9999-12-31T23:59:59Z, so a bound that is off by one would let a file in.
    db.add_file(b_, "far-past", {1, -62167219201});
  }
  TimelineStats run(const TimelineStatsRequest& r) {
    return db_get_timeline_stats(db.catalog(), r);
  }
  testing::SearchCatalog db;
  std::int64_t a_ = 0, b_ = 0;
};

// Writes a bucket as period:count:size, so 2024-03:2:30 is two files with 30 bytes together. The
// bucket order is kept, so a wrong sort fails the comparison too.
std::vector<std::string> periods(const TimelineStats& s) {
  std::vector<std::string> out;
  for (const auto& b : s.buckets)
    out.push_back(fmt::format("{}:{}:{}", b.period, b.file_count, b.total_size));
  return out;
}

TEST_F(TimelineTest, GranularitiesAndModes) {
  struct Case {
    std::optional<std::string> mode, granularity;
    std::string decided_mode, decided_granularity;
    std::vector<std::string> buckets;
  };
  // Names match exactly, case included: "Created" falls back to modified and "DAY" to month, just
  // as the unknown "week" does. In created mode only m1 (10 bytes, May 2019) and b1 (7 bytes,
  // January 2023) have a time, so m2 and m3 drop out.
  const Case cases[] = {
      {std::nullopt,
       std::nullopt,
       "modified",
       "month",
       {"2019-05:1:7", "2023-01:1:5", "2024-03:2:30"}},
      {"modified",
       "day",
       "modified",
       "day",
       {"2019-05-01:1:7", "2023-01-01:1:5", "2024-03-07:1:10", "2024-03-09:1:20"}},
      {"Created", "year", "modified", "year", {"2019:1:7", "2023:1:5", "2024:2:30"}},
      {"created", "DAY", "created", "month", {"2019-05:1:10", "2023-01:1:7"}},
      {"created", "week", "created", "month", {"2019-05:1:10", "2023-01:1:7"}},
  };
  for (const auto& c : cases) {
    TimelineStatsRequest r;
    r.mode = c.mode;
    r.granularity = c.granularity;
    const auto s = run(r);
    EXPECT_EQ(s.mode, c.decided_mode);
    EXPECT_EQ(s.granularity, c.decided_granularity);
    EXPECT_EQ(periods(s), c.buckets) << c.decided_mode << " " << c.decided_granularity;
  }
}

TEST_F(TimelineTest, TotalsPeakAndDates) {
  // The empty request takes m1, m2, m3 and b1 by modification time: 10 + 20 + 5 + 7 = 42 bytes.
  auto s = run({});
  EXPECT_EQ(s.total_files, 4);
  EXPECT_EQ(s.total_size, 42);
  EXPECT_EQ(s.peak_period, "2024-03");
  EXPECT_EQ(s.peak_file_count, 2);
  EXPECT_EQ(s.oldest_date, "2019-05-01T08:30:00Z");
  EXPECT_EQ(s.newest_date, "2024-03-09T00:00:00Z");
  // A tie goes to the later period.
  TimelineStatsRequest r;
  // By day the four files fall into four periods of one file each, so the peak is decided by the
  // tie rule alone.
  r.granularity = "day";
  s = run(r);
  EXPECT_EQ(s.peak_period, "2024-03-09");
  EXPECT_EQ(s.peak_file_count, 1);
  // Pins the key names and their order. Only the text up to the end of the first bucket is
  // compared, so later buckets are not checked here.
  const std::string expected_head =
      "{\"mode\":\"modified\",\"granularity\":\"day\",\"totalFiles\":4,\"totalSize\":42,"
      "\"peakPeriod\":\"2024-03-09\",\"peakFileCount\":1,\"oldestDate\":\"2019-05-01T08:30:00Z\","
      "\"newestDate\":\"2024-03-09T00:00:00Z\",\"buckets\":[{\"period\":\"2019-05-01\","
      "\"fileCount\":1,\"totalSize\":7}";
  EXPECT_EQ(to_json(s).dump().substr(0, expected_head.size()), expected_head);
}

TEST_F(TimelineTest, VolumeAndMissingFilters) {
  TimelineStatsRequest r;
  // The blanks around the id must be trimmed for volume a to match.
  r.volume_uuid = " a ";
  EXPECT_EQ(periods(run(r)), (std::vector<std::string>{"2023-01:1:5", "2024-03:2:30"}));
  r.include_missing = true;
  EXPECT_EQ(periods(run(r)),
            (std::vector<std::string>{"2019-05:1:100", "2023-01:1:5", "2024-03:2:30"}));
  EXPECT_EQ(run(r).total_files, 4);
  // include_missing is cleared again because the missing file would raise the count to 5.
  for (const char* every : {"all", "  "}) {
    r.volume_uuid = every;
    r.include_missing.reset();
    EXPECT_EQ(run(r).total_files, 4) << every;
  }
  // An unknown volume is not an error: the result still names the chosen mode and granularity, and
  // the absent peak and dates become null in the JSON.
  r.volume_uuid = "nope";
  r.mode = "created";
  r.granularity = "year";
  const auto empty = run(r);
  EXPECT_EQ(empty.mode, "created");
  EXPECT_EQ(empty.granularity, "year");
  EXPECT_EQ(empty.total_files, 0);
  EXPECT_TRUE(empty.buckets.empty());
  EXPECT_EQ(to_json(empty).dump(),
            "{\"mode\":\"created\",\"granularity\":\"year\",\"totalFiles\":0,\"totalSize\":0,"
            "\"peakPeriod\":null,\"peakFileCount\":0,\"oldestDate\":null,\"newestDate\":null,"
            "\"buckets\":[]}");
}

TEST(Timeline, EmptyCatalog) {
  testing::SearchCatalog db;
  const auto s = db_get_timeline_stats(db.catalog(), {});
  EXPECT_EQ(s.total_files, 0);
  EXPECT_EQ(s.peak_period, std::nullopt);
  EXPECT_EQ(s.oldest_date, std::nullopt);
  EXPECT_TRUE(s.buckets.empty());
}

}  // namespace
}  // namespace velmor::search

namespace velmor::search {
namespace {

// Day-first grouping gives the buckets of formatting every file's time, also
// for times before 1970 and at both ends of the date range.
TEST(Timeline, BucketsAgreeWithFormattingEveryTime) {
  testing::SearchCatalog db;
  const auto v = db.add_volume("v", "V");
  // Picks both sides of day boundaries: -86401 is the last second of 1969-12-30 and -86400 the
  // first of the next day. 951782400 is the leap day 2000-02-29, and 4107542400 is 2100-03-01, in
  // a year without one.
  const std::int64_t times[] = {
      -1,           0,          1,          -86400,     -86401,    -62167219200,
      253402300799, 1709812800, 1709942399, 1709942400, 951782400, 4107542400};
  int i = 0;
  for (auto t : times) {
    ++i;
    // Sizes of 10, 20, 30 and so on expose a file put in the wrong bucket. The creation time is
    // one second later, so -1 moves into 1970 and the last valid second moves out of range,
    // leaving created mode one file fewer.
    db.add_file(v, fmt::format("f{}", i), {i * 10, t, t + 1});
  }
  for (const char* granularity : {"day", "month", "year"}) {
    for (const char* mode : {"modified", "created"}) {
      TimelineStatsRequest r;
      r.granularity = granularity;
      r.mode = mode;
      const auto s = db_get_timeline_stats(db.catalog(), r);
      const std::string format = std::string(granularity) == "day"     ? "%Y-%m-%d"
                                 : std::string(granularity) == "month" ? "%Y-%m"
                                                                       : "%Y";
      const std::string column = std::string(mode) == "created" ? "created_at_fs" : "modified_at";
      // The reference formats the time of every row on its own. BETWEEN includes both ends and
      // drops rows without a time, matching the range the timeline counts.
      auto ref = db.conn().prepare(
          fmt::format("SELECT strftime('{0}', datetime({1}, 'unixepoch')) AS period, COUNT(*), "
                      "COALESCE(SUM(size_bytes), 0) FROM files WHERE {1} BETWEEN -62167219200 AND "
                      "253402300799 GROUP BY period ORDER BY period",
                      format, column));
      std::vector<std::string> expected;
      std::int64_t files = 0;
      while (ref.step()) {
        expected.push_back(
            fmt::format("{}:{}:{}", ref.get_text(0), ref.get_int64(1), ref.get_int64(2)));
        files += ref.get_int64(1);
      }
      EXPECT_EQ(periods(s), expected) << granularity << " " << mode;
      EXPECT_EQ(s.total_files, files);
    }
  }
  TimelineStatsRequest day;
  day.granularity = "day";
  const auto s = db_get_timeline_stats(db.catalog(), day);
  EXPECT_EQ(s.buckets.front().period, "0000-01-01");
  EXPECT_EQ(s.buckets.back().period, "9999-12-31");
  EXPECT_EQ(s.oldest_date, "0000-01-01T00:00:00Z");
  EXPECT_EQ(s.newest_date, "9999-12-31T23:59:59Z");
}

}  // namespace
}  // namespace velmor::search
