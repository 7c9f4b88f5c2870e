#include "scanner/volume_scan.h"

#include <sys/stat.h>

#include <limits>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "db/schema.h"
#include "db/volume_records.h"
#include "scanner/log_checkpointer.h"
#include "scanner/path_rules.h"
#include "scanner/scan_completion.h"
#include "scanner/scan_control.h"
#include "scanner/scan_progress.h"
#include "scanner/scan_writer.h"
#include "scanner/tree_walk.h"
#include "scanner/walk_ahead.h"
#include "util/error.h"
#include "util/text.h"
#include "util/time.h"
#include "volumes/identify.h"

namespace velmor::scanner {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

std::int64_t capped(std::uint64_t value) {
  return value > static_cast<std::uint64_t>(kInt64Max) ? kInt64Max
                                                       : static_cast<std::int64_t>(value);
}

struct WalkOutcome {
  ScanCounters counters;
  std::string finished_at;
};

// A deletion of the volume or a reset is waiting for this scan to end.
void throw_if_stopped(const VolumeScanClaim& claim) {
  if (claim.stop() != db::ScanStop::kNone) throw Error(claim.stop_message());
}

struct VolumeValues {
  std::int64_t id;
  const std::string& uuid;
  bool store_size, store_modified, store_created;
};

// Hands each classified entry to the writer and the totals, then ticks.
class IndexingVisitor final : public WalkVisitor {
 public:
  IndexingVisitor(ScanWriter& writer, ScanTotals& totals, ProgressTicker& ticker,
                  const VolumeValues& volume, bool mark_missing, ScanTimings* timings,
                  const VolumeScanClaim& claim)
      : writer_(writer),
        totals_(totals),
        ticker_(ticker),
        volume_(volume),
        mark_missing_(mark_missing),
        timings_(timings),
        claim_(claim) {}

  void visit(const WalkEntry& entry) override {
    throw_if_stopped(claim_);
    switch (entry.kind) {
      case EntryKind::kFolder: {
        counters_.add_folder();
        std::optional<std::string> parent;
        if (entry.relative_path != ".") parent = folder_of(entry.relative_path);
        Timed t(timings_);
        writer_.write_folder(entry.relative_path, parent, entry.name, entry.depth);
        break;
      }
      case EntryKind::kFile:
        counters_.add_file(entry.size);
        queue_file(entry);
        break;
      case EntryKind::kLink:
        break;
    }
    ticker_.tick(counters_, entry.relative_path);
  }

  const ScanCounters& counters() const { return counters_; }

 private:
  // Adds the time of one write to the writes' share.
  class Timed {
   public:
    explicit Timed(ScanTimings* timings)
        : timings_(timings), start_(timings ? Clock::now() : Clock::time_point{}) {}
    ~Timed() {
      if (timings_) timings_->writes += Clock::now() - start_;
    }

   private:
    ScanTimings* timings_;
    Clock::time_point start_;
  };

  static std::string folder_of(const std::string& rel) {
    auto slash = rel.rfind('/');
    return slash == std::string::npos ? std::string(".") : rel.substr(0, slash);
  }

  void queue_file(const WalkEntry& entry) {
    PendingFileRow row;
    row.relative_path = entry.relative_path;
    std::string folder = folder_of(entry.relative_path);
    row.name = entry.name;
    row.extension = file_extension(entry.name);
    row.normalized_name = util::normalize_name(entry.name);
    row.size_bytes = volume_.store_size ? capped(entry.size) : 0;
    if (volume_.store_modified) row.modified_at = entry.modified_at;
    if (volume_.store_created) row.created_at_fs = entry.created_at;
    Timed t(timings_);
    row.folder_id = writer_.folder_id_for(folder);
    totals_.add_file(folder, extension_key(row.extension), row.size_bytes, mark_missing_);
    writer_.queue_file(std::move(row));
  }

  ScanWriter& writer_;
  ScanTotals& totals_;
  ProgressTicker& ticker_;
  const VolumeValues& volume_;
  bool mark_missing_;
  ScanTimings* timings_;
  const VolumeScanClaim& claim_;
  ScanCounters counters_;
};

WalkOutcome walk_and_index_volume(sqlite::Connection& conn, const std::string& root_path,
                                  const std::vector<std::string>& extra_excluded,
                                  const VolumeValues& volume, std::int64_t scan_id,
                                  bool mark_missing, ProgressTicker& ticker, bool skip_unchanged,
                                  bool defer_indexes, std::int64_t cycle_log_bytes,
                                  const MonotonicClock& monotonic, ScanTimings* timings,
                                  ScanCounters& committed, const WallClock& clock,
                                  const VolumeScanClaim& claim) {
  ScanWriter writer(conn, volume.id, scan_id, util::now_rfc3339(clock), skip_unchanged, monotonic,
                    cycle_log_bytes);
  // A user's write waiting for the lock goes first, at the next commit.
  writer.set_between_transactions(
      [path = claim.catalog_path()] { db::let_writes_in(path, std::chrono::seconds(1)); });
  try {
    writer.begin(defer_indexes);
    ScanTotals totals;
    IndexingVisitor visitor(writer, totals, ticker, volume, mark_missing, timings, claim);
    ExclusionRules rules(is_filesystem_root(root_path), extra_excluded);
    std::string root_name = root_folder_name(root_path).value_or(volume.uuid);
    ticker.start();
    auto walk_start = Clock::now();
    walk_tree_ahead(root_path, root_name, rules, visitor);
    auto completion_start = Clock::now();
    writer.flush();
    writer.restore_indexes();
    throw_if_stopped(claim);
    std::string finished_at =
        complete_scan(conn, volume.id, scan_id, writer.scan_time(), mark_missing, totals,
                      skip_unchanged, writer.seen_file_ids(), clock, writer.files_changed());
    if (timings) {
      // The last batch counts as a write, not as completion.
      timings->completion = Clock::now() - completion_start;
      timings->walk = completion_start - walk_start - timings->writes;
    }
    return {visitor.counters(), finished_at};
  } catch (...) {
    writer.rollback_if_open();
    committed = writer.committed();
    if (writer.indexes_deferred()) {
      // The committed cycles hold rows without their indexes.
      try {
        conn.exec(db::kIndexBatch);
      } catch (const std::exception&) {
        // The next open builds them.
      }
    }
    throw;
  }
}

// The scan's lock waits: a user's write or an import may hold the write lock
// for longer than any time-out, and must not fail the scan. The wait ends
// only when the scan is cancelled or asked to stop.
struct LockWait {
  const std::atomic<std::uint64_t>& scan_epoch;
  std::uint64_t started_epoch;
  const VolumeScanClaim& claim;

  static int retry(void* self, int attempts) {
    const auto& w = *static_cast<const LockWait*>(self);
    if (w.scan_epoch.load(std::memory_order_acquire) != w.started_epoch) return 0;
    if (w.claim.stop() != db::ScanStop::kNone) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempts + 1, 20)));
    return 1;
  }
  void install(sqlite::Connection& conn) { sqlite3_busy_handler(conn.raw(), &retry, this); }
};

// Copies the log back and empties it, unless a reader still needs it: the
// wait is short, a busy log is left to the next checkpoint.
void truncate_log(sqlite::Connection& conn, LockWait& lock_wait) {
  sqlite3_busy_timeout(conn.raw(), 200);
  sqlite3_wal_checkpoint_v2(conn.raw(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  lock_wait.install(conn);
}

}  // namespace

ScanResult run_volume_scan(const ScanEnvironment& env, const ScanVolumeRequest& request) {
  const std::uint64_t started_epoch = env.scan_epoch.load(std::memory_order_acquire);
  // Claimed first: a deletion that starts later stops this scan and waits for
  // it, and one that runs now is over before the volume is looked up.
  VolumeScanClaim claim(env.catalog.path().string(), request.volume_uuid);
  const auto target = [&] {
    try {
      return db::get_volume_scan_target(env.catalog, request.volume_uuid);
    } catch (const sqlite::SqliteError& e) {
      if (e.code() != SQLITE_DONE) throw;
      throw Error(fmt::format("Volume {} not found", request.volume_uuid));
    }
  }();

  const std::string root_path = util::trim_unicode(target.root_path);
  auto identified = volumes::identify_volume(env.volumes, root_path);
  if (identified.signature != target.signature) {
    throw Error("Volume signature mismatch. Re-add the volume to refresh mount metadata.");
  }
  struct stat st {};
  if (::stat(root_path.c_str(), &st) != 0) {
    throw Error(
        fmt::format("Volume {} is not mounted. Expected root path {}", target.uuid, root_path));
  }

  std::vector<std::string> extra_excluded;
  if (request.extra_excluded_paths) {
    for (const auto& p : *request.extra_excluded_paths) {
      if (auto n = normalize_excluded_path(p)) extra_excluded.push_back(std::move(*n));
    }
  }
  const bool mark_missing = request.mark_missing.value_or(true);
  const std::string started_at = util::now_rfc3339(env.wall_clock);

  auto conn = db::open_catalog_connection(env.catalog);
  LockWait lock_wait{env.scan_epoch, started_epoch, claim};
  lock_wait.install(conn);
  {
    auto insert = conn.prepare(
        "INSERT INTO scans (volume_id, started_at, status) VALUES (?1, ?2, 'running')");
    insert.bind_all(target.id, started_at);
    insert.execute();
  }
  const std::int64_t scan_id = conn.last_insert_rowid();
  // Commits are rare (2 s apart at most, or one cycle's share of the log),
  // so the disk's confirmation costs little; the catalog survives a power
  // loss. The page cache holds the index pages a commit cycle touches. The
  // log is copied back by the checkpointer as the scan goes and by the scan
  // itself at the point the writer sets, and cut back to 64 MiB whenever it
  // starts over.
  conn.exec("PRAGMA cache_size = -262144");
  conn.exec("PRAGMA journal_size_limit = 67108864");

  ProgressTicker ticker(env.clock, env.events, env.scan_epoch, started_epoch, target.uuid, scan_id,
                        expected_scan_bytes(target.previous_total_size, identified.total_space,
                                            identified.available_space));
  VolumeValues volume{target.id, target.uuid, target.index_store_size, target.index_store_modified,
                      target.index_store_created};
  std::optional<WalkOutcome> outcome;
  ScanCounters committed;
  try {
    LogCheckpointer checkpointer(env.catalog);
    outcome =
        walk_and_index_volume(conn, root_path, extra_excluded, volume, scan_id, mark_missing,
                              ticker, env.skip_unchanged, env.defer_indexes, env.cycle_log_bytes,
                              env.clock, env.timings, committed, env.wall_clock, claim);
  } catch (const std::exception&) {
    truncate_log(conn, lock_wait);
    // The failed mark is written even when the scan stopped waiting for the lock.
    sqlite3_busy_timeout(conn.raw(), 30000);
    try {
      auto failed = conn.prepare(
          "UPDATE scans SET finished_at = ?1, status = 'failed', scanned_files = ?2, "
          "scanned_folders = ?3, "
          "scanned_bytes = ?4 WHERE id = ?5");
      failed.bind_all(util::now_rfc3339(env.wall_clock), capped(committed.files),
                      capped(committed.folders), capped(committed.bytes), scan_id);
      failed.execute();
    } catch (const std::exception&) {
    }
    ScanProgressPayload payload;
    payload.volume_uuid = target.uuid;
    payload.scan_id = scan_id;
    payload.phase = "failed";
    // What the catalog keeps of this scan: the cycles committed before it failed.
    payload.scanned_files = committed.files;
    payload.scanned_folders = committed.folders;
    payload.scanned_bytes = committed.bytes;
    emit_scan_progress(env.events, payload);
    // A lock wait cut short by a removal or a cancel fails with its words.
    throw_if_stopped(claim);
    if (env.scan_epoch.load(std::memory_order_acquire) != started_epoch)
      throw Error(kScanCancelledMessage);
    throw;
  }
  truncate_log(conn, lock_wait);

  const ScanCounters& c = outcome->counters;
  {
    auto done = conn.prepare(
        "UPDATE scans SET finished_at = ?1, scanned_files = ?2, scanned_folders = ?3, "
        "scanned_bytes = ?4, "
        "status = 'completed' WHERE id = ?5");
    done.bind_all(outcome->finished_at, capped(c.files), capped(c.folders), capped(c.bytes),
                  scan_id);
    done.execute();
  }
  ScanProgressPayload payload;
  payload.volume_uuid = target.uuid;
  payload.scan_id = scan_id;
  payload.phase = "completed";
  payload.scanned_files = c.files;
  payload.scanned_folders = c.folders;
  payload.scanned_bytes = c.bytes;
  payload.estimated_progress = 100.0f;
  emit_scan_progress(env.events, payload);

  ScanResult result;
  result.volume_uuid = target.uuid;
  result.scan_id = scan_id;
  result.scanned_files = c.files;
  result.scanned_folders = c.folders;
  result.scanned_bytes = c.bytes;
  result.started_at = started_at;
  result.finished_at = outcome->finished_at;
  return result;
}

}  // namespace velmor::scanner
