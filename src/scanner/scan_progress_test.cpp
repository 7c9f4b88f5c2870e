/*
 * Exercises progress estimation, the throttled ticker, event emission, the JSON form of the
 * records and the one-scan claim. The ticker tests share a pattern: a fake clock is moved by hand,
 * a tick is made and the fake sink is inspected, so the timing is exact and nothing sleeps. An
 * epoch counter local to each test stands for the application's, and cancel_scans raises it.
 */
#include "scanner/scan_progress.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testing/fake_event_sink.h"
#include "util/error.h"

namespace velmor::scanner {
namespace {

using namespace std::chrono_literals;

using testing::FakeEventSink;

TEST(EstimateProgress, BoundsAndAbsence) {
  EXPECT_EQ(estimate_progress(10, 0), std::nullopt);
  EXPECT_EQ(estimate_progress(10, -5), std::nullopt);
  EXPECT_FLOAT_EQ(*estimate_progress(50, 200), 25.0f);
  EXPECT_FLOAT_EQ(*estimate_progress(500, 200), 99.0f);
  EXPECT_FLOAT_EQ(*estimate_progress(0, 200), 0.0f);
}

TEST(EstimateProgress, AgainstThePreviousScanElseTheSpaceInUse) {
  constexpr std::int64_t kGB = 1'000'000'000;
  // Each row goes through both functions. A previous total above zero wins, so 0.5 GB of 1 GB is
  // 50 percent whatever the disk holds. A previous total of 0 falls back to the space in use: 1000
  // - 400 = 600, and 300 of 600 is again 50 percent.
  struct Case {
    const char* what;
    std::optional<std::int64_t> previous_total;
    std::int64_t disk_total, disk_available;
    std::uint64_t scanned;
    std::optional<float> percent;
  } cases[] = {
      {"re-scan of a 1 GB folder on a large disk", kGB, 252 * kGB, 100 * kGB, kGB / 2, 50.0f},
      {"re-scan that meets more than last time", kGB, 252 * kGB, 100 * kGB, 2 * kGB, 99.0f},
      {"re-scan, disk unknown", kGB, 0, 0, kGB / 4, 25.0f},
      {"re-scan of a volume that was empty", 0, 1000, 400, 300, 50.0f},
      {"first scan of a half-full disk", std::nullopt, 200 * kGB, 100 * kGB, 75 * kGB, 75.0f},
      {"first scan, available space unknown", std::nullopt, 1000, 0, 250, 25.0f},
      {"first scan of an empty disk", std::nullopt, 1000, 1000, 0, std::nullopt},
      {"first scan, nothing known", std::nullopt, 0, 0, 10, std::nullopt},
      {"first scan, more available than total", std::nullopt, 1000, 2000, 10, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto expected = expected_scan_bytes(c.previous_total, c.disk_total, c.disk_available);
    const auto percent = estimate_progress(c.scanned, expected);
    // This must be an ASSERT: the percent of the case is dereferenced below, which is only valid
    // when both sides have a value.
    ASSERT_EQ(percent.has_value(), c.percent.has_value()) << c.what;
    if (percent) {
      EXPECT_FLOAT_EQ(*percent, *c.percent) << c.what;
    }
  }
}

TEST(ProgressTicker, EmitsOnlyAfterMoreThan250Ms) {
  FakeClock clock;
  FakeEventSink sink;
  std::atomic<std::uint64_t> epoch{0};
  std::string uuid = "u-1";
  // With 1000 expected bytes and the 100 counted below, the event must report 10.0 percent.
  ProgressTicker ticker(clock, sink, epoch, epoch.load(), uuid, 7, 1000);
  ticker.start();
  ScanCounters counters{3, 2, 100};
  // Exactly 250 ms is not enough, since the interval has to be exceeded in whole milliseconds.
  clock.advance(250ms);
  ticker.tick(counters, "a/b");
  EXPECT_TRUE(sink.events().empty());
  clock.advance(999us);  // 250.999 ms is still 250 whole milliseconds
  ticker.tick(counters, "a/b");
  EXPECT_TRUE(sink.events().empty());
  // The total is now exactly 251 ms, the earliest moment at which an event is due.
  clock.advance(1us);
  ticker.tick(counters, "a/b");
  ASSERT_EQ(sink.events().size(), 1u);
  EXPECT_EQ(sink.events()[0].name, "scan://progress");
  EXPECT_EQ(
      sink.events()[0].payload.dump(),
      R"({"volumeUuid":"u-1","scanId":7,"phase":"running","scannedFiles":3,"scannedFolders":2,)"
      R"("scannedBytes":100,"estimatedProgress":10.0,"currentPath":"a/b"})");
  // The next event is due 251 ms after this one.
  clock.advance(200ms);
  // The interval counts from the last emission, not from the start: 451 ms have passed since
  // start, but only 200 ms since the event.
  ticker.tick(counters, ".");
  EXPECT_EQ(sink.events().size(), 1u);
}

// Noticing a cancel is tied to the throttle. The first tick comes at 0 ms and returns although the
// epoch has already changed; the one at 251 ms throws before emitting, which is why the sink stays
// empty.
TEST(ProgressTicker, CancelIsSeenOnlyWhenAnEventIsDue) {
  FakeClock clock;
  FakeEventSink sink;
  std::atomic<std::uint64_t> epoch{0};
  std::string uuid = "u-1";
  ProgressTicker ticker(clock, sink, epoch, epoch.load(), uuid, 7, 0);
  ticker.start();
  cancel_scans(epoch);
  ticker.tick({}, ".");  // not due: goes on
  clock.advance(251ms);
  try {
    ticker.tick({}, ".");
    FAIL() << "expected a cancel";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Scan cancelled");
  }
  EXPECT_TRUE(sink.events().empty());
}

TEST(ProgressTicker, ScansStartedAfterACancelRunOn) {
  FakeClock clock;
  FakeEventSink sink;
  std::atomic<std::uint64_t> epoch{0};
  // The counter is already 1 when the ticker takes its starting value, so the two match and the
  // earlier cancel has no effect on this scan.
  cancel_scans(epoch);
  std::string uuid = "u-1";
  ProgressTicker ticker(clock, sink, epoch, epoch.load(), uuid, 1, 0);
  ticker.start();
  clock.advance(300ms);
  ticker.tick({}, ".");
  ASSERT_EQ(sink.events().size(), 1u);
  // Zero expected bytes gives no estimate, and the key is still present with a null value.
  EXPECT_TRUE(sink.events()[0].payload["estimatedProgress"].is_null());
}

TEST(EmitScanProgress, SinkFailureIsPrintedNotRaised) {
  FakeEventSink sink;
  sink.fail_with("window gone");
  ScanProgressPayload payload;
  payload.phase = "failed";
  ::testing::internal::CaptureStderr();
  // The exception of the sink must end inside the function, and its text must reach standard error
  // after the fixed prefix.
  EXPECT_NO_THROW(emit_scan_progress(sink, payload));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Cannot emit scan progress event: window gone\n");
}

TEST(ScanRecordsJson, KeyOrderAndNulls) {
  // The byte count is the largest unsigned 64-bit value; it would come out negative if it passed
  // through a signed type on its way to JSON.
  ScanResult r{"u",
               3,
               10,
               2,
               18446744073709551615ull,
               "2024-01-01T00:00:00+00:00",
               "2024-01-01T00:00:01+00:00"};
  EXPECT_EQ(to_json(r).dump(),
            R"({"volumeUuid":"u","scanId":3,"scannedFiles":10,"scannedFolders":2,)"
            R"("scannedBytes":18446744073709551615,"startedAt":"2024-01-01T00:00:00+00:00",)"
            R"("finishedAt":"2024-01-01T00:00:01+00:00"})");
  ScanProgressPayload p;
  p.volume_uuid = "u";
  p.phase = "failed";
  // The comparison is on the dumped text, so the order of the keys is part of what is checked.
  // Fields left unset appear as 0 or null and are not dropped.
  EXPECT_EQ(to_json(p).dump(),
            R"({"volumeUuid":"u","scanId":0,"phase":"failed","scannedFiles":0,"scannedFolders":0,)"
            R"("scannedBytes":0,"estimatedProgress":null,"currentPath":null})");
  // The float must keep its short form; simply widened to double it would print as roughly
  // 12.3456001.
  p.estimated_progress = 12.3456f;
  EXPECT_EQ(to_json(p)["estimatedProgress"].dump(), "12.3456");
}

// Claims conflict only when catalog path and uuid both match: "a" in the second catalog is
// accepted while "a" in the first is held.
TEST(VolumeScanClaim, OneScanPerVolumeOfACatalog) {
  auto other = std::make_unique<VolumeScanClaim>("/c/velmor.sqlite3", "b");
  VolumeScanClaim claim("/c/velmor.sqlite3", "a");
  VolumeScanClaim elsewhere("/d/velmor.sqlite3", "a");
  try {
    VolumeScanClaim again("/c/velmor.sqlite3", "a");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Scan already running for volume a");
  }
  // Destroying the claim frees its volume, so "b" can be claimed again, here by a temporary that
  // releases it at once.
  other.reset();
  EXPECT_NO_THROW(VolumeScanClaim("/c/velmor.sqlite3", "b"));
}

}  // namespace
}  // namespace velmor::scanner
