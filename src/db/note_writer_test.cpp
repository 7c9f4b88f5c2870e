/*
 * Runs write_note against a new catalog per test and checks the notes table through the same
 * connection, so no commit is needed to see a write.
 */
#include "db/note_writer.h"

#include <chrono>

#include <gtest/gtest.h>

#include "db/catalog.h"
#include "testing/temp_dir.h"
#include "util/clock.h"

namespace velmor::db {
namespace {

class NoteWriterTest : public ::testing::Test {
 protected:
  NoteWriterTest()
      : conn_(db::open_catalog_connection(db::open_catalog(tmp_ / "velmor.sqlite3"))) {}

  std::optional<std::string> body(const std::string& type, std::int64_t id) {
    return conn_.query_optional<std::string>(
        "SELECT body FROM notes WHERE entity_type = ?1 AND entity_id = ?2", type, id);
  }
  std::int64_t count() { return conn_.query_one<std::int64_t>("SELECT COUNT(*) FROM notes"); }

  // Declared before the connection, so the directory exists when the catalog opens and is removed
  // after it closes.
  testing::TempDir tmp_;
  sqlite::Connection conn_;
};

// The no-break space U+00A0 and the ideographic space U+3000 count as blanks at the ends.
TEST_F(NoteWriterTest, StoresTheTrimmedBodyKeepingInnerLineBreaks) {
  write_note(conn_, "folder", 3, " \n\u00A0first line\nsecond\t \u3000");
  EXPECT_EQ(body("folder", 3), "first line\nsecond");
}

TEST_F(NoteWriterTest, SecondWriteKeepsIdAndCreationTime) {
  FakeWallClock clock;
  write_note(conn_, "file", 1, "one", clock);
  // Joins id and creation time into one value; a row deleted and inserted again would get a new
  // id.
  auto before = conn_.query_one<std::string>("SELECT id || ' ' || created_at FROM notes");
  auto first_update = conn_.query_one<std::string>("SELECT updated_at FROM notes");
  // Two milliseconds are enough only because the stored time keeps fractions of a second.
  clock.advance(std::chrono::milliseconds(2));
  write_note(conn_, "file", 1, "two", clock);
  EXPECT_EQ(conn_.query_one<std::string>("SELECT id || ' ' || created_at FROM notes"), before);
  EXPECT_EQ(body("file", 1), "two");
  EXPECT_NE(conn_.query_one<std::string>("SELECT updated_at FROM notes"), first_update);
  EXPECT_EQ(count(), 1);
}

TEST_F(NoteWriterTest, BlankBodyRemovesTheNoteAndIsHarmlessWithoutOne) {
  write_note(conn_, "volume", 1, "keep me");
  write_note(conn_, "volume", 2, "remove me");
  // Trims to nothing, so it deletes volume 2's note and leaves volume 1's.
  write_note(conn_, "volume", 2, " \t\n ");
  write_note(conn_, "volume", 3, "");
  EXPECT_EQ(body("volume", 1), "keep me");
  EXPECT_EQ(count(), 1);
}

TEST_F(NoteWriterTest, UnknownEntityTypeIsRefusedByTheTable) {
  write_note(conn_, "folder", 1, "old");
  EXPECT_THROW(write_note(conn_, "tag", 1, "x"), sqlite::SqliteError);
  // Repeats the refused write to read its message, which EXPECT_THROW does not give.
  try {
    write_note(conn_, "tag", 1, "x");
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("CHECK constraint failed"), std::string::npos) << e.what();
  }
  EXPECT_EQ(count(), 1);
}

}  // namespace
}  // namespace velmor::db
