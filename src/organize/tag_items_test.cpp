/*
 * Checks the tag listing on a test catalog: merged order and field values, page limits, paging
 * across equal times, the presence filter and tags without links. The fixture supplies one volume
 * and one tag; the tests add files and folders, link them and read them back. Where only order or
 * membership matters, they compare relative paths.
 */
#include "organize/tag_items.h"

#include <gtest/gtest.h>

#include "organize/tag_assignment.h"
#include "testing/organize_catalog.h"

namespace velmor::organize {
namespace {

using testing::TestCatalog;

// gtest builds a new fixture for each test, so rows from one test do not reach the next. The
// volume is unmounted and its items are still expected, because the listing does not filter by
// volume status.
class TagItemsTest : public ::testing::Test {
 protected:
  TagItemsTest() {
    volume = db.add_volume("Disk", "unmounted", "Backup");
    tag = db_create_tag(db.catalog(), {"Work", std::nullopt}).id;
  }
  // The type must be "file" or "folder", the two strings the listing's joins compare against.
  void link(const std::string& type, std::int64_t id) {
    db_assign_tag_to_entity(db.catalog(), {tag, type, id});
  }
  // Reduces a listing to its paths in result order; the tests give each item its own path, so a
  // path is enough to identify it.
  std::vector<std::string> paths(const TagItemsRequest& request) {
    std::vector<std::string> out;
    for (const auto& item : db_list_tag_items(db.catalog(), request))
      out.push_back(item.relative_path);
    return out;
  }

  TestCatalog db;
  std::int64_t volume = 0;
  std::int64_t tag = 0;
};

TEST_F(TagItemsTest, FilesAndFoldersComeBackTogetherNewestFirst) {
  // 2024-03-01T10:00:00Z is 1709287200.
  auto root =
      db.add_folder(volume, ".", true, "2024-01-01T00:00:00+00:00", "2024-01-01T00:00:00+00:00");
  // The second time is the one the listing sorts by: it becomes 1709287200, between a.jpg at
  // 1709287100 and b.txt at 1709287300.
  auto photos = db.add_folder(volume, "Photos", true, "2024-02-01T00:00:00+00:00",
                              "2024-03-01T10:00:00+00:00");
  auto old_file = db.add_file({.volume_id = volume,
                               .relative_path = "Photos/a.jpg",
                               .folder_id = photos,
                               .extension = "jpg",
                               .size_bytes = 42,
                               .modified_at = 1709287100,
                               .created_at_fs = 1700000000});
  auto new_file = db.add_file({.volume_id = volume,
                               .relative_path = "b.txt",
                               .folder_id = root,
                               .extension = "txt",
                               .modified_at = 1709287300});
  // With no modification time the sort key is NULL, and with no folder id the LEFT JOIN finds
  // nothing, so COALESCE supplies the folder path.
  auto timeless =
      db.add_file({.volume_id = volume, .relative_path = "c", .folder_id = std::nullopt});
  for (auto id : {old_file, new_file, timeless}) link("file", id);
  link("folder", photos);
  link("folder", root);

  auto items = db_list_tag_items(db.catalog(), {tag, std::nullopt, std::nullopt, std::nullopt});
  // Stops the test here on a wrong count, since the checks below index up to items[4].
  ASSERT_EQ(items.size(), 5u);
  std::vector<std::string> order;
  for (const auto& item : items) order.push_back(item.relative_path);
  EXPECT_EQ(order, (std::vector<std::string>{"b.txt", "Photos", "Photos/a.jpg", ".", "c"}));

  const search::SearchItem& folder = items[1];
  EXPECT_EQ(folder.id, photos);
  EXPECT_EQ(folder.item_type, "folder");
  EXPECT_EQ(folder.extension, "");
  EXPECT_EQ(folder.size_bytes, 0);
  EXPECT_EQ(folder.folder_relative_path, ".");
  EXPECT_EQ(folder.modified_at, 1709287200);
  // This is 2024-02-01T00:00:00Z in seconds, so the folder's creation text was converted too.
  EXPECT_EQ(folder.created_at, 1706745600);
  EXPECT_EQ(folder.volume_status, "unmounted");
  EXPECT_EQ(folder.volume_label, "Backup");
  EXPECT_EQ(folder.volume_uuid, "uuid-1");
  EXPECT_EQ(folder.volume_name, "Disk");
  EXPECT_EQ(folder.volume_root_path, "/media/Disk");
  EXPECT_TRUE(folder.is_present);

  const search::SearchItem& file = items[2];
  EXPECT_EQ(file.item_type, "file");
  EXPECT_EQ(file.name, "a.jpg");
  EXPECT_EQ(file.extension, "jpg");
  EXPECT_EQ(file.size_bytes, 42);
  EXPECT_EQ(file.folder_relative_path, "Photos");
  EXPECT_EQ(file.created_at, 1700000000);

  EXPECT_EQ(items[3].relative_path, ".");
  EXPECT_EQ(items[3].folder_relative_path, ".");
  // A file without a folder row sits at the root, and without a time comes last.
  EXPECT_EQ(items[4].folder_relative_path, ".");
  EXPECT_EQ(items[4].modified_at, std::nullopt);
  EXPECT_EQ(items[4].created_at, std::nullopt);
}

// The 1005 files exceed the 1000 maximum, so the upper clamp shows. File i has time i, which makes
// f1004 the newest. The root folder is not linked and does not add to the counts.
TEST_F(TagItemsTest, PageBounds) {
  auto root = db.add_folder(volume, ".");
  // Outside a transaction SQLite commits each statement separately; here the 1005 link inserts
  // share one commit.
  sqlite::Transaction tx(db.conn());
  for (int i = 0; i < 1005; ++i) {
    auto id = db.add_file({.volume_id = volume,
                           .relative_path = fmt::format("f{:04}", i),
                           .folder_id = root,
                           .modified_at = i});
    // The links are inserted on the connection that holds the transaction, so they commit with it.
    db.conn().execute(
        "INSERT INTO item_tags (tag_id, entity_type, entity_id, created_at) VALUES (?1, 'file', "
        "?2, 'x')",
        tag, id);
  }
  // The listing reads through a connection of its own, which sees these rows only after the
  // commit.
  tx.commit();
  struct Case {
    std::optional<std::uint32_t> limit, offset;
    std::size_t count;
    std::string first;
  };
  // Offset 1000 leaves 5 of the 1005 rows, f0004 down to f0000. Offset 2 skips f1004 and f1003, so
  // f1002 leads. Offset 5000 is past the end and gives an empty page, not an error.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 100, "f1004"},
      {0, std::nullopt, 1, "f1004"},
      {5000, std::nullopt, 1000, "f1004"},
      {1000, 1000, 5, "f0004"},
      {3, 2, 3, "f1002"},
      {10, 5000, 0, ""},
  };
  for (const auto& c : cases) {
    auto got = paths({tag, c.limit, c.offset, std::nullopt});
    EXPECT_EQ(got.size(), c.count);
    // Calling front() on an empty vector is undefined, so the last case checks the count alone.
    if (!got.empty()) {
      EXPECT_EQ(got.front(), c.first);
    }
  }
}

// The folder's text time and the files' 1709287200 are the same second, so only type and id decide
// the order. The folder is linked first yet must come last, because 'file' sorts before 'folder'.
TEST_F(TagItemsTest, EqualTimesPageWithoutRepeatsOrGaps) {
  auto root =
      db.add_folder(volume, ".", true, "2024-03-01T10:00:00+00:00", "2024-03-01T10:00:00+00:00");
  link("folder", root);
  for (int i = 0; i < 7; ++i) {
    link("file", db.add_file({.volume_id = volume,
                              .relative_path = fmt::format("f{}", i),
                              .folder_id = root,
                              .modified_at = 1709287200}));
  }
  std::vector<std::string> seen;
  // Offsets 0, 3 and 6 give pages of 3, 3 and 2 items, eight in all.
  for (std::uint32_t offset = 0; offset < 8; offset += 3) {
    auto page = paths({tag, 3, offset, std::nullopt});
    seen.insert(seen.end(), page.begin(), page.end());
  }
  // Files before folders, each by id.
  EXPECT_EQ(seen, (std::vector<std::string>{"f0", "f1", "f2", "f3", "f4", "f5", "f6", "."}));
}

TEST_F(TagItemsTest, MissingItemsOnlyWhenAsked) {
  auto root = db.add_folder(volume, ".");
  auto gone_folder = db.add_folder(volume, "Old", false);
  auto gone_file = db.add_file({.volume_id = volume,
                                .relative_path = "x",
                                .folder_id = root,
                                .modified_at = 5,
                                .present = false});
  link("folder", gone_folder);
  link("file", gone_file);
  link("folder", root);

  // An absent flag and an explicit false must behave alike: both drop the missing folder and the
  // missing file.
  EXPECT_EQ(paths({tag, std::nullopt, std::nullopt, std::nullopt}), std::vector<std::string>{"."});
  EXPECT_EQ(paths({tag, std::nullopt, std::nullopt, false}), std::vector<std::string>{"."});
  auto all = db_list_tag_items(db.catalog(), {tag, std::nullopt, std::nullopt, true});
  ASSERT_EQ(all.size(), 3u);
  // The root is the one present item, so its path tells what the flag should be on each row.
  for (const auto& item : all) EXPECT_EQ(item.is_present, item.relative_path == ".");
}

// The listing never reads the tags table, so an id without a tag gives an empty result like a tag
// without links. Missing items are included to show that the presence filter is not what empties
// it.
TEST_F(TagItemsTest, UnknownTagOrOtherTagsGiveNothing) {
  auto root = db.add_folder(volume, ".");
  auto other = db_create_tag(db.catalog(), {"Other", std::nullopt}).id;
  db_assign_tag_to_entity(db.catalog(), {other, "folder", root});
  EXPECT_TRUE(paths({tag, std::nullopt, std::nullopt, true}).empty());
  EXPECT_TRUE(paths({999, std::nullopt, std::nullopt, true}).empty());
}

}  // namespace
}  // namespace velmor::organize
