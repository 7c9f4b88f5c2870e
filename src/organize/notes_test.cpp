/*
 * Exercises notes through the public calls on a test catalog holding one volume, one folder and
 * one file. Calls pass raw type spellings, so normalisation is tested along with storage. Direct
 * SQL on the fixture's own connection counts rows or sets times that the calls do not expose.
 */
#include "organize/notes.h"

#include <gtest/gtest.h>

#include "testing/organize_catalog.h"

namespace velmor::organize {
namespace {

using testing::kOldTime;
using testing::message_of;
using testing::TestCatalog;

class NotesTest : public ::testing::Test {
 protected:
  // Built from the top down, since the folder needs the volume's id and the file needs both. The
  // file is marked not present, so these tests also show that such a file can carry a note.
  NotesTest() {
    volume = db.add_volume("Disk");
    folder = db.add_folder(volume, ".");
    file = db.add_file(
        {.volume_id = volume, .relative_path = "a.txt", .folder_id = folder, .present = false});
  }
  std::int64_t notes() { return db.count("SELECT COUNT(*) FROM notes"); }

  TestCatalog db;
  std::int64_t volume = 0, folder = 0, file = 0;
};

TEST_F(NotesTest, EntityTypesAcceptedAndRefused) {
  struct Case {
    const char* given;
    // Null marks a text that must be refused.
    const char* result;
  };
  const Case cases[] = {
      {" Volume ", "volume"}, {"FILE", "file"}, {"folder\n", "folder"},
      {"disk", nullptr},      {"", nullptr},    {"volumes", nullptr},
  };
  for (const auto& c : cases) {
    if (c.result) {
      EXPECT_EQ(parse_note_entity_type(c.given), c.result);
    } else {
      EXPECT_EQ(message_of([&] { parse_note_entity_type(c.given); }),
                std::string("Unsupported note entity type: ") + c.given);
    }
  }
}

TEST_F(NotesTest, EveryEntityKindTakesANoteWithATrimmedBody) {
  struct Case {
    std::string type;
    std::int64_t id;
  };
  // The ids come from three tables and may be equal, so the count of 3 at the end also shows that
  // the type is part of a note's key.
  for (const Case& c : {Case{" Volume ", volume}, Case{"folder", folder}, Case{"File", file}}) {
    auto note = db_upsert_note(db.catalog(), {c.type, c.id, " \n  first line\nsecond line \t\n"});
    ASSERT_TRUE(note);
    EXPECT_EQ(note->entity_type, parse_note_entity_type(c.type));
    EXPECT_EQ(note->entity_id, c.id);
    EXPECT_EQ(note->body, "first line\nsecond line");
    // Passes the raw spelling again: reading has to normalise " Volume " by itself to find the
    // note.
    auto read = db_get_note(db.catalog(), {c.type, c.id});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->body, note->body);
    EXPECT_EQ(read->updated_at, note->updated_at);
  }
  EXPECT_EQ(notes(), 3);
}

TEST_F(NotesTest, RewriteKeepsCreationTimeAndBlankBodyDeletes) {
  db_upsert_note(db.catalog(), {"file", file, "one"});
  // Ages both times, so that the rewrite can be seen to move updated_at and leave created_at.
  db.conn().execute("UPDATE notes SET created_at = ?1, updated_at = ?1", kOldTime);
  auto second = db_upsert_note(db.catalog(), {"file", file, "two"});
  ASSERT_TRUE(second);
  EXPECT_EQ(second->body, "two");
  EXPECT_GT(second->updated_at, kOldTime);
  EXPECT_EQ(db.conn().query_one<std::string>("SELECT created_at FROM notes"), kOldTime);

  // The body holds a no-break space among its white space and must still count as empty.
  EXPECT_FALSE(db_upsert_note(db.catalog(), {"file", file, " \u00a0\n\t"}));
  EXPECT_EQ(notes(), 0);
  EXPECT_FALSE(db_get_note(db.catalog(), {"file", file}));
  // Removing a note that is not there is no error.
  EXPECT_FALSE(db_upsert_note(db.catalog(), {"folder", folder, ""}));
}

TEST_F(NotesTest, RefusalsNameTheEntityAndWriteNothing) {
  db_upsert_note(db.catalog(), {"volume", volume, "kept"});
  struct Case {
    UpsertNoteRequest request;
    std::string message;
  };
  // The "tag" row is refused by its type before its id matters. The last row has an empty body,
  // which would otherwise be a removal, and still fails because volume 7 does not exist.
  const Case cases[] = {
      {{"disk", volume, "x"}, "Unsupported note entity type: disk"},
      {{"tag", 1, "x"}, "Unsupported note entity type: tag"},
      {{"file", 42, "x"}, "Entity file:42 not found"},
      {{"folder", 42, "x"}, "Entity folder:42 not found"},
      {{"volume", 7, "x"}, "Entity volume:7 not found"},
      {{"volume", 7, ""}, "Entity volume:7 not found"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(message_of([&] { db_upsert_note(db.catalog(), c.request); }), c.message);
    // Reading must refuse the same type and id with the same words as writing.
    EXPECT_EQ(message_of([&] {
                db_get_note(db.catalog(), {c.request.entity_type, c.request.entity_id});
              }),
              c.message);
  }
  // The note written at the start is the only one left, with its body unchanged.
  EXPECT_EQ(notes(), 1);
  EXPECT_EQ(db.conn().query_one<std::string>("SELECT body FROM notes"), "kept");
}

TEST_F(NotesTest, ExistingEntityWithoutANoteGivesNothing) {
  EXPECT_FALSE(db_get_note(db.catalog(), {"folder", folder}));
  EXPECT_FALSE(db_get_note(db.catalog(), {"volume", volume}));
}

TEST_F(NotesTest, JsonHasTheRecordKeysInOrder) {
  Note note{"file", 3, "text", "2024-01-01T00:00:00+00:00"};
  // Compares the dumped text because key order is the point: a plain nlohmann::json would sort the
  // keys and put "body" first.
  EXPECT_EQ(
      to_json(note).dump(),
      R"({"entityType":"file","entityId":3,"body":"text","updatedAt":"2024-01-01T00:00:00+00:00"})");
}

}  // namespace
}  // namespace velmor::organize
