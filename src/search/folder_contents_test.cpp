/*
 * Checks folder listings and their JSON against a small catalog that SetUp fills anew for each
 * test. The volume "vol" mixes present and missing rows, names holding LIKE and GLOB wildcards,
 * and files that have no folder row. Most tests go through list(), which supplies default
 * arguments, and compare the returned names in order. The expected names and totals depend on the
 * exact fixture rows, so a row added there can change several tests.
 */
#include "search/folder_contents.h"

#include <gtest/gtest.h>

#include "testing/search_catalog.h"

namespace velmor::search {
namespace {

using Strings = std::vector<std::string>;

class FolderContentsTest : public ::testing::Test {
 protected:
  // In the file braces the first value is the size, the second the modification time and the
  // fourth whether the file is present; a true fifth value makes a file without a folder row.
  void SetUp() override {
    v_ = db.add_volume("vol", "Disk");
    // "Sub2" and "sub" differ in byte order and lower-case order, and "50%_x" carries both LIKE
    // wildcards.
    for (const char* f :
         {"B", "a", "Äpfel", "äpfel2", "docs", "docs/sub", "docs/Sub2", "50%_x", "br[a]ce"}) {
      db.add_folder(v_, f);
    }
    db.add_folder(v_, "gone", false);
    db.add_file(v_, "B.txt", {1});
    db.add_file(v_, "a.txt", {2, 100});
    db.add_file(v_, "Äpfel.txt", {3});
    db.add_file(v_, "ab.md", {4});
    db.add_file(v_, "x_abc.txt", {5});
    db.add_file(v_, "xyzabc.txt", {6});
    db.add_file(v_, "missing.txt", {7, std::nullopt, std::nullopt, false});
    db.add_file(v_, "docs/one.txt", {8});
    db.add_file(v_, "docs/sub/deep.txt", {9});
    // Rows whose folder row is missing are listed by their path.
    db.add_file(v_, "loose.txt", {10, std::nullopt, std::nullopt, true, true});
    db.add_file(v_, "nofolder/x.txt", {11, std::nullopt, std::nullopt, true, true});
    db.add_file(v_, "nofolder/y/z.txt", {12, std::nullopt, std::nullopt, true, true});
    db.add_file(v_, "n*f/star.txt", {13, std::nullopt, std::nullopt, true, true});
    db.add_file(v_, "nXf/other.txt", {14, std::nullopt, std::nullopt, true, true});
    db.add_file(v_, "[b]/br.txt", {15, std::nullopt, std::nullopt, true, true});
    db.add_file(v_, "b/plain.txt", {16, std::nullopt, std::nullopt, true, true});
  }

  // By default lists both kinds, present rows only, with a limit large enough to hold the whole
  // fixture on one page.
  FolderContentsPage list(const std::string& path, std::optional<std::string> query = {},
                          bool missing = false, std::uint32_t limit = 2000,
                          std::uint32_t offset = 0, bool files = true, bool folders = true) {
    return db_list_folder_contents(db.catalog(), "vol", path, query, missing, files, folders, limit,
                                   offset);
  }
  static Strings folder_names(const FolderContentsPage& p) {
    Strings out;
    for (const auto& f : p.folders) out.push_back(f.name);
    return out;
  }
  static Strings file_names(const FolderContentsPage& p) {
    Strings out;
    for (const auto& f : p.files) out.push_back(f.name);
    return out;
  }

  testing::SearchCatalog db;
  std::int64_t v_ = 0;
};

TEST_F(FolderContentsTest, RootListingAndOrders) {
  // A path that is empty or blank must list the same as ".".
  for (const char* root : {".", "", "  "}) {
    const auto page = list(root);
    // Folders in byte order of the name, files by their Unicode lower case.
    EXPECT_EQ(folder_names(page),
              (Strings{"50%_x", "B", "a", "br[a]ce", "docs", "Äpfel", "äpfel2"}))
        << root;
    EXPECT_EQ(file_names(page),
              (Strings{"a.txt", "ab.md", "B.txt", "x_abc.txt", "xyzabc.txt", "Äpfel.txt"}));
    // Nine present folders less the two under docs; "gone" is left out as missing.
    EXPECT_EQ(page.total_folders, 7);
    // "loose.txt" is not counted: the root has a folder row here, so files are matched by folder
    // id and those without one do not appear.
    EXPECT_EQ(page.total_files, 6);
    EXPECT_FALSE(page.has_more_files);
    EXPECT_FALSE(page.has_more_folders);
  }
}

// Runs each query against the root and checks both lists. The one- and two-character queries match
// name starts, the longer ones any position, so "abc" finds both x_abc.txt and xyzabc.txt.
TEST_F(FolderContentsTest, NameFilters) {
  struct Case {
    std::string query;
    Strings folders;
    Strings files;
  };
  // The "_" and "%" cases show that wildcards are taken literally: "x_" must not find xyzabc.txt,
  // and "50%" finds just the folder that contains it.
  const Case cases[] = {
      {"a", {"a"}, {"a.txt", "ab.md", "Äpfel.txt"}},
      {"A", {"a"}, {"a.txt", "ab.md", "Äpfel.txt"}},
      {"abc", {}, {"x_abc.txt", "xyzabc.txt"}},
      // Folders fold only ASCII; files compare normalised names.
      {"äp", {"äpfel2"}, {"Äpfel.txt"}},
      {"_", {}, {}},
      {"x_", {}, {"x_abc.txt"}},
      {"%", {}, {}},
      {"50%", {"50%_x"}, {}},
      {"  ",
       {"50%_x", "B", "a", "br[a]ce", "docs", "Äpfel", "äpfel2"},
       {"a.txt", "ab.md", "B.txt", "x_abc.txt", "xyzabc.txt", "Äpfel.txt"}},
  };
  for (const auto& c : cases) {
    const auto page = list(".", c.query);
    EXPECT_EQ(folder_names(page), c.folders) << c.query;
    EXPECT_EQ(file_names(page), c.files) << c.query;
    // All matches fit on one page, so the separately run count must equal the number of names
    // listed.
    EXPECT_EQ(page.total_files, static_cast<std::int64_t>(c.files.size())) << c.query;
  }
}

TEST_F(FolderContentsTest, PagingAndMissing) {
  // "Sub2" comes before "sub" because upper-case letters have lower byte values. The total stays 2
  // although the page holds one folder.
  auto page = list("docs", std::nullopt, false, 1, 0);
  EXPECT_EQ(folder_names(page), Strings{"Sub2"});
  EXPECT_TRUE(page.has_more_folders);
  EXPECT_EQ(page.total_folders, 2);
  // At offset 1 the query may fetch two rows but finds one, so no further page is reported.
  page = list("docs", std::nullopt, false, 1, 1);
  EXPECT_EQ(folder_names(page), Strings{"sub"});
  EXPECT_FALSE(page.has_more_folders);

  // "x" matches two files by prefix, which gives the file list the same two-page check.
  page = list(".", "x", false, 1, 0);
  EXPECT_EQ(file_names(page), Strings{"x_abc.txt"});
  EXPECT_TRUE(page.has_more_files);
  EXPECT_EQ(page.total_files, 2);
  page = list(".", "x", false, 1, 1);
  EXPECT_EQ(file_names(page), Strings{"xyzabc.txt"});
  EXPECT_FALSE(page.has_more_files);

  page = list(".", "missing", true);
  EXPECT_EQ(file_names(page), Strings{"missing.txt"});
  EXPECT_FALSE(page.files[0].is_present);
  // The same query without include_missing must leave the row out of the count as well as the
  // list.
  EXPECT_EQ(list(".", "missing").total_files, 0);
  page = list(".", "gone", true);
  EXPECT_EQ(folder_names(page), Strings{"gone"});
  EXPECT_FALSE(page.folders[0].is_present);
  EXPECT_EQ(list(".", "gone").total_folders, 0);
}

TEST_F(FolderContentsTest, FilesWithoutFolderRowsByLiteralPath) {
  // nofolder/y/z.txt lies one level deeper and must not appear.
  EXPECT_EQ(file_names(list("nofolder")), Strings{"x.txt"});
  EXPECT_EQ(file_names(list("n*f")), Strings{"star.txt"});
  EXPECT_EQ(file_names(list("[b]")), Strings{"br.txt"});
  // Were "?" a wildcard, this would return the files of "n*f" and "nXf".
  EXPECT_EQ(file_names(list("n?f")), Strings{});
  // An unknown folder gives an empty page and not an error, unlike an unknown volume.
  const auto page = list("never");
  EXPECT_TRUE(page.files.empty());
  EXPECT_TRUE(page.folders.empty());
  EXPECT_EQ(page.total_files, 0);
  // A volume without a root row: at the root only paths without a "/".
  const auto bare = db.add_volume("bare", "Bare");
  // With its folder rows gone, the volume's root files can be found only by path, and sub/x.txt is
  // excluded for its "/".
  db.conn().execute("DELETE FROM folders WHERE volume_id = ?1", bare);
  db.add_file(bare, "top.txt", {1, std::nullopt, std::nullopt, true, true});
  db.add_file(bare, "sub/x.txt", {1, std::nullopt, std::nullopt, true, true});
  const auto root =
      db_list_folder_contents(db.catalog(), "bare", ".", std::nullopt, false, true, true, 100, 0);
  EXPECT_EQ(file_names(root), Strings{"top.txt"});
  EXPECT_TRUE(root.folders.empty());
}

TEST_F(FolderContentsTest, FlagsAndUnknownVolume) {
  const auto page = list(".", std::nullopt, false, 2000, 0, false, false);
  EXPECT_TRUE(page.files.empty());
  EXPECT_TRUE(page.folders.empty());
  EXPECT_EQ(page.total_files + page.total_folders, 0);
  // A list that was not asked for keeps its default total of 0, even though the root has folders.
  EXPECT_EQ(list(".", std::nullopt, false, 2000, 0, true, false).total_folders, 0);
  // Caught by hand because the message is checked too. Both flags are false, which shows that the
  // volume is looked up regardless.
  try {
    db_list_folder_contents(db.catalog(), "nope", ".", std::nullopt, false, false, false, 10, 0);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Query returned no rows");
  }
}

TEST_F(FolderContentsTest, Json) {
  auto page = list(".", "a.txt");
  ASSERT_EQ(page.files.size(), 1u);
  auto j = to_json(page);
  // Comparing the dumped text also fixes the order of the keys. The doubled braces are fmt
  // escapes, and the id is filled in because the catalog assigns it.
  EXPECT_EQ(j.dump(),
            fmt::format("{{\"folders\":[],\"files\":[{{\"id\":{},\"relativePath\":\"a.txt\","
                        "\"name\":\"a.txt\",\"extension\":\"txt\",\"sizeBytes\":2,"
                        "\"modifiedAt\":100,\"isPresent\":true}}],\"hasMoreFolders\":false,"
                        "\"hasMoreFiles\":false,\"totalFolders\":0,\"totalFiles\":1}}",
                        page.files[0].id));
  // The query matches "Sub2" and "sub" in byte order, so index 1 is "sub".
  page = list("docs", "sub");
  ASSERT_EQ(page.folders.size(), 2u);
  EXPECT_EQ(to_json(page.folders[1]).dump(),
            fmt::format("{{\"id\":{},\"relativePath\":\"docs/sub\",\"name\":\"sub\","
                        "\"depth\":2,\"isPresent\":true}}",
                        page.folders[1].id));
  // ab.md was added without a modification time, which must be encoded as null.
  page = list(".", "ab.md");
  EXPECT_TRUE(to_json(page.files[0])["modifiedAt"].is_null());
}

}  // namespace
}  // namespace velmor::search
