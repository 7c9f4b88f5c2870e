/*
 * Runs the deletions, the reset, VACUUM and the folder lookup on a small catalog from
 * CatalogFixture and counts what is left. Rows are added through the fixture or over a connection
 * that is closed before the call under test. Several tests clear a ready flag first, because its
 * value afterwards tells whether the index step ran.
 */
#include "db/maintenance.h"

#include <gtest/gtest.h>

#include "db/search_index.h"
#include "testing/catalog_fixture.h"

namespace velmor::db {
namespace {

using testing::CatalogFixture;

// Two volumes get the same kinds of rows, so each count afterwards shows both that the rows of one
// are gone and that those of the other are still there.
TEST(MaintenanceTest, DeletingAVolumeRemovesEverythingOfItAndKeepsTheRest) {
  CatalogFixture f;
  auto doomed = f.add_volume("doomed");
  auto kept = f.add_volume("kept");
  auto doomed_folder = f.add_folder(doomed, "photos");
  {
    auto conn = f.connect();
    // 12001 rows are more than two chunks of kDeleteChunkRows, so the loop has to run on past its
    // first full passes and also take the rest of 2001.
    conn.execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12001) "
        "INSERT INTO files (volume_id, relative_path, folder_id, name, normalized_name, "
        "created_at, updated_at) SELECT ?1, 'photos/img' || i || '.jpg', ?2, 'img' || i || "
        "'.jpg', 'img' || i || '.jpg', 't', 't' FROM n",
        doomed, doomed_folder);
  }
  auto kept_folder = f.add_folder(kept, "docs");
  auto kept_file = f.add_file(kept, "docs/img-kept.jpg");
  // doomed was added first to an empty catalog and so has id 1.
  auto doomed_file = f.count("SELECT MIN(id) FROM files WHERE volume_id = 1");
  {
    auto conn = f.connect();
    // Every kind of link and note exists for both volumes. The link to file 999999 belongs to
    // neither and stands for one that was stale before. The smart folder names the volume by uuid
    // text.
    conn.exec(fmt::format(
        "INSERT INTO tags (name, created_at, updated_at) VALUES ('t', 't', 't');"
        "INSERT INTO item_tags (tag_id, entity_type, entity_id, created_at) VALUES "
        "(1, 'file', {0}, 't'), (1, 'folder', {1}, 't'), (1, 'file', {2}, 't'), "
        "(1, 'folder', {3}, 't'), (1, 'file', 999999, 't');"
        "INSERT INTO notes (entity_type, entity_id, body, created_at, updated_at) VALUES "
        "('file', {0}, 'n', 't', 't'), ('folder', {1}, 'n', 't', 't'), ('volume', {4}, 'n', 't', "
        "'t'), ('file', {2}, 'n', 't', 't'), ('volume', {5}, 'n', 't', 't');"
        "INSERT INTO volume_extension_stats (volume_id, extension, updated_at) VALUES "
        "({4}, 'jpg', 't'), ({5}, 'jpg', 't');"
        "INSERT INTO scans (volume_id, started_at, status) VALUES ({4}, 't', 'completed');"
        "INSERT INTO smart_folders (name, volume_uuid, created_at, updated_at) VALUES "
        "('sf', 'doomed', 't', 't');",
        doomed_file, doomed_folder, kept_file, kept_folder, doomed, kept));
  }

  EXPECT_TRUE(delete_volume_data(f.catalog(), "doomed"));

  EXPECT_EQ(f.count("SELECT COUNT(*) FROM volumes"), 1);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM files WHERE volume_id = 1"), 0);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM folders WHERE volume_id = 1"), 0);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM scans"), 0);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM volume_extension_stats"), 1);
  // Only the kept volume's links and notes are left; the stale link is gone too.
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM item_tags"), 2);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM notes"), 2);
  // A smart folder is the user's own and not part of the volume, so it stays even though its
  // volume_uuid no longer matches one.
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM smart_folders"), 1);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM files"), 1);
  // This shadow table has one row for each indexed name, so 1 shows that none of the 12001 deleted
  // names is left in the index.
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM files_name_fts_docsize"), 1);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM files_name_fts WHERE files_name_fts MATCH '\"img\"'"), 1);
  // The root folder of the kept volume and docs.
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM folders_name_fts_docsize"), 2);
  // The triggers that keep the name indexes current have to be back in full, or later changes to
  // names would not reach the indexes.
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"), 6);
  auto status = read_search_index_status(f.catalog());
  EXPECT_TRUE(status.files_ready && status.folders_ready);
  auto conn = f.connect();
  EXPECT_EQ(conn.query_one<std::int64_t>("PRAGMA foreign_keys"), 1);
}

TEST(MaintenanceTest, DeletingAnUnknownVolumeChangesNothing) {
  CatalogFixture f;
  auto v = f.add_volume("v");
  f.add_file(v, "a.txt");
  {
    auto conn = f.connect();
    // Set to false on purpose: a deletion that went on to the rebuild would turn it to true, so
    // the unchanged flag proves the early return.
    set_files_fts_ready(conn, false);
  }
  EXPECT_FALSE(delete_volume_data(f.catalog(), "nope"));
  EXPECT_FALSE(read_search_index_status(f.catalog()).files_ready);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM files"), 1);
}

TEST(MaintenanceTest, ResetCountsThenEmptiesEveryTableButTheFlags) {
  CatalogFixture f;
  for (const char* uuid : {"a", "b", "c"}) f.add_volume(uuid);
  f.add_folder(1, "x");
  // The last argument is false for f0 and f1; the reset has to count these two as well, which
  // gives 10 and not 8.
  for (int i = 0; i < 10; ++i) f.add_file(1, fmt::format("x/f{}", i), 0, 0, i >= 2);
  {
    auto conn = f.connect();
    conn.exec(
        "INSERT INTO tags (name, created_at, updated_at) VALUES ('t1', 't', 't'), ('t2', 't', 't');"
        "INSERT INTO smart_folders (name, created_at, updated_at) VALUES ('s', 't', 't');"
        "INSERT INTO item_tags (tag_id, entity_type, entity_id, created_at) VALUES "
        "(1, 'file', 1, 't');");
    // Starts from a flag that is off, so the check below shows that the reset sets it and does not
    // merely keep it.
    set_files_fts_ready(conn, false);
  }
  auto r = clear_catalog(f.catalog());
  // 3 volumes, 10 files, 3 root folders + 1, 2 tags, 1 smart folder.
  EXPECT_EQ(r.deleted_volumes, 3);
  EXPECT_EQ(r.deleted_files, 10);
  EXPECT_EQ(r.deleted_folders, 4);
  EXPECT_EQ(r.deleted_tags, 2);
  EXPECT_EQ(r.deleted_smart_folders, 1);
  for (const char* table :
       {"volumes", "files", "folders", "tags", "smart_folders", "item_tags", "notes", "scans",
        "volume_extension_stats", "files_name_fts", "folders_name_fts"}) {
    EXPECT_EQ(f.count(fmt::format("SELECT COUNT(*) FROM {}", table)), 0) << table;
  }
  auto status = read_search_index_status(f.catalog());
  EXPECT_TRUE(status.files_ready && status.folders_ready);
  // Ids continue after the highest ever used.
  EXPECT_GT(f.add_volume("d"), 3);

  // Only volume d is there now, so the count belongs to this reset and does not add to the first.
  // The third call then finds nothing, and an empty catalog is no error.
  auto empty = clear_catalog(f.catalog());
  EXPECT_EQ(empty.deleted_volumes, 1);
  auto zero = clear_catalog(f.catalog());
  EXPECT_EQ(zero.deleted_volumes + zero.deleted_files + zero.deleted_folders + zero.deleted_tags +
                zero.deleted_smart_folders,
            0);
}

// Blanks around the path and slashes at its end are removed; everything else has to match the
// stored text exactly, including case, the kind of slash and a leading "./".
TEST(MaintenanceTest, FindFolderIdNormalisesTheEndsOnly) {
  CatalogFixture f;
  auto v = f.add_volume("v");
  f.add_folder(v, "photos");
  auto id = f.add_folder(v, "photos/2020");
  // The lookup does not filter on this flag, so the folder is found like the others.
  auto gone = f.add_folder(v, "old", false);
  struct Case {
    const char* path;
    std::optional<std::int64_t> expected;
  };
  // "  photos/2020//  " loses its blanks and both slashes and finds the same id as photos/2020.
  // The four spellings of the root give no id even though the volume has a root folder row.
  for (const Case& c : std::vector<Case>{{"photos/2020", id},
                                         {"photos/2020/", id},
                                         {"  photos/2020//  ", id},
                                         {"old", gone},
                                         {"", std::nullopt},
                                         {".", std::nullopt},
                                         {"./", std::nullopt},
                                         {"/", std::nullopt},
                                         {"./photos/2020", std::nullopt},
                                         {"Photos/2020", std::nullopt},
                                         {"photos\\2020", std::nullopt}}) {
    EXPECT_EQ(find_folder_id(f.catalog(), "v", c.path), c.expected) << c.path;
  }
  try {
    find_folder_id(f.catalog(), "nope", "photos");
    // Reached only if the call did not throw; without it a silent return would pass.
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Query returned no rows");
  }
}

// Checks that the call gets through on a catalog with data, which it would not if a transaction
// were open on its connection.
TEST(MaintenanceTest, VacuumRuns) {
  CatalogFixture f;
  f.add_volume("v");
  EXPECT_NO_THROW(vacuum_database(f.catalog()));
}

}  // namespace
}  // namespace velmor::db
