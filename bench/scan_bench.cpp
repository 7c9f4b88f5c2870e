// Times the scanner on a real tree: the walk alone, or a whole scan into a
// catalog (registering the volume on first use). Prints one JSON line with
// the seconds of each share and the peak resident memory. Not the product.
//
//   scan_bench walk ROOT
//   scan_bench scan CATALOG ROOT [--rewrite-all] [--serial N]
//   scan_bench export CATALOG PACKAGE
//   scan_bench import CATALOG PACKAGE
// A scan and an import also report the largest size the catalog's log file
// reached (sampled every 5 ms) and its size afterwards. --serial N makes the
// tree another disk (a second volume of the same files).
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "db/catalog.h"
#include "packages/index_export.h"
#include "packages/index_import.h"
#include "scanner/tree_walk.h"
#include "scanner/volume_scan.h"
#include "volumes/fake_volume_services.h"
#include "volumes/identify.h"

namespace {

using namespace velmor;
using Clock = std::chrono::steady_clock;

double seconds(std::chrono::nanoseconds d) { return std::chrono::duration<double>(d).count(); }

// On Linux ru_maxrss is in KiB and is the highest value since the process started, so the figure
// also covers setup done before the timer and never goes down between two calls.
long peak_rss_kib() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

// Adds up what the walk reports. Entries that are neither a file nor a folder are left out of all
// three totals, and only files add to the byte count.
class CountingVisitor final : public scanner::WalkVisitor {
 public:
  void visit(const scanner::WalkEntry& e) override {
    if (e.kind == scanner::EntryKind::kFile) {
      ++files;
      bytes += e.size;
    } else if (e.kind == scanner::EntryKind::kFolder) {
      ++folders;
    }
  }
  std::uint64_t files = 0, folders = 0, bytes = 0;
};

class NullSink final : public ports::EventSink {
 public:
  void emit(const std::string&, const nlohmann::ordered_json&) override { ++events; }
  int events = 0;
};

// Only walk_tree lies between the two clock readings. No catalog is opened in this mode, so the
// figure holds no database work.
int walk(const std::string& root) {
  CountingVisitor visitor;
  scanner::ExclusionRules rules(scanner::is_filesystem_root(root), {});
  auto start = Clock::now();
  scanner::walk_tree(root, "root", rules, visitor);
  auto elapsed = Clock::now() - start;
  nlohmann::ordered_json out{{"mode", "walk"},         {"seconds", seconds(elapsed)},
                             {"files", visitor.files}, {"folders", visitor.folders},
                             {"bytes", visitor.bytes}, {"peakRssKiB", peak_rss_kib()}};
  std::puts(out.dump().c_str());
  return 0;
}

// Samples the size of a catalog's log file while it lives.
class LogWatch {
 public:
  // The thread starts inside the initializer list and at once uses path_, stop_ and peak_. Members
  // are built in the order of their declaration, so thread_ must stay the last one; moved up, it
  // would read members that do not exist yet.
  explicit LogWatch(const std::string& catalog_path)
      : path_(catalog_path + "-wal"), thread_([this] {
          while (!stop_) {
            // Only this thread writes peak_, so a separate load and store lose no update. A peak
            // that comes and goes between two samples is not seen.
            peak_ = std::max(peak_.load(), size());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~LogWatch() { finish(); }
  // May be called more than once: after the first join the thread is no longer joinable and the
  // second call does nothing. The destructor relies on this, and it also covers an exception
  // during the timed work, since destroying a joinable std::thread ends the program.
  void finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  double peak_mib() const { return static_cast<double>(peak_) / (1 << 20); }
  double now_mib() const { return static_cast<double>(size()) / (1 << 20); }

 private:
  // A log file that does not exist counts as 0 bytes instead of an error. That is a normal state:
  // SQLite usually deletes the log when the last connection closes.
  std::uintmax_t size() const {
    std::error_code ec;
    auto n = std::filesystem::file_size(path_, ec);
    return ec ? 0 : n;
  }
  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uintmax_t> peak_{0};
  std::thread thread_;
};

double file_mib(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? 0.0 : static_cast<double>(n) / (1 << 20);
}

// Every mode other than "export" runs the import, so the caller must check the word first. An
// export leaves files at 0 in the output.
int transfer(const std::string& mode, const std::string& catalog_path, const std::string& package) {
  auto catalog = db::open_catalog(catalog_path);
  LogWatch log(catalog_path);
  auto start = Clock::now();
  std::int64_t files = 0;
  if (mode == "export") {
    packages::db_export_all_indexes(catalog, package);
  } else {
    files = packages::db_import_indexes(catalog, std::vector<std::string>{package}).imported_files;
  }
  auto elapsed = Clock::now() - start;
  // Joining the sampler first makes the peak final before it is printed. The clock was already
  // read, so the wait of up to one sleep is not in the seconds.
  log.finish();
  nlohmann::ordered_json out{{"mode", mode},
                             {"seconds", seconds(elapsed)},
                             {"files", files},
                             {"peakWalMiB", log.peak_mib()},
                             {"walAfterMiB", log.now_mib()},
                             {"catalogMiB", file_mib(catalog_path)},
                             {"peakRssKiB", peak_rss_kib()}};
  std::puts(out.dump().c_str());
  return 0;
}

int scan(const std::string& catalog_path, const std::string& root, bool rewrite_all,
         std::uint32_t serial) {
  auto catalog = db::open_catalog(catalog_path);
  // The tree stands for a disk of its own.
  volumes::MountedDisk disk;
  disk.label = "bench";
  disk.filesystem = "ext4";
  // The mount point is the resolved form of the given folder, which makes that folder the top of
  // the pretended disk.
  disk.mount_point = volumes::FakeVolumeServices().resolve_path(root);
  disk.serial = serial;
  volumes::FakeVolumeServices services({disk});
  auto identified = volumes::identify_volume(services, root);
  {
    // The block destroys this connection before the timer starts, so neither the insert nor the
    // closing counts as scan time.
    auto conn = db::open_catalog_connection(catalog);
    // OR IGNORE skips a row that would break a uniqueness rule, so a second scan into the same
    // catalog can go on with the volume already registered there.
    conn.execute(
        "INSERT OR IGNORE INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, "
        "device_total_space, created_at, updated_at) VALUES (?1, ?2, 'bench', 'ext4', ?3, ?4, 0, "
        "'2024-01-01T00:00:00+00:00', '2024-01-01T00:00:00+00:00')",
        identified.uuid, identified.signature, identified.mount_point, identified.root_path);
  }
  NullSink sink;
  std::atomic<std::uint64_t> epoch{0};
  scanner::ScanTimings timings;
  scanner::ScanEnvironment env{catalog, sink, epoch, services};
  env.skip_unchanged = !rewrite_all;
  // The scan gets a pointer to the local timings, which are read after it returns to split the
  // total into shares.
  env.timings = &timings;
  LogWatch log(catalog_path);
  auto start = Clock::now();
  auto result = scanner::run_volume_scan(env, scanner::ScanVolumeRequest{identified.uuid, {}, {}});
  auto elapsed = Clock::now() - start;
  log.finish();
  nlohmann::ordered_json out{
      {"mode", "scan"},
      {"seconds", seconds(elapsed)},
      {"walk", seconds(timings.walk)},
      {"writes", seconds(timings.writes)},
      {"completion", seconds(timings.completion)},
      // checks, scans row, connection close (its last checkpoint)
      {"other", seconds(elapsed - timings.walk - timings.writes - timings.completion)},
      {"files", result.scanned_files},
      {"folders", result.scanned_folders},
      {"events", sink.events},
      {"peakWalMiB", log.peak_mib()},
      {"walAfterMiB", log.now_mib()},
      {"catalogMiB", file_mib(catalog_path)},
      {"peakRssKiB", peak_rss_kib()}};
  std::puts(out.dump().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::strcmp(argv[1], "walk") == 0) return walk(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "scan") == 0) {
      bool rewrite_all = false;
      std::uint32_t serial = 1;
      // Options begin after the two paths. An unknown word is passed over, and --serial as the
      // last word has no value and leaves the serial at 1.
      for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rewrite-all") == 0) rewrite_all = true;
        if (std::strcmp(argv[i], "--serial") == 0 && i + 1 < argc)
          serial = static_cast<std::uint32_t>(std::stoul(argv[++i]));
      }
      return scan(argv[2], argv[3], rewrite_all, serial);
    }
    if (argc == 4 && (std::strcmp(argv[1], "export") == 0 || std::strcmp(argv[1], "import") == 0)) {
      return transfer(argv[1], argv[2], argv[3]);
    }
    std::fprintf(stderr,
                 "usage: scan_bench walk ROOT | scan CATALOG ROOT [--rewrite-all] [--serial N] | "
                 "export CATALOG PACKAGE | import CATALOG PACKAGE\n");
    // Exit code 2 means the command line matched no mode; 1 means the work itself threw, which
    // includes a serial that is not a number.
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scan_bench: %s\n", e.what());
    return 1;
  }
}
