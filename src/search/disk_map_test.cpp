/*
 * Runs the disk map against a small catalog and checks which source each number came from. The
 * fixture gives volumes and folders stored totals that differ from the sums of their files, so an
 * expected value shows whether the stored row or the files were read. Static helpers turn result
 * lists into short strings for comparison, and row counts on the cache table show when it was
 * filled. The order of calls matters inside a test, because an earlier request can fill the cache
 * that a later one reads.
 */
#include "search/disk_map.h"

#include <gtest/gtest.h>

#include "testing/search_catalog.h"

namespace velmor::search {
namespace {

using Strings = std::vector<std::string>;

class DiskMapTest : public ::testing::Test {
 protected:
  // The present files of "a" sum to 685 bytes in 8 files, against a stored 1000 in 6. In "docs"
  // the files give 605 in 5, against a stored 600 in 4.
  void SetUp() override {
    a_ = db.add_volume("a", "alpha");
    b_ = db.add_volume("b", "Beta", "Backup");
    db.add_volume("n", "never");
    db.conn().execute("UPDATE volumes SET total_size = 1000, file_count = 6 WHERE id = ?1", a_);
    db.conn().execute("UPDATE volumes SET total_size = 1000, file_count = 1 WHERE id = ?1", b_);
    folder(a_, "docs", 600, 4);
    folder(a_, "docs/sub", 100, 1);
    folder(a_, "docs2", 50, 1);
    folder(a_, "a_b", 10, 1);
    folder(a_, "axb", 20, 1);
    db.add_file(a_, "docs/Report.PDF", {300, 1});
    db.add_file(a_, "docs/notes.pdf", {200, 2});
    db.add_file(a_, "docs/sub/raw", {100, 3});
    db.add_file(a_, "docs/sub/blank. ", {0, 4});
    // The file that is not present: its 70 bytes may show only when missing files are included.
    db.add_file(a_, "docs/old.doc", {70, 5, std::nullopt, false});
    db.add_file(a_, "docs2/x.jpg", {50, 6});
    db.add_file(a_, "a_b/y.jpg", {10, 7});
    db.add_file(a_, "axb/z.jpg", {20, 8});
    db.add_file(a_, "docs/loose.txt", {5, 9, std::nullopt, true, true});
    db.add_file(b_, "big.iso", {1000, 10});
  }
  // Sets the totals by a direct update after the folder is added, so they need not agree with its
  // files.
  void folder(std::int64_t volume, const std::string& path, std::int64_t size, std::int64_t count) {
    const auto id = db.add_folder(volume, path);
    db.conn().execute("UPDATE folders SET total_size = ?1, file_count = ?2 WHERE id = ?3", size,
                      count, id);
  }
  DiskMapSummary run(const DiskMapRequest& r) { return db_get_disk_map_summary(db.catalog(), r); }
  // Each entry reads uuid:size:count, so one comparison covers order and values.
  static Strings volumes(const DiskMapSummary& s) {
    Strings out;
    for (const auto& v : s.volumes)
      out.push_back(fmt::format("{}:{}:{}", v.volume_uuid, v.size_bytes, v.file_count));
    return out;
  }
  static Strings folders(const DiskMapSummary& s) {
    Strings out;
    for (const auto& f : s.folders)
      out.push_back(fmt::format("{}:{}:{}", f.path, f.size_bytes, f.file_count));
    return out;
  }
  static Strings extensions(const DiskMapSummary& s) {
    Strings out;
    for (const auto& e : s.extensions)
      out.push_back(fmt::format("{}:{}:{}", e.extension, e.size_bytes, e.file_count));
    return out;
  }
  static Strings largest(const DiskMapSummary& s) {
    Strings out;
    for (const auto& f : s.largest_files) out.push_back(f.relative_path);
    return out;
  }
  testing::SearchCatalog db;
  std::int64_t a_ = 0, b_ = 0;
};

// Uses its own catalog without the fixture's data. Comparing the whole dump also fixes the key
// order and shows empty lists as "[]".
TEST(DiskMap, EmptyCatalog) {
  testing::SearchCatalog db;
  const auto s = db_get_disk_map_summary(db.catalog(), {});
  EXPECT_EQ(to_json(s).dump(),
            "{\"volumeUuid\":null,\"scopePath\":\".\",\"totalSize\":0,\"totalFiles\":0,"
            "\"volumes\":[],\"folders\":[],\"extensions\":[],\"largestFiles\":[]}");
}

TEST_F(DiskMapTest, AllVolumesAtTheRootReadStoredTotals) {
  const auto s = run({});
  EXPECT_EQ(s.total_size, 2000);
  EXPECT_EQ(s.total_files, 7);
  // "a" and "b" tie at 1000, so the lowercase name decides: "alpha" comes before "Beta", which a
  // case-sensitive sort would reverse.
  EXPECT_EQ(volumes(s), (Strings{"a:1000:6", "b:1000:1", "n:0:0"}));
  EXPECT_TRUE(s.folders.empty());
  EXPECT_EQ(extensions(s),
            (Strings{"iso:1000:1", "pdf:500:2", "(none):100:2", "jpg:80:3", "txt:5:1"}));
  EXPECT_EQ(largest(s).front(), "big.iso");
  // Nine of the ten files are present, while total_files above is 7 because it adds the stored
  // counts 6 and 1.
  EXPECT_EQ(largest(s).size(), 9u);
}

// The all-volume list sums the per-volume caches (filled or not): the same
// list as grouping every present file.
TEST_F(DiskMapTest, AllVolumeExtensionsEqualGroupingEveryFile) {
  // Groups the files table directly on each call, with no use of the cache.
  const auto reference = [&] {
    Strings out;
    auto stmt = db.conn().prepare(
        "SELECT CASE WHEN TRIM(extension) = '' THEN '(none)' ELSE LOWER(extension) END AS ext, "
        "SUM(size_bytes) AS total, COUNT(*) FROM files WHERE is_present = 1 GROUP BY ext "
        "ORDER BY total DESC, ext ASC");
    while (stmt.step()) {
      out.push_back(
          fmt::format("{}:{}:{}", stmt.get_text(0), stmt.get_int64(1), stmt.get_int64(2)));
    }
    return out;
  };
  DiskMapRequest one;
  one.volume_uuid = "b";
  // The first round groups files and the second reads stored rows; both must give the same list.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "no cache" : "one volume cached");
    EXPECT_EQ(extensions(run({})), reference());
    run(one);  // fills b's cache
  }
}

TEST_F(DiskMapTest, OneVolumeFillsTheExtensionCacheOnce) {
  DiskMapRequest r;
  r.volume_uuid = " a ";
  r.extensions_limit = 2;
  auto s = run(r);
  EXPECT_EQ(s.volume_uuid, "a");
  EXPECT_EQ(s.total_size, 1000);
  EXPECT_EQ(volumes(s), Strings{"a:1000:6"});
  EXPECT_EQ(folders(s), (Strings{"docs:600:4", "docs2:50:1", "axb:20:1", "a_b:10:1"}));
  EXPECT_EQ(extensions(s), (Strings{"pdf:500:2", "(none):100:2"}));
  // Every extension went into the cache with one time.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM volume_extension_stats WHERE volume_id = 1"), 4);
  // The limit of 2 cut only the answer: all four extensions of "a" were stored, under a single
  // timestamp.
  EXPECT_EQ(db.count("SELECT COUNT(DISTINCT updated_at) FROM volume_extension_stats"), 1);
  // A later request reads the cache: a changed file does not show.
  db.conn().execute("UPDATE files SET size_bytes = 9999 WHERE name = 'x.jpg'");
  // Raised so that jpg is within the list. Regrouping would give 10029 bytes for it (9999 + 10 +
  // 20); the cached 80 must come back.
  r.extensions_limit = 10;
  s = run(r);
  EXPECT_EQ(extensions(s), (Strings{"pdf:500:2", "(none):100:2", "jpg:80:3", "txt:5:1"}));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM volume_extension_stats"), 4);
}

TEST_F(DiskMapTest, MissingFilesBypassTheCache) {
  DiskMapRequest r;
  r.volume_uuid = "a";
  r.include_missing = true;
  const auto s = run(r);
  // 685 present bytes plus the missing 70, in place of the stored 1000.
  EXPECT_EQ(s.total_size, 755);
  EXPECT_EQ(s.total_files, 9);
  EXPECT_EQ(volumes(s), Strings{"a:755:9"});
  EXPECT_EQ(extensions(s),
            (Strings{"pdf:500:2", "(none):100:2", "jpg:80:3", "doc:70:1", "txt:5:1"}));
  // Sums that include missing files must not enter the cache, which holds present files only.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM volume_extension_stats"), 0);
}

TEST_F(DiskMapTest, ScopeOnOneVolume) {
  DiskMapRequest r;
  r.volume_uuid = "a";
  r.scope_path = "/docs/";
  auto s = run(r);
  EXPECT_EQ(s.scope_path, "docs");
  // Present files only: the scope folder's stored totals.
  EXPECT_EQ(s.total_size, 600);
  EXPECT_EQ(s.total_files, 4);
  // The volume entry carries the scope folder's totals, not the volume's own 1000.
  EXPECT_EQ(volumes(s), Strings{"a:600:4"});
  // Only direct children are listed, and "docs2" is kept out although it shares the prefix.
  EXPECT_EQ(folders(s), Strings{"docs/sub:100:1"});
  EXPECT_EQ(extensions(s), (Strings{"pdf:500:2", "(none):100:2", "txt:5:1"}));
  EXPECT_EQ(largest(s), (Strings{"docs/Report.PDF", "docs/notes.pdf", "docs/sub/raw",
                                 "docs/loose.txt", "docs/sub/blank. "}));
  // With missing files the files are summed.
  r.include_missing = true;
  s = run(r);
  // 605 present bytes plus the missing 70; the stored 600 no longer applies.
  EXPECT_EQ(s.total_size, 675);
  EXPECT_EQ(s.total_files, 6);
  // The underscore of a scope is literal.
  r.scope_path = "a_b";
  s = run(r);
  // As a LIKE pattern "a_b" would also match "axb" and bring in its 20-byte file.
  EXPECT_EQ(largest(s), Strings{"a_b/y.jpg"});
  EXPECT_EQ(extensions(s), Strings{"jpg:10:1"});
}

TEST_F(DiskMapTest, ScopeOverAllVolumesSumsFiles) {
  DiskMapRequest r;
  r.scope_path = "docs";
  const auto s = run(r);
  // Without a volume the files are summed, giving 605 where the stored folder row says 600.
  EXPECT_EQ(s.total_size, 605);
  EXPECT_EQ(s.total_files, 5);
  // "b" has no file under the scope, so it is left out instead of being listed with zeros.
  EXPECT_EQ(volumes(s), Strings{"a:605:5"});
  EXPECT_TRUE(s.folders.empty());
  EXPECT_EQ(extensions(s), (Strings{"pdf:500:2", "(none):100:2", "txt:5:1"}));
}

TEST_F(DiskMapTest, EmptyScopeAndUnknownVolume) {
  DiskMapRequest r;
  r.volume_uuid = "a";
  r.scope_path = "///";
  auto s = run(r);
  EXPECT_EQ(s.scope_path, "");
  EXPECT_EQ(s.total_size, 0);
  // The volume is known but the empty scope has no folder row, so it is listed with zeros. The
  // unknown volume below gives an empty list.
  EXPECT_EQ(volumes(s), Strings{"a:0:0"});
  EXPECT_TRUE(s.folders.empty());
  EXPECT_TRUE(s.extensions.empty());
  EXPECT_TRUE(s.largest_files.empty());
  r.volume_uuid = "nope";
  r.scope_path.reset();
  s = run(r);
  EXPECT_EQ(to_json(s).dump(),
            "{\"volumeUuid\":\"nope\",\"scopePath\":\".\",\"totalSize\":0,\"totalFiles\":0,"
            "\"volumes\":[],\"folders\":[],\"extensions\":[],\"largestFiles\":[]}");
}

TEST_F(DiskMapTest, Limits) {
  DiskMapRequest r;
  r.volume_uuid = "a";
  r.folders_limit = 0;
  r.extensions_limit = 0;
  r.files_limit = 0;
  auto s = run(r);
  // A folder limit of 0 acts as 1, which leaves the largest folder.
  EXPECT_EQ(folders(s), Strings{"docs:600:4"});
  EXPECT_TRUE(s.extensions.empty());
  EXPECT_TRUE(s.largest_files.empty());
  // With a limit of 0 the cache is not even filled. The files added next depend on this: rows
  // already stored for "b" would hide their extensions.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM volume_extension_stats"), 0);
  for (int i = 0; i < 40; ++i) db.add_file(b_, fmt::format("f{}.e{}", i, i), {i});
  for (int i = 0; i < 30; ++i) db.add_volume(fmt::format("v{}", i), "v");
  r = {};
  r.files_limit = 10000;
  r.extensions_limit = 10000;
  s = run(r);
  EXPECT_EQ(s.volumes.size(), 24u);
  // 40 new extensions plus iso, pdf, (none), jpg and txt. This and the 49 files lie below the
  // maximums of 100 and 200, so nothing is cut.
  EXPECT_EQ(s.extensions.size(), 45u);
  EXPECT_EQ(s.largest_files.size(), 49u);
  // Clearing the request brings back the default limits, 24 extensions and 30 files.
  r = {};
  s = run(r);
  EXPECT_EQ(s.extensions.size(), 24u);
  EXPECT_EQ(s.largest_files.size(), 30u);
}

TEST_F(DiskMapTest, LargestFileTiesAndJson) {
  db.add_file(b_, "b.bin", {1000, std::nullopt});
  db.add_file(b_, "A.bin", {1000, 11});
  DiskMapRequest r;
  r.volume_uuid = "b";
  r.files_limit = 2;
  const auto s = run(r);
  // Three files tie at 1000 bytes. By lowercase name the order is a.bin, b.bin, big.iso, and the
  // limit of 2 drops the last.
  EXPECT_EQ(largest(s), (Strings{"A.bin", "b.bin"}));
  EXPECT_EQ(to_json(s.largest_files[1]).dump(),
            fmt::format("{{\"id\":{},\"volumeUuid\":\"b\",\"volumeName\":\"Beta\","
                        "\"volumeLabel\":\"Backup\",\"relativePath\":\"b.bin\",\"name\":\"b.bin\","
                        "\"extension\":\"bin\",\"sizeBytes\":1000,\"modifiedAt\":null}}",
                        s.largest_files[1].id));
  // fileCount stays 1 although "b" now has three files, because the stored volume row is reported.
  EXPECT_EQ(to_json(s.volumes[0]).dump(),
            "{\"volumeUuid\":\"b\",\"volumeName\":\"Beta\",\"volumeLabel\":\"Backup\","
            "\"sizeBytes\":1000,\"fileCount\":1}");
}

}  // namespace
}  // namespace velmor::search
