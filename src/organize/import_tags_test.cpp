/*
 * Runs the tag resolution against a test catalog and checks both the id returned and what the tags
 * table holds afterwards. The fixture keeps one cache and one result for a whole test, as an
 * import run does, so repeated calls show what the cache answers. Tags added by SQL bypass that
 * cache, which forces the first lookup to go to the table.
 */
#include "organize/import_tags.h"

#include <gtest/gtest.h>

#include "testing/organize_catalog.h"

namespace velmor::organize {
namespace {

using testing::kOldTime;
using testing::message_of;
using testing::TestCatalog;

class ImportTagsTest : public ::testing::Test {
 protected:
  std::int64_t resolve(const std::string& name,
                       const std::optional<std::string>& color = std::nullopt) {
    return db_resolve_import_tag(db.conn(), cache, name, color, result);
  }
  // Inserts behind the resolver's back: the cache does not know the row and imported_tags does not
  // count it. Both times are kOldTime, so a later change of updated_at shows that an UPDATE ran.
  std::int64_t add_tag(const std::string& name, const std::optional<std::string>& color) {
    db.conn().execute(
        "INSERT INTO tags (name, color, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)", name,
        color, kOldTime);
    return db.conn().last_insert_rowid();
  }
  // Shows NULL as "(null)", so that a test can tell it from an empty colour.
  std::string color_of(std::int64_t id) {
    return db.conn()
        .query_one<std::optional<std::string>>("SELECT color FROM tags WHERE id = ?1", id)
        .value_or("(null)");
  }
  std::string updated_of(std::int64_t id) {
    return db.conn().query_one<std::string>("SELECT updated_at FROM tags WHERE id = ?1", id);
  }

  TestCatalog db;
  ImportTagCache cache;
  ImportIndexesResult result;
};

TEST_F(ImportTagsTest, FoundTagKeepsItsColourAndTime) {
  auto work = add_tag("Work", "#111111");
  EXPECT_EQ(resolve("  work \t", "#222222"), work);
  EXPECT_EQ(color_of(work), "#111111");
  EXPECT_EQ(updated_of(work), kOldTime);
  EXPECT_EQ(result.imported_tags, 0);
}

TEST_F(ImportTagsTest, ColourIsFilledOnlyWhenTheStoredOneIsEmpty) {
  struct Case {
    std::optional<std::string> stored;
    std::optional<std::string> given;
    std::string expected;
    bool touched;
  };
  const Case cases[] = {
      {std::nullopt, " #abcdef ", "#abcdef", true},
      {"", "#abcdef", "#abcdef", true},
      {std::nullopt, "   ", "(null)", false},
      {std::nullopt, std::nullopt, "(null)", false},
      {"", std::nullopt, "", false},
      {"#111111", "#abcdef", "#111111", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    cache.clear();
    // Each case takes a new name because earlier tags stay in the table and the oldest match would
    // win. The upper-case spelling below then has to match by folded name.
    auto id = add_tag(fmt::format("Tag{}", ++n), c.stored);
    EXPECT_EQ(resolve(fmt::format("TAG{}", n), c.given), id);
    EXPECT_EQ(color_of(id), c.expected);
    // A blank or absent given colour must leave the time alone too, not just the colour.
    EXPECT_EQ(updated_of(id) != kOldTime, c.touched);
  }
  EXPECT_EQ(result.imported_tags, 0);
}

TEST_F(ImportTagsTest, MissingTagIsInsertedInThePackagesCaseAndCountedOnce) {
  auto id = resolve(" Holiday ", " #00ff00 ");
  auto row =
      db.conn().prepare("SELECT name, color, created_at = updated_at FROM tags WHERE id = ?1");
  row.bind(1, id);
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.get_text(0), "Holiday");
  EXPECT_EQ(row.get_text(1), "#00ff00");
  // The SQL comparison gives 1 when the two times are equal, as the insert binds one value to
  // both.
  EXPECT_EQ(row.get_int64(2), 1);
  EXPECT_EQ(result.imported_tags, 1);

  // The rest of the run answers from the cache: same id, colour unused, nothing counted.
  EXPECT_EQ(resolve("HOLIDAY", "#ffffff"), id);
  EXPECT_EQ(resolve("holiday"), id);
  EXPECT_EQ(result.imported_tags, 1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM tags"), 1);

  auto bare = resolve("Linked only");
  EXPECT_EQ(color_of(bare), "(null)");
  EXPECT_EQ(result.imported_tags, 2);
}

TEST_F(ImportTagsTest, CachedAnswerIgnoresALaterColour) {
  auto id = resolve("Work");
  // The table would accept the colour here, since the stored one is NULL; the cache hit returns
  // before that check.
  EXPECT_EQ(resolve("WORK", "#123456"), id);
  EXPECT_EQ(color_of(id), "(null)");
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.at("work"), id);
}

TEST_F(ImportTagsTest, OnlyAsciiLettersAreFolded) {
  auto upper = resolve("\u00c9t\u00e9");
  auto lower = resolve("\u00e9t\u00e9");
  EXPECT_NE(upper, lower);
  EXPECT_EQ(result.imported_tags, 2);
  // Only the T differs from the first spelling, so this folds to the same key.
  EXPECT_EQ(resolve("\u00c9T\u00e9"), upper);
}

TEST_F(ImportTagsTest, BlankNameFailsAndWritesNothing) {
  // The last name is a no-break space and a tab, which only a Unicode trim reduces to nothing.
  for (const char* name : {"", "   ", "\u00a0\t"}) {
    EXPECT_EQ(message_of([&] { resolve(name, "#fff"); }), "Tag name cannot be empty");
  }
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM tags"), 0);
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(result.imported_tags, 0);
}

TEST_F(ImportTagsTest, WritesBelongToTheCallersTransaction) {
  {
    // Leaves its scope without a commit, so the insert must vanish; a commit inside the resolver
    // would leave one row.
    sqlite::Transaction tx(db.conn());
    resolve("Rolled back", "#fff");
  }
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM tags"), 0);
}

}  // namespace
}  // namespace velmor::organize
