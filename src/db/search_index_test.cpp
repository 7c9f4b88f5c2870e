/*
 * Runs the start-up check and the forced rebuild against fixture catalogs damaged in chosen ways.
 * Most tests put a catalog into a state through a short-lived connection, run the check with a
 * string stream as its log, then look at the return value, the stored flags and what a full-text
 * search finds. Searching, rather than trusting the flag, is what shows that an index was really
 * refilled. Rows added after a repair show that its triggers work again.
 */
#include "db/search_index.h"

#include <sstream>

#include <gtest/gtest.h>

#include "db/schema.h"
#include "testing/catalog_fixture.h"

namespace velmor::db {
namespace {

using testing::CatalogFixture;

// Reads the stored text directly, so these assertions do not depend on read_meta_flag.
std::string flag(CatalogFixture& f, const char* key) {
  auto conn = f.connect();
  return conn.query_one<std::string>("SELECT value FROM app_meta WHERE key = ?1", key);
}

// The term is sent as a quoted FTS5 string, and naming the table on the left of MATCH searches all
// its columns. The tests expect hits inside longer words: report has to find report7.pdf.
std::int64_t matches(CatalogFixture& f, const char* fts, const char* term) {
  return f.count(fmt::format("SELECT COUNT(*) FROM {0} WHERE {0} MATCH '\"{1}\"'", fts, term));
}

TEST(SearchIndexTest, FlagReadsTrueOnlyForExactlyOne) {
  CatalogFixture f;
  auto conn = f.connect();
  // "01" and " 1" would equal 1 if the value were parsed as a number; they must fail because the
  // comparison is on text.
  for (auto [value, expected] : std::vector<std::pair<const char*, bool>>{
           {"1", true}, {"0", false}, {"01", false}, {"true", false}, {" 1", false}}) {
    conn.execute("UPDATE app_meta SET value = ?1 WHERE key = 'name_fts_ready'", value);
    EXPECT_EQ(read_meta_flag(conn, kFilesFtsReadyKey), expected) << value;
  }
  EXPECT_FALSE(read_meta_flag(conn, "no_such_key"));
  // Opposite values, so that a mix-up of the two keys would show in the status.
  set_files_fts_ready(conn, true);
  set_folders_fts_ready(conn, false);
  auto status = read_search_index_status(f.catalog());
  EXPECT_TRUE(status.files_ready);
  EXPECT_FALSE(status.folders_ready);
}

TEST(SearchIndexTest, HealthyCatalogIsLeftAloneAndSilent) {
  CatalogFixture f;
  auto v = f.add_volume("v1");
  // Added through the ordinary path, so the triggers have indexed them by the time the check runs;
  // 50 rows are also far below the optimisation threshold, which keeps the log empty.
  for (int i = 0; i < 50; ++i) f.add_file(v, fmt::format("report{}.pdf", i));
  std::ostringstream log;
  EXPECT_FALSE(check_search_index(f.catalog(), log));
  EXPECT_EQ(log.str(), "");
}

TEST(SearchIndexTest, EmptiedIndexBehindAZeroFlagIsRebuilt) {
  CatalogFixture f;
  auto v = f.add_volume("v1");
  f.add_folder(v, "holiday");
  for (int i = 0; i < 20; ++i) f.add_file(v, fmt::format("holiday/report{}.pdf", i));
  {
    auto conn = f.connect();
    // Emptying the index without its triggers leaves the content table as it was.
    conn.exec(
        "INSERT INTO files_name_fts(files_name_fts) VALUES('delete-all');"
        "INSERT INTO folders_name_fts(folders_name_fts) VALUES('delete-all');");
    // The flag has to be 0 for the damage to be found: an index with all its parts and a flag of 1
    // is accepted before any counting.
    set_files_fts_ready(conn, false);
    set_folders_fts_ready(conn, false);
  }
  // Confirms that the index is empty beforehand; without this the 20 hits below could be the old
  // entries.
  ASSERT_EQ(matches(f, "files_name_fts", "report"), 0);
  std::ostringstream log;
  EXPECT_TRUE(check_search_index(f.catalog(), log));
  // The check compared 0 documents with 20 rows and so rebuilt.
  EXPECT_EQ(matches(f, "files_name_fts", "report"), 20);
  EXPECT_EQ(matches(f, "folders_name_fts", "holiday"), 1);
  EXPECT_EQ(flag(f, kFilesFtsReadyKey), "1");
  EXPECT_EQ(flag(f, kFoldersFtsReadyKey), "1");
}

TEST(SearchIndexTest, ZeroFlagOnEmptyTableJustBecomesReady) {
  CatalogFixture f;
  {
    auto conn = f.connect();
    set_files_fts_ready(conn, false);
  }
  std::ostringstream log;
  // Both counts are 0, hence equal: the flag is set to 1 without a rebuild and the result is
  // false.
  EXPECT_FALSE(check_search_index(f.catalog(), log));
  EXPECT_EQ(flag(f, kFilesFtsReadyKey), "1");
}

TEST(SearchIndexTest, MissingIndexIsRecreatedAndRebuilt) {
  CatalogFixture f;
  auto v = f.add_volume("v1");
  f.add_file(v, "notes.txt");
  {
    auto conn = f.connect();
    // The triggers belong to the files table, so dropping the full-text table would not remove
    // them; they are dropped by name first.
    conn.exec(
        "DROP TRIGGER files_name_fts_ai; DROP TRIGGER files_name_fts_ad; "
        "DROP TRIGGER files_name_fts_au; DROP TABLE files_name_fts;");
    set_files_fts_ready(conn, false);
  }
  std::ostringstream log;
  EXPECT_TRUE(check_search_index(f.catalog(), log));
  EXPECT_EQ(matches(f, "files_name_fts", "notes"), 1);
  // Three triggers for each of the two indexes, which also shows that the schema has no others.
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"), 6);
  // The triggers are back: a new file reaches the index.
  f.add_file(v, "notes2.txt");
  EXPECT_EQ(matches(f, "files_name_fts", "notes"), 2);
}

// A reset or the deletion of the only volume killed between its drops and the
// recreation leaves an empty catalog with parts of both indexes missing.
TEST(SearchIndexTest, MissingPartsOfAnEmptyCatalogAreRecreated) {
  // The last case damages each index differently: files loses one trigger and keeps its table,
  // folders loses its table and keeps its triggers. Each must count as incomplete.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"tables and triggers", std::string(kDropFilesFts) + kDropFoldersFts},
      {"triggers only",
       "DROP TRIGGER files_name_fts_ai; DROP TRIGGER files_name_fts_ad; DROP TRIGGER "
       "files_name_fts_au; "
       "DROP TRIGGER folders_name_fts_ai; DROP TRIGGER folders_name_fts_ad; DROP TRIGGER "
       "folders_name_fts_au;"},
      {"one table and one trigger", "DROP TRIGGER files_name_fts_au; DROP TABLE folders_name_fts;"},
  };
  for (const auto& [what, drops] : cases) {
    CatalogFixture f;
    {
      auto conn = f.connect();
      // The catalog is empty, so where a document table survives the counts agree at 0; just the
      // test for missing parts can lead to the rebuild expected below.
      set_files_fts_ready(conn, false);
      set_folders_fts_ready(conn, false);
      conn.exec(drops);
    }
    std::ostringstream log;
    EXPECT_TRUE(check_search_index(f.catalog(), log)) << what;
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"), 6) << what;
    EXPECT_EQ(flag(f, kFilesFtsReadyKey), "1") << what;
    EXPECT_EQ(flag(f, kFoldersFtsReadyKey), "1") << what;
    // New rows reach both indexes through the triggers.
    auto v = f.add_volume("v1");
    f.add_folder(v, "holiday");
    f.add_file(v, "holiday/report.pdf");
    EXPECT_EQ(matches(f, "files_name_fts", "report"), 1) << what;
    EXPECT_EQ(matches(f, "folders_name_fts", "holiday"), 1) << what;
    // A second run finds all parts present and both flags at 1, so the repair settles after one
    // pass.
    EXPECT_FALSE(check_search_index(f.catalog(), log)) << what;
  }
}

TEST(SearchIndexTest, LargeIndexesAreOptimisedAboveTheirThresholds) {
  // The first row sits exactly on both thresholds and must stay silent; the second is one above
  // each and must log both pairs of lines.
  for (auto [folders, files, expect_files, expect_folders] :
       std::vector<std::tuple<int, int, bool, bool>>{{50000, 200000, false, false},
                                                     {50001, 200001, true, true}}) {
    CatalogFixture f;
    auto v = f.add_volume("v1");
    {
      auto conn = f.connect();
      // The root folder is one of the folders.
      conn.execute(
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) "
          "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, "
          "created_at, updated_at) SELECT ?1, 'd' || i, '.', 'd' || i, 1, 't', 't' FROM n",
          v, folders - 1);
      // The recursive query yields the numbers 1 to ?2, so a single statement inserts all the
      // rows, and the insert trigger indexes them as they arrive.
      conn.execute(
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) "
          "INSERT INTO files (volume_id, relative_path, name, normalized_name, created_at, "
          "updated_at) SELECT ?1, 'f' || i, 'f' || i, 'f' || i, 't', 't' FROM n",
          v, files);
    }
    std::ostringstream log;
    // False even where optimisation ran: the result reports rebuilds alone.
    EXPECT_FALSE(check_search_index(f.catalog(), log));
    const std::string out = log.str();
    EXPECT_EQ(out.find(fmt::format("[Velmor] Ottimizzazione indice ricerca file ({} righe)...\n",
                                   files)) != std::string::npos,
              expect_files);
    // Matched up to the elapsed time, which varies from run to run.
    EXPECT_EQ(out.find("[Velmor] Indice file ottimizzato in ") != std::string::npos, expect_files);
    EXPECT_EQ(
        out.find(fmt::format("[Velmor] Ottimizzazione indice ricerca cartelle ({} righe)...\n",
                             folders)) != std::string::npos,
        expect_folders);
    EXPECT_EQ(out.find("[Velmor] Indice cartelle ottimizzato in ") != std::string::npos,
              expect_folders);
  }
}

TEST(SearchIndexTest, RebuildLeavesOneEntryPerRowAndTheFlagReady) {
  CatalogFixture f;
  auto v = f.add_volume("v1");
  for (int i = 0; i < 30; ++i) f.add_file(v, fmt::format("clip{}.mp4", i));
  {
    auto conn = f.connect();
    // Set to 0 first, so that the "1" read at the end must have been written by the rebuild.
    set_files_fts_ready(conn, false);
  }
  rebuild_files_name_fts(f.catalog());
  // Counts documents in the index itself; leftovers from before the rebuild would push it above
  // 30.
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM files_name_fts_docsize"), 30);
  EXPECT_EQ(matches(f, "files_name_fts", "clip"), 30);
  EXPECT_EQ(flag(f, kFilesFtsReadyKey), "1");
}

}  // namespace
}  // namespace velmor::db
