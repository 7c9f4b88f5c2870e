/*
 * Checks the volume reads and the JSON form against a real catalog file in a temporary directory.
 * Rows are written with plain SQL on the fixture's connection, while the functions that take a
 * catalog read them back through a connection of their own. Several tests store values of the
 * wrong type or outside 0 and 1, to pin down where reading is strict and where it is lenient.
 */
#include "db/volume_records.h"

#include <gtest/gtest.h>

#include "testing/message_of.h"
#include "testing/temp_dir.h"

namespace velmor::db {
namespace {

using testing::message_of;
using testing::TempDir;

class VolumeRecordsTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, and each needs the one before it: directory,
  // catalog, connection. Destruction runs in reverse, so the connection goes before the directory.
  VolumeRecordsTest()
      : catalog_(open_catalog(tmp_ / "velmor.sqlite3")), conn_(open_catalog_connection(catalog_)) {}

  // The uuid doubles as the signature (?1 is used twice). Columns not named here keep their schema
  // defaults, and updated_at may be any text.
  std::int64_t add(const std::string& uuid, const std::string& updated_at) {
    conn_.execute(
        "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, "
        "created_at, updated_at) VALUES (?1, ?1, 'Disk', 'ext4', '/m', '/m/r', "
        "'2024-01-01T00:00:00+00:00', ?2)",
        uuid, updated_at);
    return conn_.last_insert_rowid();
  }

  TempDir tmp_;
  Catalog catalog_;
  sqlite::Connection conn_;
};

TEST_F(VolumeRecordsTest, RecordCarriesEveryColumnAndItsVolumeNoteOnly) {
  std::int64_t id = add("u1", "2024-01-02T00:00:00+00:00");
  // The flags 0, 2 and -1 show that the test is for non-zero: the JSON below expects false, true,
  // true.
  conn_.execute(
      "UPDATE volumes SET label = 'L', color = '#fff', storage_type = 'ssd', device_total_space = "
      "5, "
      "file_count = 6, folder_count = 7, total_size = 8, last_scanned_at = 'T', "
      "index_store_size = 0, index_store_modified = 2, index_store_created = -1 WHERE id = ?1",
      id);
  // Same entity_id as the volume but of type 'file': a join on the id alone would return this
  // body.
  conn_.execute(
      "INSERT INTO notes (entity_type, entity_id, body, created_at, updated_at) "
      "VALUES ('file', ?1, 'not mine', 'a', 'a')",
      id);
  Volume v = get_volume_record(conn_, id);
  EXPECT_EQ(v.note, std::nullopt);
  conn_.execute(
      "INSERT INTO notes (entity_type, entity_id, body, created_at, updated_at) "
      "VALUES ('volume', ?1, 'mine', 'a', 'a')",
      id);
  v = get_volume_record(conn_, id);
  EXPECT_EQ(
      to_json(v).dump(),
      R"({"id":1,"uuid":"u1","name":"Disk","label":"L","filesystem":"ext4","mountPoint":"/m",)"
      R"("rootPath":"/m/r","status":"mounted","color":"#fff","storageType":"ssd","note":"mine",)"
      R"("deviceTotalSpace":5,"fileCount":6,"folderCount":7,"totalSize":8,"lastScannedAt":"T",)"
      R"("createdAt":"2024-01-01T00:00:00+00:00","updatedAt":"2024-01-02T00:00:00+00:00",)"
      R"("indexStoreSize":false,"indexStoreModified":true,"indexStoreCreated":true})");
}

TEST_F(VolumeRecordsTest, AbsentValuesAreNull) {
  Volume v = get_volume_record(conn_, add("u1", "t"));
  auto j = to_json(v);
  for (const char* key : {"label", "color", "storageType", "note", "lastScannedAt"}) {
    EXPECT_TRUE(j[key].is_null()) << key;
  }
  // Absent values are still written as keys holding null, so the count stays at 21.
  EXPECT_EQ(j.size(), 21u);
}

TEST_F(VolumeRecordsTest, ListIsNewestFirstWithTiesByIdDescending) {
  EXPECT_TRUE(list_volume_records(catalog_).empty());
  // Insertion order differs from the expected order, and b and c share a timestamp, so c comes
  // first through its higher id.
  add("a", "2024-01-01T00:00:00+00:00");
  add("b", "2024-03-01T00:00:00+00:00");
  add("c", "2024-03-01T00:00:00+00:00");
  add("d", "2024-02-01T00:00:00+00:00");
  std::vector<std::string> order;
  for (const auto& v : list_volume_records(catalog_)) order.push_back(v.uuid);
  EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "d", "a"}));
}

TEST_F(VolumeRecordsTest, MissingRowsAndWrongTypes) {
  EXPECT_EQ(message_of([&] { get_volume_record(conn_, 99); }), "Query returned no rows");
  // Differs from the uuid asked for in case alone, so the lookup must be case-sensitive.
  add("Abc", "t");
  EXPECT_EQ(message_of([&] { get_volume_scan_target(catalog_, "abc"); }), "Query returned no rows");
  // SQLite stores text that is no number as text even in an integer column. Index 15 is the place
  // of file_count in kVolumeColumns, and one such row makes the whole listing throw.
  conn_.execute("UPDATE volumes SET file_count = 'many'");
  EXPECT_EQ(message_of([&] { list_volume_records(catalog_); }),
            "Invalid column type Text at index: 15, name: file_count");
}

TEST_F(VolumeRecordsTest, ScanTargetFlagsCountUnreadableValuesAsSet) {
  std::int64_t id = add("u", "t");
  // Covers an integer 0, a flag left as inserted and the text 'yes'; just the first may read as
  // false.
  conn_.execute(
      "UPDATE volumes SET signature = 'sig', device_total_space = 77, index_store_size = 0, "
      "index_store_created = 'yes' WHERE id = ?1",
      id);
  VolumeScanTarget t = get_volume_scan_target(catalog_, "u");
  EXPECT_EQ(t.id, id);
  EXPECT_EQ(t.uuid, "u");
  EXPECT_EQ(t.root_path, "/m/r");
  EXPECT_EQ(t.signature, "sig");
  EXPECT_EQ(t.device_total_space, 77);
  EXPECT_FALSE(t.index_store_size);
  EXPECT_TRUE(t.index_store_modified);
  EXPECT_TRUE(t.index_store_created);
}

}  // namespace
}  // namespace velmor::db
