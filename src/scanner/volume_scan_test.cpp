#include "scanner/volume_scan.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "db/catalog.h"
#include "db/maintenance.h"
#include "db/note_writer.h"
#include "db/schema.h"
#include "db/volume_work.h"
#include "scanner/scan_control.h"
#include "testing/fake_event_sink.h"
#include "testing/temp_dir.h"
#include "util/error.h"
#include "volumes/fake_volume_services.h"
#include "volumes/identify.h"

namespace velmor::scanner {
namespace {

namespace fs = std::filesystem;
using velmor::testing::TempDir;

using velmor::testing::FakeEventSink;

// Sets a file's modification time (seconds).
void set_mtime(const fs::path& p, std::int64_t seconds) {
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

std::optional<std::int64_t> birth_time(const fs::path& p) {
  struct statx stx {};
  if (::statx(AT_FDCWD, p.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &stx) != 0)
    return std::nullopt;
  if (!(stx.stx_mask & STATX_BTIME)) return std::nullopt;
  return stx.stx_btime.tv_sec;
}

volumes::MountedDisk test_disk(const fs::path& mount_point, std::uint32_t serial = 1234) {
  volumes::MountedDisk disk;
  disk.label = "Disk";
  disk.filesystem = "ext4";
  disk.mount_point = mount_point.string();
  disk.serial = serial;
  disk.total_space = 1000;
  return disk;
}

// Registers the volume identified at root as a row of catalog (root_path
// stored with blanks around it).
void register_volume(const db::Catalog& catalog, const volumes::VolumeServices& services,
                     const fs::path& root) {
  auto identified = volumes::identify_volume(services, root.string());
  auto conn = db::open_catalog_connection(catalog);
  conn.execute(
      "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, "
      "device_total_space, "
      "created_at, updated_at) VALUES (?1, ?2, 'Disk', 'ext4', ?3, ?4, ?5, "
      "'2024-01-01T00:00:00+00:00', '2024-01-01T00:00:00+00:00')",
      identified.uuid, identified.signature, identified.mount_point,
      " " + identified.root_path + " ", identified.total_space);
}

// A catalog, a fake disk mounted at a TempDir folder, its volume row, and
// the scan's environment.
class ScanFixture : public ::testing::Test {
 protected:
  ScanFixture()
      : catalog(db::open_catalog(tmp / "data/velmor.sqlite3")),
        root(fs::canonical(tmp.make_dir("disk"))),
        services({test_disk(root)}) {}

  void SetUp() override {
    register_volume(catalog, services, root);
    kUuid = conn().query_one<std::string>("SELECT uuid FROM volumes");
  }

  // Runs hook while the scan checks the volume's identity.
  class HookedServices final : public volumes::VolumeServices {
   public:
    explicit HookedServices(ScanFixture& f) : f_(f) {}
    volumes::MountSnapshot snapshot() const override {
      if (f_.on_identify) f_.on_identify();
      return f_.services.snapshot();
    }

   private:
    ScanFixture& f_;
  };

  ScanEnvironment env() {
    ScanEnvironment e{catalog, sink, epoch, hooked};
    e.cycle_log_bytes = cycle_log_bytes;
    return e;
  }

  ScanResult scan(std::optional<bool> mark_missing = std::nullopt,
                  std::optional<std::vector<std::string>> extra = std::nullopt) {
    return run_volume_scan(env(), ScanVolumeRequest{kUuid, std::move(extra), mark_missing});
  }

  // The fixture tree with its extra exclusion.
  ScanResult scan_fixture(std::optional<bool> mark_missing = std::nullopt) {
    return scan(mark_missing, std::vector<std::string>{"photos/2019"});
  }

  sqlite::Connection conn() { return db::open_catalog_connection(catalog); }

  std::int64_t count(const std::string& sql) { return conn().query_one<std::int64_t>(sql); }

  void set_store_flags(bool size, bool modified, bool created) {
    conn().execute(
        "UPDATE volumes SET index_store_size = ?1, index_store_modified = ?2, index_store_created "
        "= ?3",
        size, modified, created);
  }

  std::string failure_of(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  TempDir tmp;
  db::Catalog catalog;
  fs::path root;
  FakeEventSink sink;
  volumes::FakeVolumeServices services;
  HookedServices hooked{*this};
  std::atomic<std::uint64_t> epoch{0};
  std::string kUuid;
  std::function<void()> on_identify;
  std::int64_t cycle_log_bytes = ScanEnvironment{catalog, sink, epoch, hooked}.cycle_log_bytes;
};

struct FolderRow {
  std::string path;
  std::optional<std::string> parent;
  std::string name;
  std::int64_t depth, total_size, file_count, present;
  bool operator==(const FolderRow&) const = default;
};

std::map<std::string, FolderRow> folder_rows(sqlite::Connection& c) {
  std::map<std::string, FolderRow> out;
  auto s = c.prepare(
      "SELECT relative_path, parent_relative_path, name, depth, total_size, file_count, is_present "
      "FROM folders");
  while (s.step()) {
    out[s.get_text(0)] = {s.get_text(0),  s.get_opt_text(1), s.get_text(2), s.get_int64(3),
                          s.get_int64(4), s.get_int64(5),    s.get_int64(6)};
  }
  return out;
}

struct FileRow {
  std::string name, extension, normalized, folder_path;
  std::int64_t size;
  std::optional<std::int64_t> modified, created;
  std::int64_t present;
  bool operator==(const FileRow&) const = default;
};

std::map<std::string, FileRow> file_rows(sqlite::Connection& c) {
  std::map<std::string, FileRow> out;
  auto s = c.prepare(
      "SELECT f.relative_path, f.name, f.extension, f.normalized_name, d.relative_path, "
      "f.size_bytes, "
      "f.modified_at, f.created_at_fs, f.is_present FROM files f JOIN folders d ON d.id = "
      "f.folder_id");
  while (s.step()) {
    out[s.get_text(0)] = {s.get_text(1),  s.get_text(2),      s.get_text(3),      s.get_text(4),
                          s.get_int64(5), s.get_opt_int64(6), s.get_opt_int64(7), s.get_int64(8)};
  }
  return out;
}

// The fixture tree: kept entries, excluded names at several depths, a link.
void make_fixture(const TempDir& tmp, const fs::path& root) {
  auto write = [&](const std::string& rel, std::size_t size, std::int64_t mtime) {
    auto p = tmp.write_file("disk/" + rel, std::string(size, 'x'));
    set_mtime(p, mtime);
  };
  write("a.txt", 5, 1'700'000'000);
  write("Photo.JPG", 10, 1'600'000'000);
  write(".gitignore", 1, 0);
  write("README", 3, 1'500'000'000);
  write("archive.tar.gz", 7, 1'500'000'001);
  write("node_modules.txt", 2, 1'500'000'002);
  write("sub/x.bin", 100, 1'500'000'003);
  write("sub/deep/Élan.TXT", 20, 1'500'000'004);
  write("my.git/z.md", 4, 1'500'000'005);
  write("photos/20190/keep.jpg", 8, 1'500'000'006);
  write("library/keep.txt", 6, 1'500'000'007);
  // Excluded, with everything below them.
  write("Node_Modules/pkg.json", 50, 1);
  write("sub/.GIT/HEAD", 50, 1);
  write("$Recycle.Bin/old.doc", 50, 1);
  write("library/Caches/c.dat", 50, 1);
  write("sub/Library/Logs/l.log", 50, 1);
  write("Photos/2019/p.jpg", 50, 1);
  write("sub/tmp", 50, 1);
  fs::create_directory_symlink(root / "sub", root / "link-to-sub");
  fs::create_symlink(root / "a.txt", root / "link-to-a");
}

TEST_F(ScanFixture, FixtureTreeGivesTheExpectedRows) {
  make_fixture(tmp, root);
  auto result = scan(std::nullopt, std::vector<std::string>{" \\Photos\\2019\\ ", "./", "   "});

  auto c = conn();
  auto folders = folder_rows(c);
  std::map<std::string, FolderRow> want_folders = {
      {".", {".", std::nullopt, "disk", 0, 166, 11, 1}},
      {"sub", {"sub", ".", "sub", 1, 120, 2, 1}},
      {"sub/deep", {"sub/deep", "sub", "deep", 2, 20, 1, 1}},
      {"sub/Library", {"sub/Library", "sub", "Library", 2, 0, 0, 1}},
      {"my.git", {"my.git", ".", "my.git", 1, 4, 1, 1}},
      {"photos", {"photos", ".", "photos", 1, 8, 1, 1}},
      {"photos/20190", {"photos/20190", "photos", "20190", 2, 8, 1, 1}},
      {"library", {"library", ".", "library", 1, 6, 1, 1}},
      {"Photos", {"Photos", ".", "Photos", 1, 0, 0, 1}},
  };
  EXPECT_EQ(folders, want_folders);

  auto files = file_rows(c);
  auto bt = [&](const std::string& rel) { return birth_time(root / rel); };
  std::map<std::string, FileRow> want_files = {
      {"a.txt", {"a.txt", "txt", "a.txt", ".", 5, 1'700'000'000, bt("a.txt"), 1}},
      {"Photo.JPG", {"Photo.JPG", "jpg", "photo.jpg", ".", 10, 1'600'000'000, bt("Photo.JPG"), 1}},
      {".gitignore", {".gitignore", "", ".gitignore", ".", 1, 0, bt(".gitignore"), 1}},
      {"README", {"README", "", "readme", ".", 3, 1'500'000'000, bt("README"), 1}},
      {"archive.tar.gz",
       {"archive.tar.gz", "gz", "archive.tar.gz", ".", 7, 1'500'000'001, bt("archive.tar.gz"), 1}},
      {"node_modules.txt",
       {"node_modules.txt", "txt", "node_modules.txt", ".", 2, 1'500'000'002,
        bt("node_modules.txt"), 1}},
      {"sub/x.bin", {"x.bin", "bin", "x.bin", "sub", 100, 1'500'000'003, bt("sub/x.bin"), 1}},
      {"sub/deep/Élan.TXT",
       {"Élan.TXT", "txt", "elan.txt", "sub/deep", 20, 1'500'000'004, bt("sub/deep/Élan.TXT"), 1}},
      {"my.git/z.md", {"z.md", "md", "z.md", "my.git", 4, 1'500'000'005, bt("my.git/z.md"), 1}},
      {"photos/20190/keep.jpg",
       {"keep.jpg", "jpg", "keep.jpg", "photos/20190", 8, 1'500'000'006,
        bt("photos/20190/keep.jpg"), 1}},
      {"library/keep.txt",
       {"keep.txt", "txt", "keep.txt", "library", 6, 1'500'000'007, bt("library/keep.txt"), 1}},
  };
  EXPECT_EQ(files, want_files);

  std::map<std::string, std::pair<std::int64_t, std::int64_t>> stats;
  auto s =
      c.prepare("SELECT extension, total_size, file_count, updated_at FROM volume_extension_stats");
  std::string last_scanned = c.query_one<std::string>("SELECT last_scanned_at FROM volumes");
  while (s.step()) {
    stats[s.get_text(0)] = {s.get_int64(1), s.get_int64(2)};
    EXPECT_EQ(s.get_text(3), last_scanned);
  }
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> want_stats = {
      {"txt", {33, 4}}, {"jpg", {18, 2}},  {"(none)", {4, 2}},
      {"gz", {7, 1}},   {"bin", {100, 1}}, {"md", {4, 1}}};
  EXPECT_EQ(stats, want_stats);

  auto v = c.prepare(
      "SELECT status, file_count, folder_count, total_size, last_scanned_at, updated_at FROM "
      "volumes");
  ASSERT_TRUE(v.step());
  EXPECT_EQ(v.get_text(0), "mounted");
  EXPECT_EQ(v.get_int64(1), 11);
  EXPECT_EQ(v.get_int64(2), 9);
  EXPECT_EQ(v.get_int64(3), 166);
  EXPECT_EQ(v.get_text(4), result.finished_at);
  EXPECT_EQ(v.get_text(5), result.finished_at);

  EXPECT_EQ(result.volume_uuid, kUuid);
  EXPECT_EQ(result.scanned_files, 11u);
  EXPECT_EQ(result.scanned_folders, 9u);
  EXPECT_EQ(result.scanned_bytes, 166u);
  auto scan_row = c.prepare(
      "SELECT id, started_at, finished_at, scanned_files, scanned_folders, scanned_bytes, status "
      "FROM scans");
  ASSERT_TRUE(scan_row.step());
  EXPECT_EQ(scan_row.get_int64(0), result.scan_id);
  EXPECT_EQ(scan_row.get_text(1), result.started_at);
  EXPECT_EQ(scan_row.get_text(2), result.finished_at);
  EXPECT_EQ(scan_row.get_int64(3), 11);
  EXPECT_EQ(scan_row.get_int64(4), 9);
  EXPECT_EQ(scan_row.get_int64(5), 166);
  EXPECT_EQ(scan_row.get_text(6), "completed");
  // Rows take the walk's time, which comes after the start.
  EXPECT_LT(result.started_at, c.query_one<std::string>("SELECT MIN(created_at) FROM files"));

  ASSERT_EQ(sink.events().size(), 1u);
  EXPECT_EQ(
      sink.events()[0].payload.dump(),
      fmt::format(
          R"({{"volumeUuid":"{}","scanId":{},"phase":"completed","scannedFiles":11,)"
          R"("scannedFolders":9,"scannedBytes":166,"estimatedProgress":100.0,"currentPath":null}})",
          kUuid, result.scan_id));
  // The name indexes follow the rows.
  EXPECT_EQ(c.query_one<std::int64_t>(
                "SELECT COUNT(*) FROM files_name_fts WHERE files_name_fts MATCH 'tar'"),
            1);
  EXPECT_EQ(c.query_one<std::int64_t>(
                "SELECT COUNT(*) FROM folders_name_fts WHERE folders_name_fts MATCH 'deep'"),
            1);
}

TEST_F(ScanFixture, StoreFlagsOffKeepCountsButNotValues) {
  make_fixture(tmp, root);
  set_store_flags(false, false, false);
  auto result = scan_fixture();
  EXPECT_EQ(result.scanned_bytes, 166u);
  auto c = conn();
  EXPECT_EQ(c.query_one<std::int64_t>(
                "SELECT COUNT(*) FROM files WHERE size_bytes != 0 OR modified_at IS NOT NULL "
                "OR created_at_fs IS NOT NULL"),
            0);
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT total_size FROM volumes"), 0);
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT file_count FROM folders WHERE relative_path = '.'"),
            11);
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT MAX(total_size) FROM volume_extension_stats"), 0);
}

TEST_F(ScanFixture, RescanKeepsIdsAndMarksDeletedFilesMissing) {
  make_fixture(tmp, root);
  auto first = scan_fixture();
  auto c = conn();
  auto ids = [&] {
    std::map<std::string, std::pair<std::int64_t, std::string>> out;
    auto s = c.prepare(
        "SELECT 'f:' || relative_path, id, created_at FROM files UNION ALL "
        "SELECT 'd:' || relative_path, id, created_at FROM folders");
    while (s.step()) out[s.get_text(0)] = {s.get_int64(1), s.get_text(2)};
    return out;
  };
  auto before = ids();

  fs::remove(root / "sub/x.bin");
  auto second = scan_fixture();
  EXPECT_EQ(ids(), before);
  std::string scan_time =
      c.query_one<std::string>("SELECT updated_at FROM files WHERE relative_path = 'a.txt'");
  {
    auto s = c.prepare(
        "SELECT is_present, updated_at, last_seen_scan_id FROM files WHERE relative_path = "
        "'sub/x.bin'");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.get_int64(0), 0);
    EXPECT_EQ(s.get_text(1), scan_time);
    EXPECT_EQ(s.get_int64(2), first.scan_id);
  }  // ends the read
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT COUNT(*) FROM files WHERE last_seen_scan_id = " +
                                      std::to_string(second.scan_id)),
            10);
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT file_count FROM volumes"), 10);
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT total_size FROM volumes"), 66);
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT total_size FROM folders WHERE relative_path = 'sub'"),
            20);
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT total_size FROM folders WHERE relative_path = '.'"),
            66);
  EXPECT_EQ(c.query_one<std::int64_t>(
                "SELECT COUNT(*) FROM volume_extension_stats WHERE extension = 'bin'"),
            0);

  // A folder whose files are all gone holds nothing any more.
  fs::remove(root / "sub/deep/Élan.TXT");
  scan_fixture();
  EXPECT_EQ(
      c.query_one<std::int64_t>("SELECT total_size FROM folders WHERE relative_path = 'sub/deep'"),
      0);
  EXPECT_EQ(
      c.query_one<std::int64_t>("SELECT file_count FROM folders WHERE relative_path = 'sub/deep'"),
      0);

  // A removed folder is marked missing; the root never is.
  fs::remove_all(root / "my.git");
  scan_fixture();
  EXPECT_EQ(
      c.query_one<std::int64_t>("SELECT is_present FROM folders WHERE relative_path = 'my.git'"),
      0);
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT folder_count FROM volumes"), 8);
}

TEST_F(ScanFixture, MarkMissingFalseLeavesEverythingPresent) {
  make_fixture(tmp, root);
  scan_fixture();
  fs::remove(root / "sub/x.bin");
  scan_fixture(false);
  auto c = conn();
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT COUNT(*) FROM files WHERE is_present = 0"), 0);
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT file_count FROM volumes"), 11);
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT total_size FROM folders WHERE relative_path = 'sub'"),
            120);
  EXPECT_EQ(c.query_one<std::int64_t>(
                "SELECT total_size FROM volume_extension_stats WHERE extension = 'bin'"),
            100);
}

TEST_F(ScanFixture, CaseChangeMakesANewRow) {
  tmp.write_file("disk/Readme.txt", "x");
  scan();
  fs::rename(root / "Readme.txt", root / "README.txt");
  scan();
  auto c = conn();
  EXPECT_EQ(
      c.query_one<std::int64_t>("SELECT is_present FROM files WHERE relative_path = 'Readme.txt'"),
      0);
  EXPECT_EQ(
      c.query_one<std::int64_t>("SELECT is_present FROM files WHERE relative_path = 'README.txt'"),
      1);
}

TEST_F(ScanFixture, RootOnlyVolume) {
  scan();
  auto c = conn();
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT folder_count FROM volumes"), 1);
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT file_count FROM volumes"), 0);
  EXPECT_EQ(c.query_one<std::int64_t>("SELECT COUNT(*) FROM volume_extension_stats"), 0);
}

TEST_F(ScanFixture, UnreadableFolderIsSkippedSilently) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  tmp.write_file("disk/locked/secret.txt", "x");
  tmp.write_file("disk/open.txt", "x");
  ::chmod((root / "locked").c_str(), 0);
  ::testing::internal::CaptureStderr();
  auto result = scan();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ::chmod((root / "locked").c_str(), 0700);
  EXPECT_EQ(result.scanned_files, 1u);
  EXPECT_EQ(result.scanned_folders, 2u);
}

TEST_F(ScanFixture, MountPointsInsideTheTreeAreNotEntered) {
  tmp.write_file("disk/keep.txt", "x");
  auto inner = tmp.make_dir("disk/inner");
  if (::geteuid() != 0 || ::mount("tmpfs", inner.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "needs to mount a tmpfs";
  }
  tmp.write_file("disk/inner/hidden.txt", "x");
  auto result = scan();
  ::umount(inner.c_str());
  EXPECT_EQ(result.scanned_files, 1u);
  EXPECT_EQ(result.scanned_folders, 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM folders WHERE relative_path = 'inner'"), 0);
}

TEST_F(ScanFixture, NameIndexesDroppedMeanwhileAreLeftAlone) {
  tmp.write_file("disk/a.txt", "x");
  tmp.write_file("disk/sub/b.txt", "x");
  // Bulk maintenance drops the full-text tables with their triggers and
  // rebuilds them afterwards; a scan in between writes no entries.
  conn().exec(db::kDropFilesFts);
  conn().exec(db::kDropFoldersFts);
  auto result = scan();
  EXPECT_EQ(result.scanned_files, 2u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM files"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%_fts%'"), 0);
}

TEST_F(ScanFixture, RefusalsWriteNothing) {
  // Another disk at the same place.
  services.set_disks({test_disk(root, 999)});
  EXPECT_EQ(failure_of([&] { scan(); }),
            "Volume signature mismatch. Re-add the volume to refresh mount metadata.");
  // Not on a listed disk: the identification's error passes through.
  services.set_disks({});
  EXPECT_EQ(failure_of([&] { scan(); }),
            fmt::format("No mounted volume found for {}", root.string()));
  // A root path that is gone fails at the identification.
  services.set_disks({test_disk(root)});
  fs::remove_all(root);
  EXPECT_EQ(failure_of([&] { scan(); }), fmt::format("Cannot resolve path {}", root.string()));
  // Unknown volume.
  EXPECT_EQ(failure_of([&] {
              run_volume_scan(env(), ScanVolumeRequest{"nope", {}, {}});
            }),
            "Volume nope not found");
  EXPECT_EQ(count("SELECT COUNT(*) FROM scans"), 0);
  EXPECT_TRUE(sink.events().empty());
}

TEST_F(ScanFixture, SecondScanOfARunningVolumeIsRefused) {
  tmp.write_file("disk/a.txt", "x");
  std::string nested;
  on_identify = [&] {
    on_identify = nullptr;
    nested = failure_of([&] { scan(); });
    EXPECT_EQ(count("SELECT COUNT(*) FROM scans"), 0);
  };
  scan();
  EXPECT_EQ(nested, fmt::format("Scan already running for volume {}", kUuid));
  EXPECT_EQ(count("SELECT COUNT(*) FROM scans"), 1);
  EXPECT_NO_THROW(scan());  // the claim ends with the scan
}

// Every value of a catalog that a scan writes, with each time text replaced
// by its rank among the catalog's time texts (two catalogs are scanned at
// different moments), plus the full-text indexes' every term instance.
std::vector<std::string> catalog_dump(const db::Catalog& catalog) {
  auto c = db::open_catalog_connection(catalog);
  const char* queries[] = {
      "SELECT id, volume_id, relative_path, folder_id, name, extension, normalized_name, "
      "size_bytes, modified_at, "
      "created_at_fs, created_at, updated_at, last_seen_scan_id, is_present FROM files ORDER BY id",
      "SELECT id, volume_id, relative_path, parent_relative_path, name, depth, total_size, "
      "file_count, created_at, "
      "updated_at, last_seen_scan_id, is_present FROM folders ORDER BY id",
      "SELECT id, status, file_count, folder_count, total_size, last_scanned_at, updated_at FROM "
      "volumes",
      "SELECT id, started_at, finished_at, scanned_files, scanned_folders, scanned_bytes, status "
      "FROM scans",
      "SELECT volume_id, extension, total_size, file_count, updated_at FROM volume_extension_stats "
      "ORDER BY extension",
      "SELECT term, doc, col, offset FROM temp.files_vocab ORDER BY term, doc, col, offset",
      "SELECT term, doc, col, offset FROM temp.folders_vocab ORDER BY term, doc, col, offset",
      "SELECT name, seq FROM sqlite_sequence ORDER BY name",
      "SELECT volume_id, time_kind, day, present_count, present_size, all_count, all_size FROM "
      "volume_day_stats "
      "ORDER BY volume_id, time_kind, day",
      // Every index with its definition; integrity_check below proves its entries.
      "SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name",
  };
  c.exec("CREATE VIRTUAL TABLE temp.files_vocab USING fts5vocab(main, files_name_fts, instance)");
  c.exec(
      "CREATE VIRTUAL TABLE temp.folders_vocab USING fts5vocab(main, folders_name_fts, instance)");
  c.exec("INSERT INTO files_name_fts(files_name_fts) VALUES ('integrity-check')");
  c.exec("INSERT INTO folders_name_fts(folders_name_fts) VALUES ('integrity-check')");
  EXPECT_EQ(c.query_one<std::string>("PRAGMA integrity_check"), "ok");
  std::set<std::string> times;
  std::vector<std::vector<std::optional<std::string>>> rows;
  for (const char* q : queries) {
    auto s = c.prepare(q);
    while (s.step()) {
      std::vector<std::optional<std::string>> row;
      for (int i = 0; i < s.column_count(); ++i) {
        auto v = s.get_opt_text(i);
        if (v && v->size() >= 20 && (*v)[4] == '-' && (*v)[10] == 'T') times.insert(*v);
        row.push_back(v);
      }
      rows.push_back(std::move(row));
    }
    rows.push_back({std::string("--")});
  }
  std::vector<std::string> out;
  for (const auto& row : rows) {
    std::string line;
    for (const auto& v : row) {
      if (!v)
        line += "NULL|";
      else if (times.count(*v))
        line += "T" + std::to_string(std::distance(times.begin(), times.find(*v))) + "|";
      else
        line += *v + "|";
    }
    out.push_back(line);
  }
  return out;
}

TEST_F(ScanFixture, SkippingUnchangedRowsLeavesTheSameCatalog) {
  make_fixture(tmp, root);
  for (int i = 0; i < 400; ++i)
    tmp.write_file(fmt::format("disk/bulk/d{}/f{}.dat", i % 7, i), "abc");
  // Two names that read the same as valid text, in one batch.
  tmp.write_file("disk/odd/a\xFF.txt", "1");
  tmp.write_file("disk/odd/a\xFE.txt", "22");
  db::Catalog plain = db::open_catalog(tmp / "plain/velmor.sqlite3");
  register_volume(plain, services, root);
  // Cycles that commit after every batch or two: the smallest share of the log.
  db::Catalog small = db::open_catalog(tmp / "small/velmor.sqlite3");
  register_volume(small, services, root);
  auto scan_both = [&](std::optional<bool> mark_missing) {
    scan_fixture(mark_missing);
    const ScanVolumeRequest request{kUuid, std::vector<std::string>{"photos/2019"}, mark_missing};
    auto e = env();
    ScanEnvironment rewrite{plain, e.events, e.scan_epoch, e.volumes};
    rewrite.skip_unchanged = false;
    run_volume_scan(rewrite, request);
    ScanEnvironment short_cycles{small, e.events, e.scan_epoch, e.volumes};
    short_cycles.cycle_log_bytes = 1;
    run_volume_scan(short_cycles, request);
    auto full = catalog_dump(plain);
    for (const db::Catalog* c : {&catalog, &small}) {
      SCOPED_TRACE(c->path().string());
      auto fast = catalog_dump(*c);
      EXPECT_GT(fast.size(), 1000u);
      ASSERT_EQ(fast.size(), full.size());
      int shown = 0;
      for (std::size_t i = 0; i < fast.size() && shown < 5; ++i) {
        if (fast[i] != full[i]) {
          ADD_FAILURE() << "line " << i << ": " << fast[i] << " != " << full[i];
          ++shown;
        }
      }
    }
  };
  scan_both(std::nullopt);
  // Nothing changed.
  scan_both(std::nullopt);
  // A new time, a new size, a deleted file, a new file, a moved folder.
  set_mtime(root / "a.txt", 1'800'000'000);
  tmp.write_file("disk/README", "longer text");
  fs::remove(root / "Photo.JPG");
  tmp.write_file("disk/new.png", "p");
  fs::rename(root / "sub/deep", root / "sub/deeper");
  scan_both(true);
  // Deleted without marking, then back again.
  fs::remove(root / "bulk/d3/f3.dat");
  scan_both(false);
  tmp.write_file("disk/Photo.JPG", "back");
  scan_both(true);
}

// Jumps from 1 s to `after` from the n-th reading on. The writer reads the
// clock when it begins, the walk when it starts; the writer's commit check
// after the root folder and after each full file batch, and the progress
// tick after each classified entry, read it too.
class SteppingClock final : public MonotonicClock {
 public:
  explicit SteppingClock(int jump_at, int after = 2) : jump_at_(jump_at), after_(after) {}
  time_point now() const override {
    return time_point(std::chrono::seconds(++reads_ >= jump_at_ ? after_ : 1));
  }

 private:
  int jump_at_;
  int after_;
  mutable int reads_ = 0;
};

TEST_F(ScanFixture, CancelAtATickKeepsTheCommittedBatches) {
  for (int i = 0; i < 300; ++i) tmp.write_file(fmt::format("disk/f{:03}.txt", i), "ab");
  // Readings: the writer's start, the walk's start, the root's commit check
  // and tick, then one tick per file and a commit check after the 75th and
  // 150th: the 225th file's commit check is reading 231, and its tick, right
  // after that commit, cancels.
  SteppingClock clock(231, 10);
  on_identify = [&] { cancel_scans(epoch); };
  auto e = env();
  ScanEnvironment cancelled{e.catalog, e.events, e.scan_epoch, e.volumes, clock};
  EXPECT_EQ(failure_of([&] {
              run_volume_scan(cancelled, ScanVolumeRequest{kUuid, {}, {}});
            }),
            "Scan cancelled");

  EXPECT_EQ(count("SELECT COUNT(*) FROM folders"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM files WHERE is_present = 1"), 225);
  EXPECT_EQ(count("SELECT COUNT(*) FROM files_name_fts WHERE files_name_fts MATCH 'txt'"), 225);
  EXPECT_EQ(count("SELECT COUNT(*) FROM scans WHERE status = 'failed' AND finished_at IS NOT NULL"),
            1);
  auto c = conn();
  auto v = c.prepare(
      "SELECT file_count, folder_count, total_size, last_scanned_at, updated_at FROM volumes");
  ASSERT_TRUE(v.step());
  EXPECT_EQ(v.get_int64(0), 0);
  EXPECT_EQ(v.get_int64(1), 0);
  EXPECT_EQ(v.get_int64(2), 0);
  EXPECT_TRUE(v.is_null(3));
  EXPECT_EQ(v.get_text(4), "2024-01-01T00:00:00+00:00");
  ASSERT_EQ(sink.events().size(), 1u);
  const auto p = sink.events()[0].payload;
  EXPECT_EQ(p["phase"], "failed");
  // The event and the scan's row report what the catalog kept.
  EXPECT_EQ(p["scannedFiles"], 225);
  EXPECT_EQ(p["scannedFolders"], 1);
  EXPECT_EQ(p["scannedBytes"], 450);
  EXPECT_EQ(
      count("SELECT scanned_files * 1000000 + scanned_folders * 1000 + scanned_bytes FROM scans"),
      225'001'450);
  EXPECT_TRUE(p["estimatedProgress"].is_null());
  EXPECT_TRUE(p["currentPath"].is_null());

  // The next scan is not affected by the old cancel.
  on_identify = nullptr;
  auto result = scan();
  EXPECT_EQ(result.scanned_files, 300u);
}

// The indexes of a new catalog, by name and definition.
std::vector<std::string> index_list(sqlite::Connection& c) {
  std::vector<std::string> out;
  auto s = c.prepare(
      "SELECT name || ' ' || sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER "
      "BY name");
  while (s.step()) out.push_back(s.get_text(0));
  return out;
}

// A first scan builds the indexes after its rows. Stopped after its first
// commit, by a cancel or by a kill (a child process that ends at that
// point), the catalog keeps the committed rows and has every index again:
// at once after a cancel, after the next open after a kill. The next scan
// then leaves the catalog a full rewrite leaves.
TEST_F(ScanFixture, FirstScanStoppedAfterACommitKeepsRowsAndEveryIndex) {
  std::vector<std::string> schema;
  {
    TempDir fresh;
    auto c = db::open_catalog_connection(db::open_catalog(fresh / "velmor.sqlite3"));
    schema = index_list(c);
  }
  ASSERT_GT(schema.size(), 20u);
  for (int i = 0; i < 300; ++i) tmp.write_file(fmt::format("disk/d{}/f{:03}.txt", i % 3, i), "ab");
  struct Case {
    const char* stop;
  };
  for (const Case& k : {Case{"cancel"}, Case{"kill"}}) {
    SCOPED_TRACE(k.stop);
    conn().exec(
        "DELETE FROM files; DELETE FROM folders; DELETE FROM scans; DELETE FROM "
        "volume_extension_stats");
    // Readings as in the cancel test, with three folders before the files.
    SteppingClock clock(237, 10);
    auto e = env();
    ScanEnvironment stopping{e.catalog, e.events, e.scan_epoch, e.volumes, clock};
    if (std::string(k.stop) == "cancel") {
      on_identify = [&] { cancel_scans(epoch); };
      EXPECT_EQ(failure_of([&] {
                  run_volume_scan(stopping, ScanVolumeRequest{kUuid, {}, {}});
                }),
                "Scan cancelled");
      on_identify = nullptr;
    } else {
      struct ExitingClock final : public MonotonicClock {
        time_point now() const override {
          if (++reads == 238) ::_exit(0);  // the tick right after the first commit
          return time_point(std::chrono::seconds(reads >= 237 ? 10 : 1));
        }
        mutable int reads = 0;
      } exiting;
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ScanEnvironment killed{e.catalog, e.events, e.scan_epoch, e.volumes, exiting};
        try {
          run_volume_scan(killed, ScanVolumeRequest{kUuid, {}, {}});
        } catch (...) {
        }
        ::_exit(1);  // not stopped where it should have been
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), 0);
      auto c = conn();
      EXPECT_LT(index_list(c).size(), schema.size());  // killed before the indexes were built
      db::open_catalog(catalog.path());
    }
    auto c = conn();
    EXPECT_EQ(index_list(c), schema);
    EXPECT_EQ(c.query_one<std::string>("PRAGMA integrity_check"), "ok");
    c.exec("INSERT INTO files_name_fts(files_name_fts) VALUES ('integrity-check')");
    EXPECT_EQ(count("SELECT COUNT(*) FROM files"), 225);
    EXPECT_EQ(count("SELECT COUNT(*) FROM files_name_fts WHERE files_name_fts MATCH 'txt'"), 225);
    EXPECT_EQ(count("SELECT COUNT(*) FROM folders"), 4);
  }
  // The next scan completes the catalog as a full rewrite of a new one does.
  scan();
  db::Catalog plain = db::open_catalog(tmp / "plain/velmor.sqlite3");
  register_volume(plain, services, root);
  auto e = env();
  ScanEnvironment rewrite{plain, e.events, e.scan_epoch, e.volumes};
  rewrite.skip_unchanged = false;
  run_volume_scan(rewrite, ScanVolumeRequest{kUuid, {}, {}});
  auto c = conn();
  EXPECT_EQ(index_list(c), schema);
  EXPECT_EQ(count("SELECT COUNT(*) FROM files WHERE is_present = 1"), 300);
  auto p = db::open_catalog_connection(plain);
  for (const char* q :
       {"SELECT group_concat(relative_path || ':' || size_bytes || ':' || is_present, ',') FROM "
        "(SELECT * "
        "FROM files ORDER BY relative_path)",
        "SELECT group_concat(relative_path || ':' || total_size || ':' || file_count, ',') FROM "
        "(SELECT * FROM folders ORDER BY relative_path)",
        "SELECT group_concat(day || ':' || all_count, ',') FROM volume_day_stats"}) {
    EXPECT_EQ(c.query_one<std::string>(q), p.query_one<std::string>(q)) << q;
  }
}

TEST_F(ScanFixture, RunningEventsCarryTheEntryJustProcessed) {
  tmp.write_file("disk/a.txt", std::string(600, 'x'));
  SteppingClock clock(4);  // due at the root's tick
  auto e = env();
  ScanEnvironment stepping{e.catalog, e.events, e.scan_epoch, e.volumes, clock};
  run_volume_scan(stepping, ScanVolumeRequest{kUuid, {}, {}});
  ASSERT_EQ(sink.events().size(), 2u);
  EXPECT_EQ(sink.events()[0].payload["phase"], "running");
  EXPECT_EQ(sink.events()[0].payload["currentPath"], ".");
  EXPECT_EQ(sink.events()[0].payload["scannedFolders"], 1);
  EXPECT_EQ(sink.events()[0].payload["estimatedProgress"], 0.0);
  EXPECT_EQ(sink.events()[1].payload["phase"], "completed");
}

// One second later at every reading: every entry's tick emits.
class StridingClock final : public MonotonicClock {
 public:
  time_point now() const override { return time_point(std::chrono::seconds(++reads_)); }

 private:
  mutable int reads_ = 0;
};

TEST_F(ScanFixture, ProgressIsMeasuredAgainstWhatTheScanCanMeet) {
  // 600 of the disk's 1000 bytes in use: a first scan of 300 bytes is half done.
  auto d = test_disk(root);
  d.available_space = 400;
  services.set_disks({d});
  auto estimate_at_the_file = [&](std::size_t size) {
    tmp.write_file("disk/a.txt", std::string(size, 'x'));
    const std::size_t first = sink.events().size();
    StridingClock clock;
    auto e = env();
    ScanEnvironment striding{e.catalog, e.events, e.scan_epoch, e.volumes, clock};
    run_volume_scan(striding, ScanVolumeRequest{kUuid, {}, {}});
    const auto events = sink.events();
    EXPECT_EQ(events.back().payload["estimatedProgress"], 100.0);
    for (std::size_t i = first; i < events.size(); ++i) {
      if (events[i].payload["currentPath"] == "a.txt")
        return events[i].payload["estimatedProgress"];
    }
    ADD_FAILURE() << "no event at the file";
    return nlohmann::ordered_json();
  };
  EXPECT_EQ(estimate_at_the_file(300), 50.0);
  // A re-scan measures against the 300 bytes the last one found.
  EXPECT_EQ(estimate_at_the_file(150), 50.0);
}

TEST_F(ScanFixture, FailureAfterTheScanRowRecordsFailed) {
  tmp.write_file("disk/a.txt", "x");
  // The first file batch meets a catalog without its files table.
  conn().exec("PRAGMA foreign_keys = OFF; ALTER TABLE files RENAME TO files_gone");
  EXPECT_EQ(failure_of([&] { scan(); }).rfind("no such table: files", 0), 0u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM scans WHERE status = 'failed' AND finished_at IS NOT NULL"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM folders"), 0);  // rolled back
  ASSERT_EQ(sink.events().size(), 1u);
  EXPECT_EQ(sink.events()[0].payload["phase"], "failed");
}

// Each reading 300 ms after the last: every tick emits, a cycle commits
// every few entries.
class AdvancingClock final : public MonotonicClock {
 public:
  time_point now() const override { return time_point(std::chrono::milliseconds(300 * ++reads_)); }

 private:
  mutable std::atomic<int> reads_ = 0;
};

// Holds the scan in its `hold_at`-th running event until released.
class HoldingSink final : public ports::EventSink {
 public:
  explicit HoldingSink(int hold_at) : hold_at_(hold_at) {}
  void emit(const std::string&, const nlohmann::ordered_json& payload) override {
    if (payload["phase"] == "completed") completed = true;
    if (payload["phase"] != "running" || ++running_ != hold_at_) return;
    reached.set_value();
    released.wait();
  }
  std::promise<void> reached;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> completed = false;

 private:
  int hold_at_;
  int running_ = 0;
};

// A scan on a thread of its own, held in its `hold_at`-th running event once
// constructed; release() lets it finish and gives its failure ("" for none).
class HeldScan {
 public:
  HeldScan(const db::Catalog& catalog, const volumes::VolumeServices& volumes,
           std::atomic<std::uint64_t>& epoch, const std::string& uuid, int hold_at)
      : holding_(hold_at), env_{catalog, holding_, epoch, volumes, clock_} {
    scanning_ = std::thread([this, uuid] {
      try {
        run_volume_scan(env_, {uuid, {}, {}});
      } catch (const std::exception& e) {
        failure_ = e.what();
      }
    });
    holding_.reached.get_future().wait();
  }
  ~HeldScan() {
    if (scanning_.joinable()) release();
  }
  std::string release() {
    holding_.release.set_value();
    scanning_.join();
    return failure_;
  }
  bool completed() const { return holding_.completed; }

 private:
  AdvancingClock clock_;
  HoldingSink holding_;
  ScanEnvironment env_;
  std::thread scanning_;
  std::string failure_;
};

// A deletion of the volume or a reset that starts while the scan has committed
// rows stops the scan, waits for it, and leaves no row, summary or scan of
// the volume.
TEST_F(ScanFixture, ARemovalStopsTheVolumesScanAndLeavesNothingOfIt) {
  for (int i = 0; i < 400; ++i) tmp.write_file(fmt::format("disk/d{}/f{:03}.txt", i % 7, i), "ab");
  const struct {
    const char* name;
    std::function<void()> remove;
    std::string stopped;
  } removals[] = {
      {"deletion", [&] { EXPECT_TRUE(db::delete_volume_data(catalog, kUuid)); },
       fmt::format("Scan stopped: volume {} is being removed", kUuid)},
      {"reset", [&] { EXPECT_EQ(db::clear_catalog(catalog).deleted_volumes, 1); },
       "Scan stopped: the catalog is being reset"},
  };
  for (const auto& removal : removals) {
    SCOPED_TRACE(removal.name);
    if (count("SELECT COUNT(*) FROM volumes") == 0) {
      register_volume(catalog, services, root);
      kUuid = conn().query_one<std::string>("SELECT uuid FROM volumes");
    }
    HeldScan held(catalog, hooked, epoch, kUuid, 300);
    EXPECT_GT(count("SELECT COUNT(*) FROM files"), 0);

    std::promise<void> waiting;
    db::set_removal_wait_hook([&] { waiting.set_value(); });
    std::thread removing(removal.remove);
    waiting.get_future().wait();
    db::set_removal_wait_hook(nullptr);
    const std::string scan_failure = held.release();
    removing.join();

    EXPECT_EQ(scan_failure, removal.stopped);
    for (const char* table :
         {"volumes", "files", "folders", "scans", "volume_extension_stats", "volume_day_stats"}) {
      EXPECT_EQ(count(fmt::format("SELECT COUNT(*) FROM {}", table)), 0) << table;
    }
    auto c = conn();
    EXPECT_FALSE(c.prepare("PRAGMA foreign_key_check").step());
    EXPECT_EQ(c.query_one<std::string>("PRAGMA integrity_check"), "ok");
  }
}

// A user saving notes all through a first scan (rows, index builds,
// completion) fails neither the scan nor one of the notes: no transaction of
// the scan reads first and then finds it cannot write.
TEST_F(ScanFixture, UserWritesDuringAFirstScanFailNeitherSide) {
  for (int i = 0; i < 3000; ++i)
    tmp.write_file(fmt::format("disk/d{:02}/f{:04}.txt", i % 50, i), "ab");
  cycle_log_bytes = 1 << 16;
  const auto volume_id = count("SELECT id FROM volumes");
  std::atomic<bool> done = false;
  int notes = 0;
  std::string write_failure;
  std::thread user([&] {
    auto c = conn();
    // Takes the lock the moment the scan lets it go.
    sqlite3_busy_handler(
        c.raw(),
        [](void*, int) {
          std::this_thread::sleep_for(std::chrono::microseconds(100));
          return 1;
        },
        nullptr);
    try {
      while (!done) {
        // Each holds the write lock for a while, as a longer write would.
        sqlite::Transaction tx(c, "BEGIN IMMEDIATE");
        db::write_note(c, "volume", volume_id, fmt::format("note {}", ++notes));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        tx.commit();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    } catch (const std::exception& e) {
      write_failure = e.what();
    }
  });
  const std::string scan_failure = failure_of([&] { scan(); });
  done = true;
  user.join();
  EXPECT_EQ(scan_failure, "");
  EXPECT_EQ(write_failure, "");
  EXPECT_GT(notes, 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM files WHERE is_present = 1"), 3000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM scans WHERE status = 'completed'"), 1);
}

// A user's write that waits for the lock while the scan walks lands at the
// scan's next commit, not after the scan: the moment between two of its
// transactions is too short for the write's busy time-out to catch.
TEST_F(ScanFixture, AWaitingUserWriteGoesInAtTheNextCommit) {
  for (int i = 0; i < 400; ++i) tmp.write_file(fmt::format("disk/d{}/f{:03}.txt", i % 7, i), "ab");
  HeldScan held(catalog, hooked, epoch, kUuid, 100);
  const auto volume_id = count("SELECT id FROM volumes");
  std::atomic<bool> scan_done_first = true;
  std::thread user([&] {
    db::WriteTurn turn(catalog.path().string());
    auto c = conn();
    db::write_note(c, "volume", volume_id, "while scanning");
    scan_done_first = held.completed();
  });
  // The write is waiting for the lock by then.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string scan_failure = held.release();
  user.join();
  EXPECT_EQ(scan_failure, "");
  EXPECT_FALSE(scan_done_first);
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes"), 1);
}

}  // namespace
}  // namespace velmor::scanner
