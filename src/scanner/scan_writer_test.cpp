/*
 * Checks that a scan writer with skip_unchanged on leaves the same catalog as one with it off.
 * Each case builds two new databases, puts the same folder, interposed statement and files through
 * both modes, and compares text dumps of the file rows, the name index and the id counters. The
 * interposed statement runs after the writer has begun, so the writer can meet a path that was
 * absent when it started.
 */
#include "scanner/scan_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/catalog.h"
#include "testing/temp_dir.h"

namespace velmor::scanner {
namespace {

using velmor::testing::TempDir;

// A catalog with one volume and its running scan.
struct Catalog {
  explicit Catalog(const std::filesystem::path& path)
      : catalog(db::open_catalog(path)), conn(db::open_catalog_connection(catalog)) {
    conn.exec(
        "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, "
        "device_total_space, "
        "created_at, updated_at) VALUES ('u', 's', 'Disk', 'ext4', '/m', '/m', 0, "
        "'2024-01-01T00:00:00+00:00', '2024-01-01T00:00:00+00:00')");
    // Volume id 1 holds because the database is new; write_files passes 1 as volume and scan id
    // for the same reason.
    conn.exec(
        "INSERT INTO scans (volume_id, started_at, status) VALUES (1, '2024-01-02T00:00:00+00:00', "
        "'running')");
  }

  std::vector<std::string> dump() {
    std::vector<std::string> out;
    // Ordered so that two dumps compare line by line. The sqlite_sequence counters show ids that
    // one mode used up and the other did not, even when the rows agree.
    const char* queries[] = {
        "SELECT id, relative_path, folder_id, name, normalized_name, size_bytes, modified_at, "
        "created_at, "
        "updated_at, last_seen_scan_id, is_present FROM files ORDER BY id",
        "SELECT rowid, normalized_name, modified_at FROM files_name_fts ORDER BY rowid",
        "SELECT name, seq FROM sqlite_sequence ORDER BY name",
    };
    for (const char* q : queries) {
      auto s = conn.prepare(q);
      while (s.step()) {
        std::string line;
        for (int i = 0; i < s.column_count(); ++i) line += s.get_opt_text(i).value_or("NULL") + "|";
        out.push_back(line);
      }
    }
    // This FTS command changes no rows; it makes the statement fail when the index is inconsistent
    // within itself, which the SELECT above might not reveal.
    conn.exec("INSERT INTO files_name_fts(files_name_fts) VALUES ('integrity-check')");
    return out;
  }

  // Declared before conn because members are initialised in this order and conn is opened from it.
  db::Catalog catalog;
  sqlite::Connection conn;
};

PendingFileRow file_row(const std::string& name, std::int64_t size) {
  PendingFileRow r;
  r.relative_path = name;
  r.name = name;
  r.extension = "txt";
  r.normalized_name = name;
  r.size_bytes = size;
  // Ties the time to the size, so file i gets 1700000000 + i and a row mixed up with another shows
  // in the dump.
  r.modified_at = 1'700'000'000 + size;
  return r;
}

// Writes files into a volume that had none when the writer began, after
// `meanwhile` put rows of its own in.
void write_files(Catalog& c, bool skip_unchanged, int files, const char* meanwhile) {
  ScanWriter writer(c.conn, 1, 1, "2024-01-02T00:00:00+00:00", skip_unchanged);
  writer.begin();
  writer.write_folder(".", std::nullopt, "root", 0);
  // Triggers on: the row stands for one written by an ordinary connection.
  sqlite3_db_config(c.conn.raw(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
  c.conn.exec(meanwhile);
  // The skip_unchanged run continues with triggers off, the other with them on.
  sqlite3_db_config(c.conn.raw(), SQLITE_DBCONFIG_ENABLE_TRIGGER, skip_unchanged ? 0 : 1, nullptr);
  for (int i = 0; i < files; ++i) {
    auto row = file_row("f" + std::to_string(i) + ".txt", i);
    row.folder_id = writer.folder_id_for(".");
    writer.queue_file(std::move(row));
  }
  writer.flush();
  // Ends the transaction that is still open after the flush.
  c.conn.exec("COMMIT");
}

TEST(ScanWriter, NewVolumeInsertsGiveTheUpsertsCatalog) {
  TempDir tmp;
  const std::string none = "SELECT 1";
  // A row that appears in the first batch, one in a later batch.
  const std::string early =
      "INSERT INTO files (volume_id, relative_path, folder_id, name, extension, normalized_name, "
      "size_bytes, "
      "created_at, updated_at) VALUES (1, 'f3.txt', 1, 'f3.txt', 'txt', 'old', 9, 'c', 'u')";
  // Only the 300-file run reaches f200.txt; with 1 or 75 files this row must survive untouched.
  // Likewise f3.txt above is met with 75 and 300 files but not with 1.
  const std::string late =
      "INSERT INTO files (volume_id, relative_path, folder_id, name, extension, normalized_name, "
      "size_bytes, "
      "created_at, updated_at) VALUES (1, 'f200.txt', 1, 'f200.txt', 'txt', 'f200.txt', 200, 'c', "
      "'u')";
  int n = 0;
  for (const auto& meanwhile : {none, early, late}) {
    for (int files : {1, 75, 300}) {
      SCOPED_TRACE(meanwhile + " / " + std::to_string(files));
      // Numbers the database files from 1 to 9, so no case sees rows of another.
      ++n;
      Catalog fast(tmp / ("fast" + std::to_string(n) + ".sqlite3"));
      Catalog full(tmp / ("full" + std::to_string(n) + ".sqlite3"));
      write_files(fast, true, files, meanwhile.c_str());
      write_files(full, false, files, meanwhile.c_str());
      EXPECT_EQ(fast.dump(), full.dump());
    }
  }
}

}  // namespace
}  // namespace velmor::scanner
