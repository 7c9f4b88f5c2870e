/*
 * Exercises the tag operations on a fresh test catalog for each database test: trimming, upsert,
 * rename, delete, list order, the two kinds of item count, the favourites tag under repeated and
 * concurrent calls, and the JSON and row mappings. Most tests act through the db_* calls, then
 * compare the returned Tag or query the tables directly. Direct SQL also sets up states those
 * calls do not produce, such as old timestamps or a link to a deleted file.
 */
#include "organize/tags.h"

#include <thread>

#include <gtest/gtest.h>

#include "organize/tag_assignment.h"
#include "testing/organize_catalog.h"

namespace velmor::organize {
namespace {

using testing::FileRow;
using testing::kOldTime;
using testing::message_of;
using testing::TestCatalog;

std::vector<std::string> names_of(const std::vector<Tag>& tags) {
  std::vector<std::string> names;
  for (const auto& t : tags) names.push_back(t.name);
  return names;
}

TEST(TagsTest, CreateTrimsNameAndColour) {
  TestCatalog db;
  struct Case {
    std::string name;
    std::optional<std::string> color;
    std::string stored_name;
    std::optional<std::string> stored_color;
  };
  const Case cases[] = {
      {"  Work \t", " #ff0000 ", "Work", "#ff0000"},
      {"\u00a0Photos\u3000", std::nullopt, "Photos", std::nullopt},
      {"Music", "   ", "Music", std::nullopt},
      {"Mixed Case\n", "", "Mixed Case", std::nullopt},
  };
  for (const auto& c : cases) {
    Tag tag = db_create_tag(db.catalog(), {c.name, c.color});
    EXPECT_EQ(tag.name, c.stored_name);
    EXPECT_EQ(tag.color, c.stored_color) << c.stored_name;
    EXPECT_EQ(tag.item_count, 0);
    // On a fresh insert both columns take the same bound value, so they match exactly.
    EXPECT_EQ(tag.created_at, tag.updated_at);
    // Reads the column itself, to show that the trimmed name was stored and not just returned.
    EXPECT_EQ(db.conn().query_one<std::string>("SELECT name FROM tags WHERE id = ?1", tag.id),
              c.stored_name);
  }
}

TEST(TagsTest, CreateRefusesBlankNamesAndWritesNothing) {
  TestCatalog db;
  for (const char* name : {"", "   ", "\t\n", "\u2003\u00a0"}) {
    EXPECT_EQ(message_of([&] {
                db_create_tag(db.catalog(), {name, "#fff"});
              }),
              "Tag name cannot be empty");
  }
  // A valid colour was passed with each blank name, and still no row may appear.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM tags"), 0);
}

TEST(TagsTest, CreateOfAnExistingNameKeepsIdAndCreationTime) {
  TestCatalog db;
  Tag first = db_create_tag(db.catalog(), {"Work", "#111111"});
  // Moves both times back so that a later stamp compares greater; without this, two calls close
  // together could give equal times.
  db.conn().execute("UPDATE tags SET created_at = ?1, updated_at = ?1", kOldTime);

  struct Step {
    std::optional<std::string> color;
    std::optional<std::string> expected_color;
  };
  const Step steps[] = {
      {std::nullopt, "#111111"},  // absent keeps the colour
      {"  ", "#111111"},          // blank keeps it too
      {"#222222", "#222222"},     // a colour replaces it
  };
  // The steps share one row, so their order matters: the first two must run while the colour is
  // still #111111. The padded " Work " also shows that trimming happens before the name is
  // matched.
  for (const auto& step : steps) {
    Tag again = db_create_tag(db.catalog(), {" Work ", step.color});
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.created_at, kOldTime);
    EXPECT_GT(again.updated_at, kOldTime);
    EXPECT_EQ(again.color, step.expected_color);
    // Resets the stamp, or the next step could pass on the time left by this one.
    db.conn().execute("UPDATE tags SET updated_at = ?1", kOldTime);
  }
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM tags"), 1);
}

// Names are matched byte for byte, so neither ASCII nor accented letters are folded and four
// separate rows result. Only the list's sort order ignores ASCII case.
TEST(TagsTest, NamesThatDifferInLetterCaseAreDifferentTags) {
  TestCatalog db;
  Tag upper = db_create_tag(db.catalog(), {"Work", std::nullopt});
  Tag lower = db_create_tag(db.catalog(), {"work", std::nullopt});
  Tag accented = db_create_tag(db.catalog(), {"\u00c9t\u00e9", std::nullopt});
  Tag accented_lower = db_create_tag(db.catalog(), {"\u00e9t\u00e9", std::nullopt});
  EXPECT_NE(upper.id, lower.id);
  EXPECT_NE(accented.id, accented_lower.id);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM tags"), 4);
}

TEST(TagsTest, UpdateRenamesAndReplacesOrClearsTheColour) {
  TestCatalog db;
  Tag tag = db_create_tag(db.catalog(), {"Work", "#111111"});
  db.conn().execute("UPDATE tags SET created_at = ?1, updated_at = ?1", kOldTime);

  // The name and the colour are both padded here, since update trims them as create does.
  Tag renamed = db_update_tag(db.catalog(), {tag.id, "  Office ", " #333333 "});
  EXPECT_EQ(renamed.name, "Office");
  EXPECT_EQ(renamed.color, "#333333");
  EXPECT_EQ(renamed.created_at, kOldTime);
  EXPECT_GT(renamed.updated_at, kOldTime);

  EXPECT_EQ(db_update_tag(db.catalog(), {tag.id, "Office", std::nullopt}).color, std::nullopt);
  // Puts a colour back, so the blank one on the next call has something to clear.
  db_update_tag(db.catalog(), {tag.id, "Office", "#444444"});
  EXPECT_EQ(db_update_tag(db.catalog(), {tag.id, "Office", "   "}).color, std::nullopt);
}

TEST(TagsTest, UpdateErrorsLeaveTheRowAsItWas) {
  TestCatalog db;
  Tag work = db_create_tag(db.catalog(), {"Work", "#111111"});
  db_create_tag(db.catalog(), {"Home", std::nullopt});

  struct Case {
    UpdateTagRequest request;
    std::string message;
  };
  // Id 42 matches no row, which is how the update detects an unknown tag. "Home" belongs to the
  // second tag, so that rename breaks the unique name, and the failed statement must not leave the
  // new colour behind either.
  const Case cases[] = {
      {{work.id, "   ", "#999999"}, "Tag name cannot be empty"},
      {{work.id, "", std::nullopt}, "Tag name cannot be empty"},
      {{42, "Other", std::nullopt}, "Tag 42 not found"},
      {{work.id, "Home", "#999999"}, "UNIQUE constraint failed: tags.name"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(message_of([&] { db_update_tag(db.catalog(), c.request); }), c.message);
    // Joining name and colour checks both in one value; a cleared colour would make the whole SQL
    // expression NULL.
    EXPECT_EQ(
        db.conn().query_one<std::string>("SELECT name || color FROM tags WHERE id = ?1", work.id),
        "Work#111111");
  }
}

TEST(TagsTest, DeleteRemovesTheLinksAndReportsWhetherARowWent) {
  TestCatalog db;
  auto volume = db.add_volume("Disk");
  auto folder = db.add_folder(volume, ".");
  auto file = db.add_file({.volume_id = volume, .relative_path = "a.txt", .folder_id = folder});
  Tag tag = db_create_tag(db.catalog(), {"Work", std::nullopt});
  Tag other = db_create_tag(db.catalog(), {"Other", std::nullopt});
  db_assign_tag_to_entity(db.catalog(), {tag.id, "file", file});
  db_assign_tag_to_entity(db.catalog(), {tag.id, "folder", folder});
  // The same file carries both tags, so deleting one tag must leave the other's link alone.
  db_assign_tag_to_entity(db.catalog(), {other.id, "file", file});

  EXPECT_FALSE(db_delete_tag(db.catalog(), 999));
  EXPECT_TRUE(db_delete_tag(db.catalog(), tag.id));
  // The second delete of the same id finds no row and reports false, just like the unknown id 999.
  EXPECT_FALSE(db_delete_tag(db.catalog(), tag.id));
  EXPECT_EQ(db.count(fmt::format("SELECT COUNT(*) FROM item_tags WHERE tag_id = {}", tag.id)), 0);
  // The link that remains is the one from the other tag to the file.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM item_tags"), 1);
}

TEST(TagsTest, ListOrdersByNameIgnoringAsciiCase) {
  TestCatalog db;
  for (const char* name : {"gamma", "Beta", "alpha", "\u00c4rger", "Zeta", "beta"})
    db_create_tag(db.catalog(), {name, std::nullopt});
  // Non-ASCII letters compare by code, after every ASCII letter; equal names keep creation order.
  EXPECT_EQ(names_of(db_list_tags(db.catalog())),
            (std::vector<std::string>{"alpha", "Beta", "beta", "gamma", "Zeta", "\u00c4rger"}));
}

// The tag gets four links: three files and the root folder. After one file row is deleted the list
// still counts 4, while the live count is 3. The file marked not present counts in both, because
// its row exists.
TEST(TagsTest, ListCountsEveryLinkWhileLookupCountsOnlyExistingRows) {
  TestCatalog db;
  auto volume = db.add_volume("Disk");
  auto root = db.add_folder(volume, ".");
  auto kept = db.add_file({.volume_id = volume, .relative_path = "kept.txt", .folder_id = root});
  auto missing = db.add_file(
      {.volume_id = volume, .relative_path = "gone.txt", .folder_id = root, .present = false});
  auto deleted =
      db.add_file({.volume_id = volume, .relative_path = "deleted.txt", .folder_id = root});
  Tag tag = db_create_tag(db.catalog(), {"Work", std::nullopt});
  db_create_tag(db.catalog(), {"Unused", std::nullopt});
  for (auto id : {kept, missing, deleted})
    db_assign_tag_to_entity(db.catalog(), {tag.id, "file", id});
  db_assign_tag_to_entity(db.catalog(), {tag.id, "folder", root});
  // Removes the row behind the link but leaves the link itself, which is what makes the two counts
  // differ.
  db.conn().execute("DELETE FROM files WHERE id = ?1", deleted);

  auto listed = db_list_tags(db.catalog());
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "Unused");
  EXPECT_EQ(listed[0].item_count, 0);
  EXPECT_EQ(listed[1].item_count, 4);

  auto looked_up = db_get_tag_by_name(db.conn(), "Work");
  ASSERT_TRUE(looked_up);
  EXPECT_EQ(looked_up->item_count, 3);
  // Create on an existing name and update both read the tag back through the live count, so they
  // agree with the lookup.
  EXPECT_EQ(db_create_tag(db.catalog(), {"Work", std::nullopt}).item_count, 3);
  EXPECT_EQ(db_update_tag(db.catalog(), {tag.id, "Work", std::nullopt}).item_count, 3);
  // The lookup is by exact name, so "work" does not find "Work".
  EXPECT_FALSE(db_get_tag_by_name(db.conn(), "work"));
}

TEST(TagsTest, FavoritesTagIsCreatedOnceWhateverTheNumberOfCalls) {
  TestCatalog db;
  Tag first = db_ensure_favorites_tag(db.catalog());
  EXPECT_EQ(first.name, "Preferiti");
  EXPECT_EQ(first.color, "#f59e0b");
  EXPECT_EQ(first.item_count, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(db_ensure_favorites_tag(db.catalog()).id, first.id);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM tags"), 1);

  // A recoloured favourites tag is found by name before any insert, so the default colour does not
  // overwrite it.
  db_update_tag(db.catalog(), {first.id, "Preferiti", "#000000"});
  Tag recoloured = db_ensure_favorites_tag(db.catalog());
  EXPECT_EQ(recoloured.id, first.id);
  EXPECT_EQ(recoloured.color, "#000000");

  // Once renamed, the tag is no longer found under the favourites name, so the next call makes a
  // new one with the default colour and the old tag keeps its id.
  db_update_tag(db.catalog(), {first.id, "Favourites", std::nullopt});
  Tag fresh = db_ensure_favorites_tag(db.catalog());
  EXPECT_NE(fresh.id, first.id);
  EXPECT_EQ(fresh.color, "#f59e0b");
}

// Eight threads race to create the same tag. A thread may find it at once or lose the insert and
// read the winner's row; either way it must get the same id and no error.
TEST(TagsTest, FavoritesFromManyThreadsAtOnceLeaveOneTag) {
  TestCatalog db;
  std::vector<std::thread> threads;
  // Both vectors have their full size before the threads start, and each thread writes only its
  // own element, so no lock is needed.
  std::vector<std::int64_t> ids(8);
  std::vector<std::string> errors(8);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // The index is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, i] {
      // An exception that leaves a thread function ends the whole process, so its text is kept for
      // the checks after the join.
      try {
        ids[i] = db_ensure_favorites_tag(db.catalog()).id;
      } catch (const std::exception& e) {
        errors[i] = e.what();
      }
    });
  }
  // The results may be read only once every thread has finished.
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(errors[i], "");
    EXPECT_EQ(ids[i], ids[0]);
  }
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM tags WHERE name = 'Preferiti'"), 1);
}

TEST(TagsTest, JsonHasTheRecordKeysInOrderWithNullForNoColour) {
  // The values follow the member order of Tag, where the count comes before the times; reordering
  // the members would break this line.
  Tag tag{7, "Work", std::nullopt, 3, "2024-01-01T00:00:00+00:00", "2024-01-02T00:00:00+00:00"};
  EXPECT_EQ(
      to_json(tag).dump(),
      R"({"id":7,"name":"Work","color":null,"itemCount":3,"createdAt":"2024-01-01T00:00:00+00:00",)"
      R"("updatedAt":"2024-01-02T00:00:00+00:00"})");
  tag.color = "#fff";
  EXPECT_EQ(to_json(tag)["color"], "#fff");
}

// The query makes up a row without touching the tags table. Column 2, the colour, is NULL as well,
// but that is allowed; column 1 is the one that fails, and its alias supplies the name in the
// message.
TEST(TagsTest, RowWithNullInARequiredColumnFailsToMap) {
  TestCatalog db;
  auto stmt = db.conn().prepare("SELECT 1, NULL AS name, NULL, 'a', 'b', 0");
  // The statement has no row to map until it has been stepped.
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(message_of([&] { map_tag_row(stmt); }),
            "Invalid column type Null at index: 1, name: name");
}

}  // namespace
}  // namespace velmor::organize
