/*
 * Checks how a catalog file is created, migrated, repaired and reopened, on real SQLite files in a
 * temporary folder. The usual path is to open once, change the schema, the rows or user_version
 * over a second connection, let the block close both, then open again and compare what
 * sqlite_master and the tables hold. The remaining tests cover what open_catalog does on junk
 * files, read-only file systems and a locked file, down to the exact error text. Expected counts
 * such as 33 indexes or version 4 follow the schema and have to change together with it.
 */
#include "db/catalog.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/schema.h"
#include "testing/message_of.h"
#include "testing/temp_dir.h"

namespace velmor::db {
namespace {

using testing::message_of;
using testing::TempDir;

// The query has to give one row with one integer, as a COUNT or a single-row SELECT does.
std::int64_t count(sqlite::Connection& conn, const std::string& sql) {
  return conn.query_one<std::int64_t>(sql);
}

// Names that begin with sqlite_ belong to objects SQLite makes by itself, such as automatic
// indexes, so they stay out of the count. extra is pasted behind the WHERE clause and therefore
// has to begin with AND.
std::int64_t objects(sqlite::Connection& conn, const char* type, const char* extra = "") {
  return count(conn,
               fmt::format("SELECT COUNT(*) FROM sqlite_master WHERE type = '{}' AND name NOT "
                           "LIKE 'sqlite_%' {}",
                           type, extra));
}

// Names are unique within a schema, so the count is 0 or 1.
bool has_index(sqlite::Connection& conn, const std::string& name) {
  return conn.query_one<std::int64_t>(
             "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?1", name) == 1;
}

bool has_column(sqlite::Connection& conn, const char* table, const char* column) {
  return conn.query_one<std::int64_t>("SELECT COUNT(*) FROM pragma_table_info(?1) WHERE name = ?2",
                                      table, column) == 1;
}

TEST(CatalogTest, NewCatalogHasTheWholeSchemaInPrivateFiles) {
  TempDir dir;
  // Neither a nor a/b exists yet, so the open has to create both levels.
  auto path = dir / "a/b/velmor.sqlite3";
  auto catalog = open_catalog(path);
  auto conn = open_catalog_connection(catalog);
  EXPECT_EQ(read_user_version(catalog), 4);
  // The name filter leaves out the two full-text tables and the shadow tables SQLite keeps for
  // each of them, such as files_name_fts_docsize; 11 is the number of ordinary tables.
  EXPECT_EQ(objects(conn, "table", "AND name NOT LIKE '%_fts%'"), 11);
  EXPECT_EQ(objects(conn, "index"), 33);
  EXPECT_EQ(objects(conn, "table", "AND sql LIKE 'CREATE VIRTUAL TABLE%'"), 2);
  EXPECT_EQ(objects(conn, "trigger"), 6);
  EXPECT_EQ(count(conn,
                  "SELECT COUNT(*) FROM app_meta WHERE value = '1' AND key IN "
                  "('name_fts_ready', 'folder_name_fts_ready')"),
            2);
  // The journal mode is stored in the file, while foreign_keys is a setting of each connection and
  // is off by default in SQLite, so the second check is about open_catalog_connection.
  EXPECT_EQ(conn.query_one<std::string>("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(conn.query_one<std::int64_t>("PRAGMA foreign_keys"), 1);

  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask 0777 removes the file type bits of st_mode and leaves the permissions: read and write
  // for the owner, nothing for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The upper of the two new folders is the one looked at, so the private mode has to hold for
  // each level created and not just for the last.
  ASSERT_EQ(::stat((dir / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The creation batch must be harmless on a catalog that already exists. The flag is set to 0 first
// because a batch that wrote its starting value again would declare an index ready that had been
// marked as not ready.
TEST(CatalogTest, CreationBatchTwiceKeepsObjectsAndFlags) {
  TempDir dir;
  auto catalog = open_catalog(dir / "velmor.sqlite3");
  auto conn = open_catalog_connection(catalog);
  conn.exec("UPDATE app_meta SET value = '0' WHERE key = 'name_fts_ready'");
  conn.exec(kCreationBatch);
  EXPECT_EQ(objects(conn, "index"), 33);
  EXPECT_EQ(conn.query_one<std::string>("SELECT value FROM app_meta WHERE key = 'name_fts_ready'"),
            "0");
}

TEST(CatalogTest, ConstraintsAndCascades) {
  TempDir dir;
  auto catalog = open_catalog(dir / "velmor.sqlite3");
  auto conn = open_catalog_connection(catalog);
  // Every table is still empty, so each first row gets id 1, and the later statements refer to
  // volume, folder, file and tag by that number.
  conn.exec(
      "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, created_at, "
      "updated_at) VALUES ('u', 's', 'n', 'ext4', '/m', '/m', 't', 't');"
      "INSERT INTO scans (volume_id, started_at, status) VALUES (1, 't', 'running');"
      "INSERT INTO folders (volume_id, relative_path, name, depth, created_at, updated_at) "
      "VALUES (1, '.', 'root', 0, 't', 't');"
      "INSERT INTO files (volume_id, relative_path, folder_id, name, normalized_name, created_at, "
      "updated_at) VALUES (1, 'a.txt', 1, 'a.txt', 'a.txt', 't', 't');"
      "INSERT INTO volume_extension_stats (volume_id, extension, updated_at) VALUES (1, 'txt', "
      "'t');"
      "INSERT INTO tags (name, created_at, updated_at) VALUES ('x', 't', 't');"
      "INSERT INTO item_tags (tag_id, entity_type, entity_id, created_at) VALUES (1, 'file', 1, "
      "'t');"
      "INSERT INTO notes (entity_type, entity_id, body, created_at, updated_at) "
      "VALUES ('file', 1, 'b', 't', 't');");

  // Each statement breaks one rule: a scan status and a volume status outside the allowed set, a
  // note on a tag, a tag on a volume, and the removal of a folder that a file still points to.
  for (const char* bad : {
           "INSERT INTO scans (volume_id, started_at, status) VALUES (1, 't', 'paused')",
           "UPDATE volumes SET status = 'gone'",
           "INSERT INTO notes (entity_type, entity_id, body, created_at, updated_at) VALUES "
           "('tag', 1, 'b', 't', 't')",
           "INSERT INTO item_tags (tag_id, entity_type, entity_id, created_at) VALUES (1, "
           "'volume', "
           "1, 't')",
           "DELETE FROM folders WHERE id = 1",
       }) {
    EXPECT_NE(message_of([&] { conn.exec(bad); }), "(no error)") << bad;
  }

  // Only the columns of the name index touch it.
  conn.exec("UPDATE files SET size_bytes = 5");
  // The phrase a.t is just a piece of a.txt, so a hit shows that the index finds parts of names as
  // well as that the size update left the entry in place.
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM files_name_fts WHERE files_name_fts MATCH '\"a.t\"'"),
            1);

  // The tag link goes, but the note on file 1 outlives its file. Code that deletes files has to
  // remove their notes itself, as delete_volume_data does.
  conn.exec("DELETE FROM files; DELETE FROM tags");
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM item_tags"), 0);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM notes"), 1);
  // Foreign keys are on for this connection, so removing the volume row takes its scans, folders
  // and extension summaries along.
  conn.exec("DELETE FROM volumes");
  for (const char* table : {"scans", "folders", "volume_extension_stats"}) {
    EXPECT_EQ(count(conn, fmt::format("SELECT COUNT(*) FROM {}", table)), 0) << table;
  }
}

// Builds a catalog as an older version left it, with one row in each of
// volumes, folders and files.
Catalog make_old_catalog(const TempDir& dir, int version) {
  auto path = dir / "velmor.sqlite3";
  {
    // The file starts with the current schema, and the steps below undo it backwards, one version
    // at a time. Version 1 passes through both blocks, version 2 through the first, version 3
    // through neither.
    auto catalog = open_catalog(path);
    auto conn = open_catalog_connection(catalog);
    conn.exec(
        "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, "
        "created_at, updated_at) VALUES ('u', 's', 'n', 'ext4', '/m', '/m', 't', 't');"
        "INSERT INTO folders (volume_id, relative_path, name, depth, created_at, updated_at, "
        "total_size, file_count) VALUES (1, '.', 'root', 0, 't', 't', 9, 1);"
        "INSERT INTO files (volume_id, relative_path, folder_id, name, normalized_name, "
        "size_bytes, "
        "created_at, updated_at) VALUES (1, 'a.txt', 1, 'a.txt', 'a.txt', 9, 't', 't');"
        "DROP TABLE volume_extension_stats;");
    // These two indexes belong to version 2 and below; the migration test expects both to be gone
    // afterwards.
    if (version <= 2) {
      conn.exec(
          "CREATE INDEX idx_files_volume_present_path_size ON files(volume_id, is_present, "
          "relative_path, size_bytes);"
          "CREATE INDEX idx_files_volume_name ON files(volume_id, name);");
    }
    // The index on folders is dropped before the columns because SQLite refuses to drop a column
    // that an index still uses. The path and size index made in the block above goes again here,
    // so a version 1 file keeps just idx_files_volume_name of the two.
    if (version <= 1) {
      conn.exec(
          "DROP INDEX idx_folders_volume_parent_size;"
          "DROP INDEX idx_files_volume_present_path_size;"
          "ALTER TABLE folders DROP COLUMN total_size;"
          "ALTER TABLE folders DROP COLUMN file_count;");
    }
    conn.exec(fmt::format("PRAGMA user_version = {}", version));
  }
  // The plain constructor stores the path and touches no file. open_catalog would migrate the file
  // at once and leave the test nothing to check.
  return Catalog(path);
}

// The parameter is the version the file is made to look like before it is opened.
class MigrationTest : public ::testing::TestWithParam<int> {};

// Each start version has to end in the same schema with its rows intact. The folder total of 9
// survives from versions 2 and 3, which have the column; from version 1 the column is added anew
// and reads 0.
TEST_P(MigrationTest, ReachesVersionFourKeepingRows) {
  TempDir dir;
  auto old = make_old_catalog(dir, GetParam());
  auto catalog = open_catalog(old.path());
  auto conn = open_catalog_connection(catalog);
  EXPECT_EQ(read_user_version(catalog), 4);
  EXPECT_TRUE(has_column(conn, "folders", "total_size"));
  EXPECT_TRUE(has_column(conn, "folders", "file_count"));
  EXPECT_TRUE(has_index(conn, "idx_folders_volume_parent_size"));
  EXPECT_TRUE(has_index(conn, "idx_volume_extension_stats_volume_size"));
  EXPECT_FALSE(has_index(conn, "idx_files_volume_present_path_size"));
  EXPECT_FALSE(has_index(conn, "idx_files_volume_name"));
  // make_old_catalog dropped this table, so the migration creates it again, and it stays empty
  // although the volume has a file.
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM volume_extension_stats"), 0);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM volumes"), 1);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM folders"), 1);
  EXPECT_EQ(count(conn, "SELECT size_bytes FROM files WHERE name = 'a.txt'"), 9);
  // Version 3 kept its folder totals; older versions had none.
  EXPECT_EQ(count(conn, "SELECT total_size FROM folders"), GetParam() >= 2 ? 9 : 0);
}

INSTANTIATE_TEST_SUITE_P(FromOlderVersions, MigrationTest, ::testing::Values(1, 2, 3));

// A file can say version 1 and yet have the columns that the step from version 1 adds. The
// migration has to cope with that instead of adding them blindly.
TEST(CatalogTest, VersionOneWithColumnsAlreadyThereStillMigrates) {
  TempDir dir;
  auto old = make_old_catalog(dir, 2);
  {
    auto conn = open_catalog_connection(old);
    // Just the number goes back. total_size and file_count are still in folders, where a bare ADD
    // COLUMN would fail with a duplicate column name.
    conn.exec("PRAGMA user_version = 1");
  }
  auto catalog = open_catalog(old.path());
  EXPECT_EQ(read_user_version(catalog), 4);
}

TEST(CatalogTest, UnknownVersionsAreLeftAloneButRepaired) {
  // 5 and -1 are versions without a migration, 4 is the current one. In all three cases the number
  // has to stay as it is while missing objects are created again.
  for (std::int64_t version : {5, -1, 4}) {
    TempDir dir;
    auto path = dir / "velmor.sqlite3";
    {
      auto catalog = open_catalog(path);
      auto conn = open_catalog_connection(catalog);
      // Dropping the table also drops its index, so finding idx_volume_extension_stats_volume_size
      // later proves that the table is back too.
      conn.exec("DROP INDEX idx_files_normalized_name; DROP TABLE volume_extension_stats;");
      conn.exec(fmt::format("PRAGMA user_version = {}", version));
    }
    auto catalog = open_catalog(path);
    auto conn = open_catalog_connection(catalog);
    EXPECT_EQ(read_user_version(catalog), version);
    EXPECT_TRUE(has_index(conn, "idx_files_normalized_name"));
    EXPECT_TRUE(has_index(conn, "idx_volume_extension_stats_volume_size"));
  }
}

// Dropped and built again inside one transaction, with or without a
// temporary table in the way of the storage switch: every index is back as
// it was, the rows check out against them and temporary storage stays in
// memory afterwards.
TEST(CatalogTest, RowIndexesDroppedAndBuiltAgainInsideATransaction) {
  for (const bool temp_table_open : {false, true}) {
    TempDir dir;
    auto catalog = open_catalog(dir / "velmor.sqlite3");
    auto conn = open_catalog_connection(catalog);
    // Name and SQL text of each index are joined in name order into one string, so one comparison
    // covers a lost, an extra and a changed index. Automatic indexes have no SQL text and are left
    // out.
    const char* const list =
        "SELECT group_concat(name || sql, ';') FROM (SELECT name, sql FROM "
        "sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name)";
    const std::string before = conn.query_one<std::string>(list);
    conn.exec("BEGIN IMMEDIATE");
    // With this table open the switch of temporary storage to files is not possible, so the second
    // pass covers the build that has to do without it.
    if (temp_table_open) conn.exec("CREATE TEMP TABLE t(x); INSERT INTO t VALUES (1)");
    ASSERT_TRUE(drop_row_indexes(conn));
    EXPECT_FALSE(has_index(conn, "idx_files_normalized_name"));
    conn.exec(
        "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, "
        "created_at, updated_at) VALUES ('u', 's', 'V', 'ext4', '/v', '/v', 't', 't')");
    // The 500 rows go in while the indexes are gone, so the build has real sorting to do. Sizes
    // repeat and come out of order: i = 33 gives 99, i = 34 gives 102 % 101 = 1. The extensions
    // run from e0 to e6.
    conn.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO files (volume_id, relative_path, name, extension, normalized_name, "
        "size_bytes, modified_at, created_at, updated_at) SELECT 1, 'f' || i, 'F' || i, "
        "'e' || (i % 7), 'f' || i, i * 3 % 101, i * 86400, 't', 't' FROM n");
    build_row_indexes(conn);
    conn.exec("COMMIT");
    EXPECT_EQ(conn.query_one<std::string>(list), before) << temp_table_open;
    EXPECT_EQ(conn.query_one<std::string>("PRAGMA integrity_check"), "ok");
    // 2 is SQLite's value for temporary storage in memory, the setting open_catalog_connection
    // gives.
    EXPECT_EQ(conn.query_one<std::int64_t>("PRAGMA temp_store"), 2) << temp_table_open;
    // INDEXED BY makes the statement fail unless that index is used, and NOT INDEXED forces a scan
    // of the table. Equal counts show that the rebuilt index covers the rows loaded without it.
    EXPECT_EQ(count(conn,
                    "SELECT COUNT(*) FROM files INDEXED BY idx_files_size_bytes WHERE "
                    "size_bytes > 50"),
              count(conn, "SELECT COUNT(*) FROM files NOT INDEXED WHERE size_bytes > 50"));
  }
}

// The row indexes built one transaction each and stopped after the third
// commit, as a kill between two of them leaves it: the committed ones stay,
// and the next open builds the rest with the same definitions.
TEST(CatalogTest, IndexesBuiltOneByOneAndStoppedAreCompletedByTheNextOpen) {
  TempDir dir;
  auto path = dir / "velmor.sqlite3";
  // The entries stay separate here, unlike in the test above, because their number is compared as
  // well as their text.
  auto list = [](sqlite::Connection& c) {
    std::vector<std::string> out;
    auto s = c.prepare(
        "SELECT name || ' ' || sql FROM sqlite_master WHERE type = 'index' ORDER BY name");
    while (s.step()) out.push_back(s.get_text(0));
    return out;
  };
  std::vector<std::string> schema;
  {
    auto catalog = open_catalog(path);
    auto conn = open_catalog_connection(catalog);
    schema = list(conn);
    conn.exec("BEGIN IMMEDIATE");
    ASSERT_TRUE(drop_row_indexes(conn));
    // The drop is committed by itself, and a new transaction is opened for the first index, which
    // the callback then commits.
    conn.exec("COMMIT; BEGIN");
    const std::size_t dropped = list(conn).size();
    ASSERT_LT(dropped, schema.size());
    int built = 0;
    // A type of its own cannot be confused with an error from SQLite, so the test passes only if
    // the callback's exception comes through create_missing_indexes.
    struct Stop {};
    EXPECT_THROW(create_missing_indexes(conn,
                                        [&] {
                                          // The commit comes before the throw, so at the third
                                          // call three indexes are already stored and the
                                          // transaction just begun is still empty.
                                          conn.exec("COMMIT; BEGIN");
                                          if (++built == 3) throw Stop{};
                                        }),
                 Stop);
    // Ends that empty transaction. Nothing committed is lost, so kept is dropped plus three.
    conn.exec("ROLLBACK");
    const std::size_t kept = list(conn).size();
    EXPECT_GT(kept, dropped);
    EXPECT_LT(kept, schema.size());
  }
  // The handle is a temporary that is gone after this line. The connection stays usable, since it
  // does not depend on the handle's idle one.
  auto conn = open_catalog_connection(open_catalog(path));
  EXPECT_EQ(list(conn), schema);
  EXPECT_EQ(conn.query_one<std::string>("PRAGMA integrity_check"), "ok");
}

// Reads the whole file without any newline translation. A file that cannot be opened gives an
// empty string, which the comparisons below would report as a difference.
std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CatalogTest, FailuresGiveTheirTextsAndChangeNothing) {
  TempDir dir;
  // Not a database: the open succeeds, the first pragma fails with SQLite's text.
  auto junk = dir.write_file("junk.sqlite3", std::string(4096, 'x'));
  EXPECT_EQ(message_of([&] { open_catalog(junk); }), "file is not a database");
  // The bytes are compared because a failed open must not have written a header or a schema into
  // somebody else's file.
  EXPECT_EQ(file_bytes(junk), std::string(4096, 'x'));

  // A catalog folder below a regular file.
  auto blocker = dir.write_file("plain", "data");
  // Two paths appear in the text: the folder that was wanted, and the element on the way to it
  // where creation failed.
  EXPECT_EQ(message_of([&] { open_catalog(blocker / "sub/velmor.sqlite3"); }),
            fmt::format("Cannot create app data directory {}: {}: Not a directory",
                        (blocker / "sub").string(), blocker.string()));
  EXPECT_EQ(file_bytes(blocker), "data");

  // A folder where the file should be.
  dir.make_dir("dir.sqlite3");
  // Making the Catalog succeeds for any path; the file is first touched when the connection is
  // opened, so the error comes from there.
  EXPECT_EQ(message_of([&] { open_catalog_connection(Catalog(dir / "dir.sqlite3")); }),
            fmt::format("Cannot open database {}: Is a directory", (dir / "dir.sqlite3").string()));
  // The same path gives 0 here instead of an exception, so a caller cannot tell an unreadable file
  // from one whose version is 0.
  EXPECT_EQ(read_user_version(Catalog(dir / "dir.sqlite3")), 0);
}

// A tmpfs mounted read-only over a folder of dir, unmounted again on
// destruction; mounted() is false where this process may not mount.
class ReadOnlyMount {
 public:
  // fill runs while the tmpfs is still writable, which is the one chance to put something on it
  // before the remount makes it read-only.
  ReadOnlyMount(const TempDir& dir, const std::function<void(const std::filesystem::path&)>& fill)
      : at_(dir.make_dir("ro")) {
    // Mounting needs root and may be refused even then, for example in a container. mounted_ then
    // stays false and the test skips itself.
    if (::geteuid() != 0 || ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=1m") != 0) return;
    mounted_ = true;
    fill(at_);
    if (::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      ::umount2(at_.c_str(), MNT_DETACH);
      // Cleared so that the destructor does not unmount a second time.
      mounted_ = false;
    }
  }
  ~ReadOnlyMount() {
    // MNT_DETACH takes the mount out of the tree at once, even if something on it is still open.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return at_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

TEST(CatalogTest, AReadOnlyFileSystemIsNamedWithThePathAndTheReason) {
  TempDir dir;
  // Declared after dir and so destroyed before it: the mount is gone by the time the temporary
  // folder is cleaned up.
  ReadOnlyMount ro(dir, [](const std::filesystem::path& at) {
    std::filesystem::create_directory(at / "empty");
  });
  if (!ro.mounted()) GTEST_SKIP() << "needs to mount a read-only tmpfs (root)";
  const auto at = ro.path();
  // The three cases fail at different steps. For new the wanted folder itself cannot be created,
  // so one path is named; for new/deeper its parent already fails, so both are; empty exists, so
  // the error comes from opening the database.
  struct Case {
    std::filesystem::path catalog;
    std::string message;
  } cases[] = {
      {at / "new/velmor.sqlite3",
       fmt::format("Cannot create app data directory {}: Read-only file system",
                   (at / "new").string())},
      {at / "new/deeper/velmor.sqlite3",
       fmt::format("Cannot create app data directory {}: {}: Read-only file system",
                   (at / "new/deeper").string(), (at / "new").string())},
      {at / "empty/velmor.sqlite3", fmt::format("Cannot open database {}: Read-only file system",
                                                (at / "empty/velmor.sqlite3").string())},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(message_of([&] { open_catalog(c.catalog); }), c.message);
  }
  EXPECT_FALSE(std::filesystem::exists(at / "new"));
  EXPECT_TRUE(std::filesystem::is_empty(at / "empty"));
}

TEST(CatalogTest, OpeningWaitsForAnotherWriterInsteadOfFailing) {
  TempDir dir;
  auto locked = dir / "locked.sqlite3";
  // Opened without open_catalog, so the file has no catalog schema and its user_version is 0.
  auto holder = sqlite::Connection::open(locked.string(), kCatalogOpenFlags);
  // The exclusive lock keeps other connections from reading as well as writing, so open_catalog
  // cannot get past it before the COMMIT.
  holder.exec("CREATE TABLE t (x); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);");
  std::thread release([&] {
    // 200 ms is long enough for the open to meet the lock and far below the busy timeout of 30 s.
    // The connection has no mutex, so the main thread leaves holder alone until the join.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    holder.exec("COMMIT");
  });
  // The macro catches an exception, so the join below is still reached; destroying a thread that
  // was not joined would end the process.
  EXPECT_NO_THROW(open_catalog(locked));
  release.join();
  // A version above 0 shows that the schema was really created after the wait.
  EXPECT_GT(read_user_version(Catalog(locked)), 0);
}

TEST(CatalogTest, ScansLeftRunningByAnEndedProcessBecomeFailed) {
  TempDir dir;
  const auto file = dir / "velmor.sqlite3";
  {
    auto catalog = open_catalog(file);
    auto conn = open_catalog_connection(catalog);
    // One scan for each status, with known finish times for the two that have ended, so that a
    // change to the wrong row would show.
    conn.exec(
        "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, status, "
        "created_at, updated_at) VALUES ('u', 's', 'n', 'ext4', '/m', '/m', 'mounted', 't', 't');"
        "INSERT INTO scans (volume_id, started_at, finished_at, scanned_files, status) VALUES "
        "(1, 'a', NULL, 0, 'running'), (1, 'b', 'b2', 7, 'completed'), (1, 'c', 'c2', 3, "
        "'failed');");
  }
  // open_catalog runs once at start-up before any scan, so a row that still says running can only
  // come from a process that ended.
  auto catalog = open_catalog(file);
  auto conn = open_catalog_connection(catalog);
  auto rows =
      conn.prepare("SELECT started_at, status, finished_at, scanned_files FROM scans ORDER BY id");
  std::vector<std::string> got;
  // The finish time given to scan a is not known in advance, so any value other than b2, c2 or
  // null is written as "now".
  while (rows.step()) {
    got.push_back(rows.get_text(0) + " " + rows.get_text(1) + " " +
                  (rows.get_text(2) == "b2" || rows.get_text(2) == "c2" ? rows.get_text(2)
                   : rows.is_null(2)                                    ? "null"
                                                                        : "now") +
                  " " + std::to_string(rows.get_int64(3)));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"a failed now 0", "b completed b2 7", "c failed c2 3"}));
}

}  // namespace
}  // namespace velmor::db
