/*
 * Checks tag assignment, removal and listing on a small catalog, together with the type parsing
 * and existence check they rely on. Timestamps are set back to a fixed old time before an
 * operation, so a later comparison shows whether it touched them. Refusals are matched by message,
 * and the order of the checks counts as behaviour.
 */
#include "organize/tag_assignment.h"

#include <gtest/gtest.h>

#include "testing/organize_catalog.h"

namespace velmor::organize {
namespace {

using testing::kOldTime;
using testing::message_of;
using testing::TestCatalog;

// Each test starts with one volume, a folder, a present file, a file marked missing and a tag with
// no links.
class TagAssignmentTest : public ::testing::Test {
 protected:
  TagAssignmentTest() {
    volume = db.add_volume("Disk");
    folder = db.add_folder(volume, ".");
    file = db.add_file({.volume_id = volume, .relative_path = "a.txt", .folder_id = folder});
    missing_file = db.add_file(
        {.volume_id = volume, .relative_path = "b.txt", .folder_id = folder, .present = false});
    tag = db_create_tag(db.catalog(), {"Work", std::nullopt});
  }
  std::int64_t links() { return db.count("SELECT COUNT(*) FROM item_tags"); }

  TestCatalog db;
  std::int64_t volume = 0, folder = 0, file = 0, missing_file = 0;
  Tag tag;
};

TEST_F(TagAssignmentTest, EntityTypesAcceptedAndRefused) {
  struct Case {
    const char* given;
    const char* result;  // null: refused
  };
  const Case cases[] = {
      {"file", "file"},        {"File", "file"},
      {" FOLDER\t", "folder"}, {"\u00a0folder", "folder"},
      {"files", nullptr},      {"volume", nullptr},
      {"", nullptr},           {" Volume ", nullptr},
      {"f\u0130le", nullptr},  // only A to Z fold
  };
  for (const auto& c : cases) {
    if (c.result) {
      EXPECT_EQ(parse_tag_entity_type(c.given), c.result);
    } else {
      // The message quotes the text as given: " Volume " keeps its spaces and capital.
      EXPECT_EQ(message_of([&] { parse_tag_entity_type(c.given); }),
                std::string("Unsupported entity type: ") + c.given);
    }
  }
}

TEST_F(TagAssignmentTest, ExistenceCheckPassesMissingRowsAndRefusesUnknownOnes) {
  EXPECT_NO_THROW(ensure_item_entity_exists(db.conn(), "file", file));
  EXPECT_NO_THROW(ensure_item_entity_exists(db.conn(), "file", missing_file));
  EXPECT_NO_THROW(ensure_item_entity_exists(db.conn(), "folder", folder));
  EXPECT_EQ(message_of([&] { ensure_item_entity_exists(db.conn(), "file", 42); }),
            "Entity file:42 not found");
  // A folder id is not a file id.
  EXPECT_EQ(message_of([&] { ensure_item_entity_exists(db.conn(), "folder", file + 100); }),
            fmt::format("Entity folder:{} not found", file + 100));
}

TEST_F(TagAssignmentTest, AssignStoresTheNormalisedTypeOnceAndStampsTheTag) {
  db.conn().execute("UPDATE tags SET updated_at = ?1", kOldTime);
  db_assign_tag_to_entity(db.catalog(), {tag.id, " File ", file});
  auto first_created = db.conn().query_one<std::string>("SELECT created_at FROM item_tags");
  EXPECT_EQ(db.conn().query_one<std::string>("SELECT entity_type FROM item_tags"), "file");
  EXPECT_GT(db.conn().query_one<std::string>("SELECT updated_at FROM tags"), kOldTime);

  // Sets both times back before repeating the assignment. Afterwards the link must still carry the
  // old time, which shows it was not replaced, while the tag must have a newer one.
  db.conn().execute("UPDATE tags SET updated_at = ?1", kOldTime);
  db.conn().execute("UPDATE item_tags SET created_at = ?1", kOldTime);
  db_assign_tag_to_entity(db.catalog(), {tag.id, "file", file});
  EXPECT_EQ(links(), 1);
  EXPECT_EQ(db.conn().query_one<std::string>("SELECT created_at FROM item_tags"), kOldTime);
  EXPECT_GT(db.conn().query_one<std::string>("SELECT updated_at FROM tags"), kOldTime);
  EXPECT_FALSE(first_created.empty());

  // A folder and a file marked missing can be tagged as well, which brings the links to three.
  db_assign_tag_to_entity(db.catalog(), {tag.id, "folder", folder});
  db_assign_tag_to_entity(db.catalog(), {tag.id, "file", missing_file});
  EXPECT_EQ(links(), 3);
}

// All checks come before the first write, so a refusal leaves neither a link nor a new time on the
// tag.
TEST_F(TagAssignmentTest, AssignRefusalsWriteNothing) {
  db.conn().execute("UPDATE tags SET updated_at = ?1", kOldTime);
  struct Case {
    AssignTagRequest request;
    std::string message;
  };
  const Case cases[] = {
      {{tag.id, "volume", volume}, "Unsupported entity type: volume"},
      {{tag.id, "file", 42}, "Entity file:42 not found"},
      {{tag.id, "folder", 42}, "Entity folder:42 not found"},
      {{999, "file", file}, "Tag 999 not found"},
      {{-1, "folder", folder}, "Tag -1 not found"},
      // The entity is named first when neither exists.
      {{999, "file", 42}, "Entity file:42 not found"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(message_of([&] { db_assign_tag_to_entity(db.catalog(), c.request); }), c.message);
  }
  EXPECT_EQ(links(), 0);
  EXPECT_EQ(db.conn().query_one<std::string>("SELECT updated_at FROM tags"), kOldTime);
}

TEST_F(TagAssignmentTest, RemoveReportsWhetherALinkWentAndLeavesTheTagTime) {
  db_assign_tag_to_entity(db.catalog(), {tag.id, "file", file});
  db.conn().execute("UPDATE tags SET updated_at = ?1", kOldTime);
  // The type is part of the link's identity: the file's id under "folder" matches nothing, and the
  // link stays for the later calls.
  EXPECT_FALSE(db_remove_tag_from_entity(db.catalog(), {tag.id, "folder", file}));
  EXPECT_FALSE(db_remove_tag_from_entity(db.catalog(), {tag.id, "file", 42}));
  EXPECT_TRUE(db_remove_tag_from_entity(db.catalog(), {tag.id, "FILE", file}));
  // Removing the same link again is not an error; it just reports false.
  EXPECT_FALSE(db_remove_tag_from_entity(db.catalog(), {tag.id, "file", file}));
  EXPECT_EQ(message_of([&] {
              db_remove_tag_from_entity(db.catalog(), {tag.id, "disk", file});
            }),
            "Unsupported entity type: disk");
  EXPECT_EQ(links(), 0);
  EXPECT_EQ(db.conn().query_one<std::string>("SELECT updated_at FROM tags"), kOldTime);
}

// "Work" ends up on the first file, the folder and the third file, so its count is 3 wherever it
// is listed, while "alpha" is on one item and counts 1.
TEST_F(TagAssignmentTest, EntityTagsAreOrderedByNameAndCarryTheWholeCount) {
  Tag alpha = db_create_tag(db.catalog(), {"alpha", std::nullopt});
  Tag beta = db_create_tag(db.catalog(), {"Beta", std::nullopt});
  auto third = db.add_file({.volume_id = volume, .relative_path = "c.txt", .folder_id = folder});
  for (const Tag& t : {tag, alpha, beta})
    db_assign_tag_to_entity(db.catalog(), {t.id, "file", file});
  db_assign_tag_to_entity(db.catalog(), {tag.id, "folder", folder});
  db_assign_tag_to_entity(db.catalog(), {tag.id, "file", third});

  auto tags = db_list_entity_tags(db.catalog(), {"file", file});
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_EQ(tags[0].name, "alpha");
  EXPECT_EQ(tags[1].name, "Beta");
  EXPECT_EQ(tags[2].name, "Work");
  EXPECT_EQ(tags[0].item_count, 1);
  // "Work" sorts last among the first file's tags and is the only tag of the third, so back()
  // finds it in both lists.
  for (auto id : {file, third})
    EXPECT_EQ(db_list_entity_tags(db.catalog(), {"file", id}).back().item_count, 3);
  EXPECT_EQ(db_list_entity_tags(db.catalog(), {"folder", folder}).front().item_count, 3);
}

// An unknown file and an existing folder without tags give the same empty result, so callers
// cannot use the list to test existence. An unsupported type is still refused.
TEST_F(TagAssignmentTest, EntityTagsOfAnUnknownEntityAreEmpty) {
  EXPECT_TRUE(db_list_entity_tags(db.catalog(), {"file", 4242}).empty());
  EXPECT_TRUE(db_list_entity_tags(db.catalog(), {"folder", folder}).empty());
  EXPECT_EQ(message_of([&] {
              db_list_entity_tags(db.catalog(), {"note", file});
            }),
            "Unsupported entity type: note");
}

}  // namespace
}  // namespace velmor::organize
