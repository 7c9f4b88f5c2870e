// Times the scanner on a real tree: the walk alone, or a whole scan into a
// catalog (registering the volume on first use). Prints one JSON line with
// the seconds of each share and the peak resident memory. Not the product.
//
//   scan_bench walk ROOT
//   scan_bench scan CATALOG ROOT [--rewrite-all]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "db/catalog.h"
#include "scanner/tree_walk.h"
#include "scanner/volume_scan.h"
#include "volumes/fake_volume_services.h"
#include "volumes/identify.h"

namespace {

using namespace velmor;
using Clock = std::chrono::steady_clock;


double seconds(std::chrono::nanoseconds d) { return std::chrono::duration<double>(d).count(); }

long peak_rss_kib() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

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

int walk(const std::string& root) {
  CountingVisitor visitor;
  scanner::ExclusionRules rules(scanner::is_filesystem_root(root), {});
  auto start = Clock::now();
  scanner::walk_tree(root, "root", rules, visitor);
  auto elapsed = Clock::now() - start;
  nlohmann::ordered_json out{{"mode", "walk"},           {"seconds", seconds(elapsed)},
                             {"files", visitor.files},   {"folders", visitor.folders},
                             {"bytes", visitor.bytes},   {"peakRssKiB", peak_rss_kib()}};
  std::puts(out.dump().c_str());
  return 0;
}

int scan(const std::string& catalog_path, const std::string& root, bool rewrite_all) {
  auto catalog = db::open_catalog(catalog_path);
  // The tree stands for a disk of its own.
  volumes::MountedDisk disk;
  disk.label = "bench";
  disk.filesystem = "ext4";
  disk.mount_point = volumes::FakeVolumeServices().resolve_path(root);
  disk.serial = 1;
  volumes::FakeVolumeServices services({disk});
  auto identified = volumes::identify_volume(services, root);
  {
    auto conn = db::open_catalog_connection(catalog);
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
  env.timings = &timings;
  auto start = Clock::now();
  auto result = scanner::run_volume_scan(env, scanner::ScanVolumeRequest{identified.uuid, {}, {}});
  auto elapsed = Clock::now() - start;
  nlohmann::ordered_json out{{"mode", "scan"},
                             {"seconds", seconds(elapsed)},
                             {"walk", seconds(timings.walk)},
                             {"writes", seconds(timings.writes)},
                             {"completion", seconds(timings.completion)},
                             // checks, scans row, connection close (its last checkpoint)
                             {"other", seconds(elapsed - timings.walk - timings.writes - timings.completion)},
                             {"files", result.scanned_files},
                             {"folders", result.scanned_folders},
                             {"events", sink.events},
                             {"peakRssKiB", peak_rss_kib()}};
  std::puts(out.dump().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::strcmp(argv[1], "walk") == 0) return walk(argv[2]);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "scan") == 0) {
      bool rewrite_all = argc == 5 && std::strcmp(argv[4], "--rewrite-all") == 0;
      return scan(argv[2], argv[3], rewrite_all);
    }
    std::fprintf(stderr, "usage: scan_bench walk ROOT | scan CATALOG ROOT [--rewrite-all]\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scan_bench: %s\n", e.what());
    return 1;
  }
}
