/*
 * Checks the catalog totals and the folder statistics against small catalogs built row by row. The
 * folder names are chosen so that a loose prefix, a LIKE pattern or a comparison ignoring case
 * would give different numbers from an exact subtree match.
 */
#include "search/catalog_stats.h"

#include <gtest/gtest.h>

#include "testing/message_of.h"
#include "testing/search_catalog.h"

namespace velmor::search {
namespace {

using testing::message_of;

TEST(CatalogTotals, SumsTheVolumeRows) {
  testing::SearchCatalog db;
  // With no volume rows SUM yields NULL, which the query turns into zeros.
  EXPECT_EQ(db_get_catalog_totals(db.catalog()), std::make_pair(std::int64_t{0}, std::int64_t{0}));
  const auto a = db.add_volume("a", "A");
  db.add_volume("never-scanned", "N");
  const auto b = db.add_volume("b", "B");
  db.conn().execute("UPDATE volumes SET total_size = 1000, file_count = 3 WHERE id = ?1", a);
  db.conn().execute("UPDATE volumes SET total_size = 24, file_count = 2 WHERE id = ?1", b);
  // The totals come from the volume rows alone, so this file's 99 bytes must not show up in the
  // 1024.
  db.add_file(a, "not-counted.txt", {99});
  EXPECT_EQ(db_get_catalog_totals(db.catalog()),
            std::make_pair(std::int64_t{5}, std::int64_t{1024}));
}

class FolderStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    v_ = db.add_volume("vol", "Disk");
    other_ = db.add_volume("other", "Other");
    // "a/bc" shares a prefix with "a/b" without lying below it, "A" differs from "a" only in case,
    // and "a_b" and "a%b" would match "a/b" if read as LIKE patterns.
    for (const char* f : {"a", "a/b", "a/b/c", "a/bc", "A", "A/B", "a_b", "a%b", "empty"}) {
      db.add_folder(v_, f);
    }
    // The same path on a second volume; its 1000 bytes must not leak into the results for "vol".
    db.add_folder(other_, "a/b");
    db.add_file(v_, "a/b/one.txt", {10});
    db.add_file(v_, "a/b/c/two.txt", {20});
    db.add_file(v_, "a/b/gone.txt", {5, std::nullopt, std::nullopt, false});
    db.add_file(v_, "a/bc/no.txt", {100});
    db.add_file(v_, "A/B/no.txt", {200});
    db.add_file(v_, "a_b/no.txt", {300});
    db.add_file(v_, "a%b/yes.txt", {7});
    db.add_file(v_, "a/top.txt", {1});
    db.add_file(other_, "a/b/other.txt", {1000});
  }
  FolderStats stats(const std::string& path, const std::string& uuid = "vol") {
    return db_get_folder_stats(db.catalog(), uuid, path);
  }
  testing::SearchCatalog db;
  std::int64_t v_ = 0, other_ = 0;
};

TEST_F(FolderStatsTest, ExactSubtree) {
  struct Case {
    std::string path;
    std::int64_t files, folders, size;
  };
  // For "a/b" the files are 10 + 20 + 5 = 35 bytes and the folders are itself and "a/b/c". "a"
  // adds 100 and 1 byte, giving 136. Trailing slashes and blanks are dropped, but a leading "/" or
  // "./" is kept and matches nothing. A file's own path counts that file and no folder.
  const Case cases[] = {
      {"a/b", 3, 2, 35},         {" a/b// ", 3, 2, 35}, {"a", 5, 4, 136},   {"a%b", 1, 1, 7},
      {"a_b", 1, 1, 300},        {"A", 1, 2, 200},      {"empty", 0, 1, 0}, {"never", 0, 0, 0},
      {"a/b/one.txt", 1, 0, 10}, {"/a/b", 0, 0, 0},     {"./a/b", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto s = stats(c.path);
    EXPECT_EQ(s.file_count, c.files) << c.path;
    EXPECT_EQ(s.folder_count, c.folders) << c.path;
    EXPECT_EQ(s.total_size_bytes, c.size) << c.path;
  }
  EXPECT_EQ(to_json(stats("a/b")).dump(),
            "{\"fileCount\":3,\"folderCount\":2,\"totalSizeBytes\":35}");
}

TEST_F(FolderStatsTest, RootAndUnknownVolume) {
  // Each spelling comes down to the root. With an unknown volume the lookup error must win over
  // the root error.
  for (const char* root : {"", "///", ".", " . ", "./", "  "}) {
    EXPECT_EQ(message_of([&] { stats(root); }), "Root folder has no stats") << root;
    EXPECT_EQ(message_of([&] { stats(root, "nope"); }), "Query returned no rows") << root;
  }
  // The uuid is compared as given, without trimming the leading blank.
  EXPECT_EQ(message_of([&] { stats("a", " vol"); }), "Query returned no rows");
}

}  // namespace
}  // namespace velmor::search
