/*
 * Checks the removals against a real catalog filled with near-miss names. The fixture builds two
 * volumes with tags and notes, and its tests cover the exact extent of a folder removal, the
 * refused inputs, the rollback after a failure and the single-file path. A second group builds its
 * own catalog for each case and compares the totals that a removal adjusted in place with totals
 * computed afresh from the remaining rows.
 */
#include "search/removal.h"

#include <gtest/gtest.h>

#include <map>

#include "db/volume_summaries.h"
#include "packages/imported_totals.h"
#include "testing/message_of.h"
#include "testing/search_catalog.h"

namespace velmor::search {
namespace {

using testing::message_of;
using Strings = std::vector<std::string>;

class RemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    v_ = db.add_volume("vol", "Disk");
    other_ = db.add_volume("other", "Other");
    // Each name is a near miss of another: "a/bc" shares the text of "a/b" without the slash,
    // "A/B" and "a/B" differ from it only in case, and "my-docs" and "50x" would match "my_docs"
    // and "50%" as LIKE patterns.
    for (const char* f : {"a", "a/b", "a/b/c", "a/bc", "A", "A/B", "a/B", "my_docs", "my-docs",
                          "my-docs/x", "50%", "50x"}) {
      ids_[f] = db.add_folder(v_, f);
    }
    ids_["other:a/b"] = db.add_folder(other_, "a");
    // Overwrites the id of the parent folder stored just above, so the key ends up naming the
    // other volume's "a/b".
    ids_["other:a/b"] = db.add_folder(other_, "a/b");
    for (const char* f : {"a/b/c/d.txt", "a/b/e.txt", "a/bc/x", "A/B/x", "a/B/x", "my_docs/f",
                          "my-docs/x/g", "50%/h", "50x/i", "a/keep.txt"}) {
      ids_[f] = db.add_file(v_, f);
    }
    ids_["other:a/b/o.txt"] = db.add_file(other_, "a/b/o.txt");
    tag_ = db.add_tag("T");
    // Four of these seven lie in the "a/b" subtree of "vol"; the other three must outlive its
    // removal.
    for (const char* key :
         {"a/b", "a/b/c", "a/b/e.txt", "a/b/c/d.txt", "a/bc", "a/keep.txt", "other:a/b/o.txt"}) {
      // A dot in the key is what marks a file here, so a file without an extension, such as
      // "a/bc/x", cannot be added to this list as it stands.
      const bool folder = std::string(key).find('.') == std::string::npos;
      db.tag(tag_, folder ? "folder" : "file", ids_[key]);
      db.add_note(folder ? "folder" : "file", ids_[key], "note");
    }
  }

  // Folder and file paths in one list in byte order, so upper case sorts before lower case; the
  // expected lists rely on that order.
  Strings paths(std::int64_t volume) {
    Strings out;
    auto stmt = db.conn().prepare(
        "SELECT relative_path FROM folders WHERE volume_id = ?1 UNION ALL "
        "SELECT relative_path FROM files WHERE volume_id = ?1 ORDER BY 1");
    stmt.bind(1, volume);
    while (stmt.step()) out.push_back(stmt.get_text(0));
    return out;
  }

  testing::SearchCatalog db;
  std::int64_t v_ = 0, other_ = 0, tag_ = 0;
  std::map<std::string, std::int64_t> ids_;
};

TEST_F(RemovalTest, FolderRemovalTakesTheExactSubtree) {
  const auto before_other = paths(other_);
  // The surrounding spaces and doubled slash also check that the path is reduced to "a/b" before
  // it is compared.
  EXPECT_TRUE(db_delete_folder_entries(db.catalog(), "vol", "  a/b//  "));
  EXPECT_EQ(paths(v_), (Strings{".", "50%", "50%/h", "50x", "50x/i", "A", "A/B", "A/B/x", "a",
                                "a/B", "a/B/x", "a/bc", "a/bc/x", "a/keep.txt", "my-docs",
                                "my-docs/x", "my-docs/x/g", "my_docs", "my_docs/f"}));
  // The other volume has an "a/b" with a file of its own, which a delete that ignored volume_id
  // would take.
  EXPECT_EQ(paths(other_), before_other);
  // Notes and tag links of the removed rows are gone; the tag and the others stay.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM item_tags"), 3);
  // Seven notes were added and four belonged to the subtree, which leaves three.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM notes"), 3);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM tags"), 1);
  // Only three links remain in total, so finding three here shows that the survivors are exactly
  // these entries.
  EXPECT_EQ(db.count(fmt::format("SELECT COUNT(*) FROM item_tags WHERE entity_id IN ({}, {}, {})",
                                 ids_["a/bc"], ids_["a/keep.txt"], ids_["other:a/b/o.txt"])),
            3);
  // The full-text index follows.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM files_name_fts WHERE files_name_fts MATCH '\"e.txt\"'"),
            0);
}

TEST_F(RemovalTest, WildcardCharactersAreLiteral) {
  // In a LIKE pattern "_" stands for one character and "%" for a run of them, so these calls would
  // also take "my-docs" and "50x". The range comparison treats both as plain bytes.
  EXPECT_TRUE(db_delete_folder_entries(db.catalog(), "vol", "my_docs"));
  EXPECT_TRUE(db_delete_folder_entries(db.catalog(), "vol", "50%"));
  const auto left = paths(v_);
  for (const char* kept : {"my-docs", "my-docs/x", "my-docs/x/g", "50x", "50x/i"}) {
    EXPECT_NE(std::find(left.begin(), left.end(), kept), left.end()) << kept;
  }
  for (const char* gone : {"my_docs", "my_docs/f", "50%", "50%/h"}) {
    EXPECT_EQ(std::find(left.begin(), left.end(), gone), left.end()) << gone;
  }
}

TEST_F(RemovalTest, FolderWithoutRowRemovesNothing) {
  // Leaves a file below "ghost" while the folder itself has no row, so a match among files alone
  // must not start a removal.
  db.add_file(v_, "ghost/file.txt", {1, std::nullopt, std::nullopt, true, true});
  const auto before = paths(v_);
  EXPECT_FALSE(db_delete_folder_entries(db.catalog(), "vol", "ghost"));
  EXPECT_EQ(paths(v_), before);
}

TEST_F(RemovalTest, RootAndUnknownVolume) {
  // These spellings all reduce to the root. The volume "nope" does not exist either, so getting
  // the root message proves that the path is checked before the volume is looked up.
  for (const char* root : {"./", "/", "", "  ", "."}) {
    EXPECT_EQ(message_of([&] { db_delete_folder_entries(db.catalog(), "nope", root); }),
              "Cannot delete root folder")
        << root;
  }
  EXPECT_EQ(message_of([&] { db_delete_folder_entries(db.catalog(), "nope", "a"); }),
            "Query returned no rows");
}

TEST_F(RemovalTest, FailureLeavesEveryRowInPlace) {
  // A file outside the subtree that still points into it blocks the folder delete.
  db.conn().execute("UPDATE files SET folder_id = ?1 WHERE id = ?2", ids_["a/b/c"],
                    ids_["a/keep.txt"]);
  const auto before = paths(v_);
  const auto links = db.count("SELECT COUNT(*) FROM item_tags");
  // Folders are deleted last, so by the time this fails the tags, notes and files of the subtree
  // have been deleted inside the transaction. Unchanged rows afterwards therefore show a rollback,
  // not an early refusal. Only the presence of an error is tested, not its wording.
  EXPECT_NE(message_of([&] { db_delete_folder_entries(db.catalog(), "vol", "a/b"); }),
            "(no error)");
  EXPECT_EQ(paths(v_), before);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM item_tags"), links);
}

TEST_F(RemovalTest, FileRemovalAndLocations) {
  const auto id = ids_["a/b/e.txt"];
  EXPECT_EQ(db_get_file_location(db.catalog(), id).relative_path, "a/b/e.txt");
  EXPECT_EQ(db_get_file_location(db.catalog(), id).volume_id, v_);
  EXPECT_EQ(db_get_volume_location(db.catalog(), v_).uuid, "vol");
  EXPECT_EQ(db_get_volume_location(db.catalog(), v_).root_path, "/mnt/vol");
  EXPECT_TRUE(db_delete_file_entries(db.catalog(), id));
  EXPECT_EQ(db.count(fmt::format("SELECT COUNT(*) FROM item_tags WHERE entity_type = 'file' AND "
                                 "entity_id = {}",
                                 id)),
            0);
  EXPECT_EQ(db.count(fmt::format("SELECT COUNT(*) FROM notes WHERE entity_type = 'file' AND "
                                 "entity_id = {}",
                                 id)),
            0);
  // The row went with the first call, so a repeated removal reports false and does not throw.
  EXPECT_FALSE(db_delete_file_entries(db.catalog(), id));
  EXPECT_EQ(message_of([&] { db_get_file_location(db.catalog(), id); }), "Query returned no rows");
  EXPECT_EQ(message_of([&] { db_get_volume_location(db.catalog(), 999); }),
            "Query returned no rows");
  // The folder a/b with the same id number keeps its note.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM notes WHERE entity_type = 'folder'"), 3);
}

}  // namespace
}  // namespace velmor::search

namespace velmor::search {
namespace {

// Every total and summary a removal must keep right.
std::vector<std::string> summaries(sqlite::Connection& conn) {
  // Turns each row into one line of values ended by "|". The ORDER BY clauses make two calls
  // comparable line by line, and NULL is spelled out so that it differs from an empty text.
  std::vector<std::string> out;
  for (const char* q : {
           "SELECT id, file_count, folder_count, total_size FROM volumes ORDER BY id",
           "SELECT volume_id, relative_path, total_size, file_count FROM folders ORDER BY id",
           "SELECT volume_id, extension, total_size, file_count FROM volume_extension_stats "
           "ORDER BY volume_id, extension",
           "SELECT volume_id, time_kind, day, present_count, present_size, all_count, all_size "
           "FROM volume_day_stats ORDER BY volume_id, time_kind, day",
       }) {
    auto stmt = conn.prepare(q);
    while (stmt.step()) {
      std::string line;
      for (int i = 0; i < stmt.column_count(); ++i)
        line += stmt.get_opt_text(i).value_or("NULL") + "|";
      out.push_back(line);
    }
    // Marks the end of each query's rows, so a row missing from one table cannot be made up for by
    // one in the next.
    out.push_back("--");
  }
  return out;
}

// The removals update totals, folder totals, extension statistics and day
// summaries in place; recomputing them from the remaining rows (as the end of
// a scan or an import does) changes nothing.
TEST(RemovalSummaries, StayEqualToARecomputation) {
  struct Case {
    const char* what;
    const char* target;  // a folder path, or a file path
    bool folder;
  };
  const Case cases[] = {
      {"present file", "a/b/e.txt", false},
      {"missing file", "a/gone.pdf", false},
      {"folder subtree", "a/b", true},
      {"folder with a missing folder below", "m", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh catalog for each case, so that one removal cannot hide or cause a difference in the
    // next.
    testing::SearchCatalog db;
    const auto v = db.add_volume("vol", "Disk");
    const auto other = db.add_volume("other", "Other");
    for (const char* f : {"a", "a/b", "a/b/c", "m"}) db.add_folder(v, f);
    // A folder that is not present: removing "m" takes two folder rows but may lower the volume's
    // folder count by only one.
    db.add_folder(v, "m/old", false);
    db.add_folder(other, "a");
    std::map<std::string, std::int64_t> files;
    // Several files share the time 1709812800 (2024-03-07 12:00 UTC), so removing this one must
    // lower that day's figures and leave the rest of the day standing.
    files["a/b/e.txt"] = db.add_file(v, "a/b/e.txt", {10, 1709812800, 1556699400});
    // The upper-case extension, and the missing one on the next file, check that the subtraction
    // picks the same extension group as the recomputation does.
    db.add_file(v, "a/b/c/d.TXT", {20, 1709812800});
    db.add_file(v, "a/b/c/noext", {5, 1672531200});
    db.add_file(v, "a/keep.txt", {7, 1709812800});
    files["a/gone.pdf"] = db.add_file(v, "a/gone.pdf", {100, 1709812800, std::nullopt, false});
    db.add_file(v, "m/old/x.pdf", {3, 1600000000, std::nullopt, false});
    db.add_file(v, "m/y.pdf", {4, 1600000000});
    // Same day and extension in another volume, to show up a subtraction that reaches beyond its
    // own volume.
    db.add_file(other, "a/o.txt", {9, 1709812800});
    auto& conn = db.conn();
    const auto recompute = [&] {
      for (auto id : {v, other}) {
        packages::recompute_imported_volume_totals(conn, id, "t");
        db::rebuild_day_stats(conn, id);
      }
    };
    // The stored totals must be right before the removal, since it only adjusts them; a wrong
    // start would show up as a difference later.
    recompute();
    if (k.folder) {
      ASSERT_TRUE(db_delete_folder_entries(db.catalog(), "vol", k.target));
    } else {
      // at() throws for a target that was not stored in the map, where operator[] would quietly
      // pass id 0.
      ASSERT_TRUE(db_delete_file_entries(db.catalog(), files.at(k.target)));
    }
    // Taken before the second recomputation, which overwrites the same stored values; read
    // afterwards, the two lists would always agree.
    const auto kept = summaries(conn);
    recompute();
    EXPECT_EQ(kept, summaries(conn));
  }
}

}  // namespace
}  // namespace velmor::search
