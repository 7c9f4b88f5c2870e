/*
 * Runs imports against real catalogs in temporary directories and compares what they leave. Most
 * tests export a sample catalog, change the package as records or as text, import it and then look
 * at counters, rows or a new export. Refusals are checked by dumping the tables before and after,
 * which must give the same text. Summaries and search indexes are compared with a recount or
 * rebuild from the rows, so the shortcuts of the import are held to the results of the plain way.
 */
#include "packages/index_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>

#include "packages/imported_totals.h"
#include "packages/index_export.h"
#include "packages/package_file.h"
#include "packages/package_reader.h"
#include "packages/package_writer.h"
#include "testing/bounded_call.h"
#include "testing/catalog_fixture.h"
#include "testing/message_of.h"
#include "testing/sample_catalog.h"
#include "testing/sample_packages.h"
#include "util/error.h"
#include "util/time.h"

namespace velmor::packages {
namespace {

using testing::message_of;
using testing::read_file;

using organize::ImportIndexesResult;

// In the order of to_json: {1, 2, 0, 6, 5, 4, 1} reads as one package, two new volumes, none
// updated, six files, five folders, four new tags and one smart folder.
std::vector<std::int64_t> counters(const ImportIndexesResult& r) {
  return {r.files_processed,  r.imported_volumes, r.updated_volumes,       r.imported_files,
          r.imported_folders, r.imported_tags,    r.imported_smart_folders};
}

// Every row of every table (the full-text tables' own storage included), as
// text with storage classes, so any change at all shows.
std::string dump_catalog(const db::Catalog& catalog) {
  auto conn = db::open_catalog_connection(catalog);
  std::vector<std::string> tables;
  {
    // Leaves out the virtual tables themselves. The tables that hold their data are ordinary ones
    // with their own CREATE TABLE text, so they are in the list.
    auto stmt = conn.prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND sql NOT LIKE 'CREATE VIRTUAL%' "
        "ORDER BY name");
    while (stmt.step()) tables.push_back(stmt.get_text(0));
  }
  std::string out;
  for (const auto& table : tables) {
    std::vector<std::string> rows;
    auto stmt = conn.prepare("SELECT * FROM \"" + table + "\"");
    while (stmt.step()) {
      std::string row;
      for (int col = 0; col < stmt.column_count(); ++col) {
        // The type is asked before the value is fetched, because fetching a value as another type
        // may convert it and make the type meaningless.
        switch (sqlite3_column_type(stmt.raw(), col)) {
          case SQLITE_NULL:
            row += "N|";
            break;
          case SQLITE_INTEGER:
            row += "I" + std::to_string(stmt.get_int64(col)) + "|";
            break;
          case SQLITE_BLOB: {
            // For an empty blob SQLite returns a null pointer, but its byte count is then 0 and
            // the loop does not touch it.
            const auto* data =
                static_cast<const unsigned char*>(sqlite3_column_blob(stmt.raw(), col));
            row += "B";
            for (int i = 0; i < sqlite3_column_bytes(stmt.raw(), col); ++i)
              row += fmt::format("{:02x}", data[i]);
            row += "|";
            break;
          }
          default:
            // Text and floating-point values. The letter keeps types apart: the integer 7 gives
            // "I7|" above, the text 7 gives "T7|" here.
            row += "T" + stmt.get_text(col) + "|";
        }
      }
      rows.push_back(row);
    }
    // The SELECT has no ORDER BY, so the rows are sorted here to make two dumps comparable
    // whatever order SQLite reads them in.
    std::sort(rows.begin(), rows.end());
    out += "== " + table + "\n";
    for (const auto& row : rows) out += row + "\n";
  }
  return out;
}

// The export text without what an import stamps anew: the export time, the
// volumes' update times and the times of tags and smart folders.
std::string without_stamps(const std::string& text) {
  IndexPackage p = deserialize_index_package(text);
  p.exported_at.clear();
  // Only updated_at is cleared. A new volume takes created_at from the package, so a difference
  // there has to show.
  for (auto& bundle : p.volumes) bundle.volume.updated_at.clear();
  for (auto& tag : p.tags) tag.created_at = tag.updated_at = "";
  for (auto& folder : p.smart_folders) folder.created_at = folder.updated_at = "";
  return serialize_index_package(p);
}

// A filled sample catalog with everything in it exported to one file. The order of the members
// matters: ids comes from filling fx, and the file lies in the directory of fx, so fx has to be
// constructed first.
struct Exported {
  testing::CatalogFixture fx;
  samples::SampleIds ids;
  std::filesystem::path all;
  Exported() : ids(samples::fill_sample_catalog(fx)), all(fx.dir() / "all.velmor") {
    db_export_all_indexes(fx.catalog(), all.string());
  }
};

TEST(IndexImportTest, RoundTripGivesTheSameTextAndExactCounters) {
  Exported a;
  testing::CatalogFixture b;
  const ImportIndexesResult first =
      db_import_indexes(b.catalog(), ImportIndexesRequest{{a.all.string()}});
  EXPECT_EQ(counters(first), (std::vector<std::int64_t>{1, 2, 0, 6, 5, 4, 1}));
  EXPECT_EQ(to_json(first).dump(),
            R"({"filesProcessed":1,"importedVolumes":2,"updatedVolumes":0,"importedFiles":6,)"
            R"("importedFolders":5,"importedTags":4,"importedSmartFolders":1})");

  const auto again = b.dir() / "again.velmor";
  db_export_all_indexes(b.catalog(), again.string());
  const std::string original = read_file(a.all), copy = read_file(again);
  EXPECT_NE(original, copy);  // the stamps differ
  EXPECT_EQ(without_stamps(original), without_stamps(copy));
  EXPECT_EQ(b.count("SELECT COUNT(*) FROM volumes WHERE status = 'unmounted'"), 2);

  // The same again: the volumes are updated, nothing is duplicated.
  const std::string rows_after_first = dump_catalog(b.catalog());
  const ImportIndexesResult second = db_import_indexes(b.catalog(), {a.all.string()});
  // Both volumes move from imported to updated. Files and folders are counted in full again
  // because they are deleted and inserted anew, while no tag is counted, as all four exist by now.
  EXPECT_EQ(counters(second), (std::vector<std::int64_t>{1, 0, 2, 6, 5, 0, 1}));
  // Compared with the source catalog, not with the first import, so a row lost in both rounds
  // would show too.
  for (const char* table :
       {"volumes", "scans", "folders", "files", "notes", "item_tags", "tags", "smart_folders"}) {
    EXPECT_EQ(b.count(std::string("SELECT COUNT(*) FROM ") + table),
              a.fx.count(std::string("SELECT COUNT(*) FROM ") + table))
        << table;
  }
  EXPECT_NE(dump_catalog(b.catalog()), rows_after_first);  // new row ids
  db_export_all_indexes(b.catalog(), again.string());
  EXPECT_EQ(without_stamps(original), without_stamps(read_file(again)));
}

TEST(IndexImportTest, TotalsOfImportedVolumesAreRecomputed) {
  Exported a;
  // A package whose volume totals disagree with its rows.
  IndexPackage p = deserialize_index_package(read_file(a.all));
  p.volumes[0].volume.file_count = 99;
  p.volumes[0].volume.total_size = 12345;
  const auto edited = a.fx.dir().write_file("edited.velmor", serialize_index_package(p));

  // First into an empty catalog, where the volume row is inserted, then into the catalog the
  // package came from, where it is updated and its old rows are replaced.
  for (const bool into_source : {false, true}) {
    testing::CatalogFixture empty;
    const testing::CatalogFixture& fx = into_source ? a.fx : empty;
    db_import_indexes(fx.catalog(), {edited.string()});
    const std::string data =
        fmt::format("(SELECT id FROM volumes WHERE uuid = '{}')", samples::kDataUuid);
    // Packs three values into one number: 4 files, 3 folders and 350 bytes give 4003350. This can
    // be read back because the folder count and the size are both below 1000. The 99 and 12345 of
    // the package must be gone.
    EXPECT_EQ(fx.count("SELECT file_count * 1000000 + folder_count * 1000 + total_size FROM "
                       "volumes WHERE id = " +
                       data),
              4 * 1000000 + 3 * 1000 + 350);
    // Size times 1000 plus the number of files, so 250 bytes in 2 files give 250002.
    const auto folder = [&](const char* path) {
      return fx.count(
          fmt::format("SELECT total_size * 1000 + file_count FROM folders WHERE volume_id = {} AND "
                      "relative_path = '{}'",
                      data, path));
    };
    EXPECT_EQ(folder("."), 350 * 1000 + 4);
    // Totals take in the folders below: 200 bytes of a.JPG directly in Photos and 50 bytes in
    // Photos/2024 make 250 in 2 files.
    EXPECT_EQ(folder("Photos"), 250 * 1000 + 2);
    EXPECT_EQ(folder("Photos/2024"), 50 * 1000 + 1);
    EXPECT_EQ(folder("Old"), 0);  // only a missing file below it
    auto conn = fx.connect();
    auto stmt = conn.prepare(
        "SELECT extension, total_size, file_count FROM volume_extension_stats WHERE volume_id = " +
        data + " ORDER BY extension");
    std::vector<std::string> stats;
    while (stmt.step())
      stats.push_back(
          fmt::format("{} {} {}", stmt.get_text(0), stmt.get_int64(1), stmt.get_int64(2)));
    // The three rows add up to the 350 bytes and 4 files of the root folder, so the missing file
    // below Old is not counted here either.
    EXPECT_EQ(stats, (std::vector<std::string>{"bin 0 1", "jpg 250 2", "txt 100 1"}))
        << into_source;
  }
}

// Every summary of every volume: counts and totals, folder totals, extension
// statistics and day summary.
std::string summaries(const db::Catalog& catalog) {
  auto conn = db::open_catalog_connection(catalog);
  std::string out;
  // The extension rows include updated_at, so two texts can be equal only if both sides were
  // stamped with the same time. hex shows an extension byte by byte, which keeps blank and unusual
  // ones visible.
  for (const char* q : {
           "SELECT id, file_count, folder_count, total_size FROM volumes ORDER BY id",
           "SELECT volume_id, relative_path, total_size, file_count FROM folders ORDER BY id",
           "SELECT volume_id, hex(extension), total_size, file_count, updated_at FROM "
           "volume_extension_stats ORDER BY volume_id, extension",
           "SELECT volume_id, time_kind, day, present_count, present_size, all_count, all_size "
           "FROM volume_day_stats ORDER BY volume_id, time_kind, day",
       }) {
    auto stmt = conn.prepare(q);
    while (stmt.step()) {
      for (int i = 0; i < stmt.column_count(); ++i) out += stmt.get_opt_text(i).value_or("N") + "|";
      out += "\n";
    }
    // Marks where one query ends, so a row cannot pass for the result of the next query.
    out += "--\n";
  }
  return out;
}

// The import adds its totals up while it inserts the rows; they are the ones
// a recount from the rows gives, over extensions that differ in case or are
// blank, missing files, files without times or with times out of range, and a
// volume imported twice in one call.
TEST(IndexImportTest, TotalsAddedUpOnImportAreThoseOfARecount) {
  Exported a;
  IndexPackage p = deserialize_index_package(read_file(a.all));
  auto& files = p.volumes[0].files;
  ASSERT_GE(files.size(), 4u);
  files[0].extension = "JPG";
  files[0].is_present = true;
  files[1].extension = "  ";
  files[1].modified_at = std::nullopt;
  files[1].is_present = true;
  files[2].extension = "";
  files[2].created_at_fs = "0000-01-01T00:00:00+00:00";
  files[2].is_present = false;
  // Surrounding spaces, mixed case and a capital letter outside ASCII at once: the import and the
  // recount have to agree on the form of the extension in each of these respects.
  files[3].extension = " Tx\xc3\x89 ";
  // Unix time -1, the last second before the epoch. A day found by division that rounds toward
  // zero would land on the wrong side of midnight.
  files[3].modified_at = "1969-12-31T23:59:59+00:00";
  files[3].is_present = true;
  files.push_back(files[0]);
  // Path and name change together, since a file whose name differs from the end of its path is
  // refused.
  files.back().relative_path += ".copy";
  files.back().name += ".copy";
  // About 2^62, too large for a double to hold exactly, so sums taken in floating point would
  // show. Half the limit leaves room for the other sizes without overflow.
  files.back().size_bytes = std::numeric_limits<std::int64_t>::max() / 2;
  const auto edited = a.fx.dir().write_file("edited.velmor", serialize_index_package(p));

  // One clock for the import and the recount, as the compared text contains a stamp.
  const FakeWallClock clock;
  for (const bool into_source : {false, true}) {
    testing::CatalogFixture empty;
    const testing::CatalogFixture& fx = into_source ? a.fx : empty;
    // The same package twice: the second pass replaces the rows of the first, so sums that were
    // added across both would come out double.
    db_import_indexes(fx.catalog(), {edited.string(), edited.string()}, clock);
    const std::string added = summaries(fx.catalog());
    {
      auto conn = fx.connect();
      sqlite::Transaction tx(conn, "BEGIN IMMEDIATE");
      std::vector<std::int64_t> ids;
      auto stmt = conn.prepare("SELECT id FROM volumes");
      while (stmt.step()) ids.push_back(stmt.get_int64(0));
      // Lets go of the finished query before the recount writes to the table it read.
      stmt = {};
      for (auto id : ids) recompute_imported_volume_totals(conn, id, util::now_rfc3339(clock));
      tx.commit();
    }
    EXPECT_EQ(added, summaries(fx.catalog())) << into_source;
    // Keeps the comparison from passing on nearly empty texts. Four of the line ends belong to the
    // separators, so at least 17 rows are needed.
    EXPECT_GT(std::count(added.begin(), added.end(), '\n'), 20) << added;
  }
}

// edit turns the text of a good package into the bad one. In message, {bad} is a third
// placeholder: it becomes the "Invalid .velmor file" opening with the argument and the volume's
// uuid.
struct BadCase {
  const char* name;
  std::function<std::string(const std::string&)> edit;
  // {url} is the argument as passed, {path} the resolved path.
  std::string message;
};

// Changes the first occurrence only, so from has to be long enough to pick the right one. If it is
// not found the test fails, which keeps an unchanged package from being taken for a bad one.
std::string replace_once(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::function<std::string(const std::string&)> swap(std::string from, std::string to) {
  // Copies both strings into the function, which runs long after the arguments are gone.
  return [=](const std::string& text) { return replace_once(text, from, to); };
}

// Unreadable or unparsable text is reported with the resolved path, a wrong format or version with
// the argument, and bad contents with the argument and the volume. Some cases, such as the missing
// folder and the scan status, fail only while rows are being inserted, so they depend on the
// rollback.
TEST(IndexImportTest, BadPackagesChangeNothing) {
  Exported a;
  const auto good = a.fx.dir() / "data.velmor";
  db_export_volume_index(a.fx.catalog(), samples::kDataUuid, good.string());
  const std::string text = read_file(good);
  const std::string parse = "Cannot parse .velmor file {path}";
  const std::vector<BadCase> cases = {
      {"format", swap("\"velmor-export\"", "\"Velmor-export\""),
       "Unsupported .velmor format in {url}"},
      {"format with a space", swap("\"velmor-export\"", "\"velmor-export \""),
       "Unsupported .velmor format in {url}"},
      {"version", swap("\"version\": 1", "\"version\": 2"),
       "Unsupported .velmor version 2 in {url}"},
      {"byte-order mark", [](const std::string& t) { return "\xef\xbb\xbf" + t; }, parse},
      {"invalid UTF-8", swap("Summer", "Sum\xffmer"), "Cannot read import file {path}"},
      {"duplicate key", swap("\"version\": 1,", "\"version\": 1,\n  \"version\": 1,"), parse},
      {"fraction", swap("\"size_bytes\": 200", "\"size_bytes\": 1.0"), parse},
      {"exponent", swap("\"size_bytes\": 200", "\"size_bytes\": 1e3"), parse},
      {"2^63", swap("\"size_bytes\": 200", "\"size_bytes\": 9223372036854775808"), parse},
      {"negative scan index", swap("\"last_seen_scan_index\": 1", "\"last_seen_scan_index\": -1"),
       parse},
      {"missing key", swap("  \"scope\": \"volume\",\n", ""), parse},
      {"trailing text", [](const std::string& t) { return t + "\n{}"; }, parse},
      {"deep nesting",
       swap("\"version\": 1,",
            "\"version\": 1,\n  \"extra\": " + std::string(127, '[') + std::string(127, ']') + ","),
       parse},
      {"folder of a file",
       swap("\"folder_relative_path\": \"Photos\"", "\"folder_relative_path\": \"Nowhere\""),
       "Folder 'Nowhere' not found for file 'Photos/a.JPG'"},
      {"scan status", swap("\"status\": \"failed\"", "\"status\": \"paused\""),
       "CHECK constraint failed: status IN ('running', 'completed', 'failed')"},
      {"blank tag name", swap("\"tag_name\": \"Work\"", "\"tag_name\": \" \\t\""),
       "Tag name cannot be empty"},
      {"repeated folder", swap("\"relative_path\": \"Old\"", "\"relative_path\": \"Photos\""),
       "{bad}folder Photos is listed more than once"},
      {"repeated file",
       swap("\"relative_path\": \"loose.bin\"", "\"relative_path\": \"readme.txt\""),
       "{bad}file readme.txt is listed more than once"},
      {"repeated note",
       swap("\"body\": \"Summer\"\n        }",
            "\"body\": \"Summer\"\n        }, {\"relative_path\": \"Photos\", \"body\": "
            "\"Winter\"}"),
       "{bad}folder note of Photos is listed more than once"},
      {"root with a parent part",
       swap("\"root_path\": \"/media/Data\"", "\"root_path\": \"/media/Data/..\""),
       "{bad}root path /media/Data/.. is not an absolute path in plain form"},
      {"relative root", swap("\"root_path\": \"/media/Data\"", "\"root_path\": \"media/Data\""),
       "{bad}root path media/Data is not an absolute path in plain form"},
      {"mount point with a dot part",
       swap("\"mount_point\": \"/media/Data\"", "\"mount_point\": \"/media/./Data\""),
       "{bad}mount point /media/./Data is not an absolute path in plain form"},
      {"absolute file path",
       swap("\"relative_path\": \"readme.txt\"", "\"relative_path\": \"/etc/passwd\""),
       "{bad}file path /etc/passwd is not a path inside the volume"},
      {"folder above the root", swap("\"relative_path\": \"Old\"", "\"relative_path\": \"../Old\""),
       "{bad}folder path ../Old is not a path inside the volume"},
      {"empty part",
       swap("\"relative_path\": \"Photos/a.JPG\"", "\"relative_path\": \"Photos//a.JPG\""),
       "{bad}file path Photos//a.JPG is not a path inside the volume"},
      {"parent of a folder",
       swap("\"parent_relative_path\": \"Photos\"", "\"parent_relative_path\": \"Photos/\""),
       "{bad}parent folder path Photos/ is not a path inside the volume"},
      {"file note path",
       swap("\"relative_path\": \"readme.txt\",\n          \"body\"",
            "\"relative_path\": \"./readme.txt\",\n          \"body\""),
       "{bad}file note path ./readme.txt is not a path inside the volume"},
      {"folder tag path",
       swap("\"relative_path\": \"Photos\",\n          \"tag_name\"",
            "\"relative_path\": \"..\",\n          \"tag_name\""),
       "{bad}folder tag path .. is not a path inside the volume"},
      {"negative size", swap("\"size_bytes\": 200", "\"size_bytes\": -200"),
       "{bad}file Photos/a.JPG has a negative size"},
      {"negative count", swap("\"file_count\": 4", "\"file_count\": -4"),
       "{bad}negative file count -4"},
      {"negative scanned bytes", swap("\"scanned_bytes\": 350", "\"scanned_bytes\": -1"),
       "{bad}negative scanned byte count -1"},
      {"scan position past the scans",
       swap("\"last_seen_scan_index\": 1", "\"last_seen_scan_index\": 3"),
       "{bad}folder Photos names scan 3 of 3"},
  };
  // Nesting just below the limit is still a package.
  const auto deep_ok = a.fx.dir().write_file(
      "deep-ok.velmor", replace_once(text, "\"version\": 1,",
                                     "\"version\": 1,\n  \"extra\": " + std::string(126, '[') +
                                         std::string(126, ']') + ","));
  // The outer object counts as a level. 126 arrays inside it make 127 levels, which are accepted;
  // the 127 arrays of the deep nesting case make 128, which are refused.
  EXPECT_NO_THROW(load_index_package(deep_ok.string()));

  const std::string before = dump_catalog(a.fx.catalog());
  for (const auto& c : cases) {
    const auto bad = a.fx.dir().write_file(std::string(c.name) + ".velmor", c.edit(text));
    // Passed as a file URL so that the argument and the resolved path differ and a message using
    // the wrong one is noticed.
    const std::string url = "file://" + bad.string();
    std::string expected = c.message;
    // 5 and 6 are the lengths of the placeholders. One replacement of each is enough, as no
    // message holds the same one twice.
    if (auto at = expected.find("{url}"); at != std::string::npos) expected.replace(at, 5, url);
    if (auto at = expected.find("{path}"); at != std::string::npos)
      expected.replace(at, 6, bad.string());
    if (auto at = expected.find("{bad}"); at != std::string::npos)
      expected.replace(
          at, 5, fmt::format("Invalid .velmor file {}: volume {}: ", url, samples::kDataUuid));
    // The good file comes first: its changes are rolled back too.
    EXPECT_EQ(message_of([&] {
                db_import_indexes(a.fx.catalog(), {good.string(), url});
              }),
              expected)
        << c.name;
    // All cases share one catalog, so it is compared after each of them; the case that leaves
    // something behind is then the first to be named.
    EXPECT_EQ(dump_catalog(a.fx.catalog()), before) << c.name;
  }

  // The type is spelled out because a bare {} would fit both overloads.
  EXPECT_EQ(message_of([&] { db_import_indexes(a.fx.catalog(), std::vector<std::string>{}); }),
            "At least one file must be selected");
  const auto missing = a.fx.dir() / "missing.velmor";
  EXPECT_EQ(message_of([&] {
              // The good file stands first here too, so a path that cannot be read must not leave
              // the import of the one before it.
              db_import_indexes(a.fx.catalog(), {good.string(), missing.string()});
            }),
            "Cannot read import file " + missing.string());
  EXPECT_EQ(dump_catalog(a.fx.catalog()), before);
}

// The catalog finds an entry by its path but lists and deletes it by its name
// and folder: a package in which they disagree is refused whole.
TEST(IndexImportTest, EntriesAndRootsThatDisagreeWithTheirPathsAreRefused) {
  Exported a;
  const auto good = a.fx.dir() / "data.velmor";
  db_export_volume_index(a.fx.catalog(), samples::kDataUuid, good.string());
  const IndexPackage package = deserialize_index_package(read_file(good));
  // The path has to be in the bundle, since the iterator is dereferenced at once. The result is a
  // reference, so a case edits the record in place.
  const auto file = [](ExportVolumeBundle& b, const std::string& path) -> ExportFile& {
    return *std::find_if(b.files.begin(), b.files.end(),
                         [&](const ExportFile& f) { return f.relative_path == path; });
  };
  const auto folder = [](ExportVolumeBundle& b, const std::string& path) -> ExportFolder& {
    return *std::find_if(b.folders.begin(), b.folders.end(),
                         [&](const ExportFolder& f) { return f.relative_path == path; });
  };
  // Sets both paths together, because the rule is about how one lies to the other, not about
  // either alone.
  const auto roots = [](const char* root, const char* mount) {
    return [=](ExportVolumeBundle& b) {
      b.volume.root_path = root;
      b.volume.mount_point = mount;
    };
  };
  struct Case {
    const char* name;
    std::function<void(ExportVolumeBundle&)> edit;
    std::string what;  // "" when the package is accepted
  };
  const Case cases[] = {
      {"file name", [&](auto& b) { file(b, "Photos/a.JPG").name = "junk.txt"; },
       "file Photos/a.JPG has name junk.txt but its path gives a.JPG"},
      {"file name in another case", [&](auto& b) { file(b, "Photos/a.JPG").name = "a.jpg"; },
       "file Photos/a.JPG has name a.jpg but its path gives a.JPG"},
      {"file folder", [&](auto& b) { file(b, "Photos/a.JPG").folder_relative_path = "Old"; },
       "file Photos/a.JPG has folder Old but its path gives Photos"},
      {"nested file in the root folder",
       [&](auto& b) { file(b, "Photos/2024/b.jpg").folder_relative_path = "."; },
       "file Photos/2024/b.jpg has folder . but its path gives Photos/2024"},
      {"root file in a folder",
       [&](auto& b) { file(b, "readme.txt").folder_relative_path = "Photos"; },
       "file readme.txt has folder Photos but its path gives ."},
      {"file name and folder both",
       [&](auto& b) {
         // Two mismatches in one record, with only the folder expected in the message: the folder
         // is compared before the name. Both lookups go by relative_path, which neither line
         // changes.
         file(b, "Photos/2024/b.jpg").folder_relative_path = "Old";
         file(b, "Photos/2024/b.jpg").name = "junk.txt";
       },
       "file Photos/2024/b.jpg has folder Old but its path gives Photos/2024"},
      {"folder name", [&](auto& b) { folder(b, "Photos/2024").name = "2025"; },
       "folder Photos/2024 has name 2025 but its path gives 2024"},
      {"folder parent", [&](auto& b) { folder(b, "Photos/2024").parent_relative_path = "."; },
       "folder Photos/2024 has parent . but its path gives Photos"},
      {"folder without parent",
       [&](auto& b) { folder(b, "Old").parent_relative_path = std::nullopt; },
       "folder Old has parent none but its path gives ."},
      {"folder depth", [&](auto& b) { folder(b, "Photos/2024").depth = 1; },
       "folder Photos/2024 has depth 1 but its path gives 2"},
      {"folder too deep", [&](auto& b) { folder(b, "Old").depth = 2; },
       "folder Old has depth 2 but its path gives 1"},
      {"root folder with a parent", [&](auto& b) { folder(b, ".").parent_relative_path = "."; },
       "folder . has parent . but its path gives none"},
      {"root folder depth", [&](auto& b) { folder(b, ".").depth = 1; },
       "folder . has depth 1 but its path gives 0"},
      {"root folder's own name", [&](auto& b) { folder(b, ".").name = "Anything"; }, ""},
      {"name with a backslash",
       [&](auto& b) {
         // From here on the record has to be looked up under its new path. The backslash is an
         // ordinary character of the name: the path splits into the folder Photos and the name
         // a\b.txt, so the package is accepted.
         file(b, "readme.txt").relative_path = "Photos/a\\b.txt";
         file(b, "Photos/a\\b.txt").folder_relative_path = "Photos";
         file(b, "Photos/a\\b.txt").name = "a\\b.txt";
       },
       ""},
      {"root above its mount point", roots("/media", "/media/Data"),
       "root path /media does not lie under its mount point /media/Data"},
      {"root beside its mount point", roots("/media/Data2", "/media/Data"),
       "root path /media/Data2 does not lie under its mount point /media/Data"},
      {"root on another drive", roots("D:\\Photos", "E:\\"),
       "root path D:\\Photos does not lie under its mount point E:\\"},
      {"Windows root above its mount point", roots("E:\\", "E:\\Photos"),
       "root path E:\\ does not lie under its mount point E:\\Photos"},
      {"root below its mount point", roots("/media/Data/Photos", "/media/Data"), ""},
      {"root at the file system's root", roots("/", "/"), ""},
      {"Windows root below its drive", roots("E:\\Photos", "E:\\"), ""},
      {"long-form Windows root", roots("\\\\?\\E:\\Photos", "e:\\"), ""},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so edits do not pile up.
    IndexPackage edited = package;
    c.edit(edited.volumes[0]);
    const auto path = a.fx.dir().write_file("edited.velmor", serialize_index_package(edited));
    // Taken anew each time, because the accepted cases do change the catalog.
    const std::string before = dump_catalog(a.fx.catalog());
    const std::string message = message_of([&] { db_import_indexes(a.fx.catalog(), {path}); });
    if (c.what.empty()) {
      EXPECT_EQ(message, "(no error)") << c.name;
      continue;
    }
    EXPECT_EQ(message, fmt::format("Invalid .velmor file {}: volume {}: {}", path.string(),
                                   samples::kDataUuid, c.what))
        << c.name;
    // Reached only by refused packages; the accepted ones have left the round above.
    EXPECT_EQ(dump_catalog(a.fx.catalog()), before) << c.name;
  }
}

// Checked before the write lock is sought: with another writer holding it, the
// refusal still comes at once, and a FIFO never holds the lock.
TEST(IndexImportTest, PathsThatAreNotRegularFilesAreRefusedBeforeTheTransaction) {
  Exported a;
  const auto good = a.fx.dir() / "data.velmor";
  db_export_volume_index(a.fx.catalog(), samples::kDataUuid, good.string());
  const auto fifo = a.fx.dir() / "pipe.velmor";
  // Opening a FIFO for reading waits until someone opens it for writing, which nobody does here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string before = dump_catalog(a.fx.catalog());
  auto writer = db::open_catalog_connection(a.fx.catalog());
  // Holds the write lock throughout the loop. An import that began its transaction before checking
  // the paths would run into this lock and not give the expected message.
  writer.execute("BEGIN IMMEDIATE");
  for (const std::string& bad : {fifo.string(), std::string("/dev/zero")}) {
    // Limited in time, so a read that waits on the FIFO or goes on through /dev/zero ends as a
    // failed test and does not hang the run.
    EXPECT_EQ(testing::bounded_message_of([&] {
                // The bad path comes second: it is refused at once only if all paths are checked
                // before the first package is merged.
                db_import_indexes(a.fx.catalog(), {good.string(), bad});
              }),
              "Cannot read import file " + bad);
  }
  // Ends the other writer, which changed nothing, so the dump can be compared with the one from
  // before.
  writer.execute("ROLLBACK");
  EXPECT_EQ(dump_catalog(a.fx.catalog()), before);
}

TEST(IndexImportTest, VolumesMatchBySignatureThenUuid) {
  Exported a;
  testing::CatalogFixture c;
  auto conn = c.connect();
  // Data under another uuid, Music under its uuid with another signature.
  conn.execute(
      "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, "
      "index_store_size, created_at, updated_at) VALUES ('local-data', "
      "'windows-serial:305419896|ext4|1000000', 'Mine', 'ext4', '/m', '/m', 0, 'c0', 'u0')");
  conn.execute(
      "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, "
      "created_at, updated_at) VALUES (?1, 'old-sig', 'Old', 'ext4', '/o', '/o', 'c1', 'u1')",
      std::string(samples::kMusicUuid));
  // Data is found by its signature although the uuids differ. Music has no row with its signature
  // and is found by its uuid in the second lookup.
  const ImportIndexesResult r = db_import_indexes(c.catalog(), {a.all.string()});
  EXPECT_EQ(r.updated_volumes, 2);
  EXPECT_EQ(r.imported_volumes, 0);
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM volumes"), 2);
  // The catalog keeps its uuid, creation time and flags; the smart folder
  // follows the catalog's uuid.
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM volumes WHERE uuid = 'local-data' AND name = 'Data' "
                    "AND created_at = 'c0' AND index_store_size = 0 AND status = 'unmounted'"),
            1);
  // The package names the volume by its own uuid; the mapping recorded when the bundle was stored
  // turned that into 'local-data'.
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM smart_folders WHERE volume_uuid = 'local-data'"), 1);
  // The signature now comes from the package while created_at is still the row's own, which shows
  // an update and not a delete followed by an insert.
  EXPECT_EQ(c.count(fmt::format("SELECT COUNT(*) FROM volumes WHERE uuid = '{}' AND "
                                "signature = 'windows-serial:7|ext4|1000000' AND created_at = 'c1'",
                                samples::kMusicUuid)),
            1);
  // Four present files and the missing one: files marked as missing are imported as rows too.
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM files WHERE volume_id = (SELECT id FROM volumes WHERE "
                    "uuid = 'local-data')"),
            5);
}

TEST(IndexImportTest, PackageDetailsThatTheImportSettles) {
  IndexPackage p = samples::small_package();
  ExportVolumeBundle& b = p.volumes[0];
  b.folders[1].last_seen_scan_index = std::nullopt;  // no scan saw it
  // A space in place of the T and no zone. It is expected to be read as UTC.
  b.files[0].modified_at = "2024-03-01 10:00:00";
  // Not a date at all, so the column ends as null and the import goes on.
  b.files[0].created_at_fs = "yesterday";
  b.files.push_back({"Photos/b.jpg", "Photos", "b.jpg", "jpg", "b.jpg", 1, "2024-03-01T11:00:00.9Z",
                     std::nullopt, "c", "u", std::nullopt, true});
  b.volume_note = "  Shelf 3 \n";
  // Three outcomes: a blank note on a folder that exists, a note on a folder that does not, and
  // one that is kept in trimmed form. Only the last gives a row.
  b.folder_notes = {{"Photos", "  "}, {"Nowhere", "lost"}, {".", " Root note "}};
  // The first path differs from the file's in the case of one letter and matches nothing, so
  // "Nice" is dropped without an error.
  b.file_notes = {{"Photos/A.jpg", "Nice"}, {"Photos/b.jpg", "Fine"}};
  // "Ghost" names no known folder and must not even create its tag. The two spellings on Photos
  // resolve to one tag and give a single link.
  b.folder_tags = {{"Nowhere", "Ghost"}, {"Photos", "trip"}, {"Photos", "TRIP"}};
  b.file_tags = {{"Photos/b.jpg", "New"}};
  // The blank colour of the first entry is stored as null. "trip" finds the first entry in the
  // cache, so its colour is not taken up. "Plain" meets a tag that is already in the catalog.
  p.tags = {{"TRIP", "", "c", "u"}, {"trip", "#00ff00", "c", "u"}, {"Plain", "#111111", "c", "u"}};

  testing::CatalogFixture fx;
  auto conn = fx.connect();
  conn.execute(
      "INSERT INTO tags (name, color, created_at, updated_at) VALUES ('plain', NULL, 'c', 'u')");
  const auto file = fx.dir().write_file("p.velmor", serialize_index_package(p));
  const ImportIndexesResult r = db_import_indexes(fx.catalog(), {file.string()});
  // TRIP (created without a colour: the second spelling is a cache hit) and New.
  EXPECT_EQ(counters(r), (std::vector<std::int64_t>{1, 1, 0, 2, 2, 2, 0}));
  EXPECT_EQ(fx.count("SELECT COUNT(*) FROM tags WHERE name = 'TRIP' AND color IS NULL"), 1);
  // Unlike the cache hit, a tag found in the catalog without a colour takes the package's. It
  // keeps its own spelling and is not counted as imported.
  EXPECT_EQ(fx.count("SELECT COUNT(*) FROM tags WHERE name = 'plain' AND color = '#111111' AND "
                     "updated_at != 'u'"),
            1);
  EXPECT_EQ(fx.count("SELECT COUNT(*) FROM tags WHERE name = 'Ghost'"), 0);
  EXPECT_EQ(fx.count("SELECT COUNT(*) FROM item_tags WHERE entity_type = 'folder'"), 1);
  EXPECT_EQ(fx.count("SELECT COUNT(*) FROM folders WHERE last_seen_scan_id IS NULL"), 1);
  // The lowest scan id belongs to the first scan inserted, so this checks that a position in the
  // package became the right row id.
  EXPECT_EQ(fx.count("SELECT COUNT(*) FROM folders WHERE relative_path = '.' AND last_seen_scan_id "
                     "= (SELECT MIN(id) FROM scans)"),
            1);
  // Midnight UTC of 1 March 2024 is 1709251200, and ten hours add 36000.
  EXPECT_EQ(fx.count("SELECT modified_at FROM files WHERE name = 'a.jpg'"), 1709287200);
  EXPECT_EQ(fx.count("SELECT created_at_fs IS NULL FROM files WHERE name = 'a.jpg'"), 1);
  // Eleven hours after the same midnight. The .9 of the text is dropped, not rounded up to
  // 1709290801.
  EXPECT_EQ(fx.count("SELECT modified_at FROM files WHERE name = 'b.jpg'"), 1709290800);
  const auto bodies = [&](const char* type) {
    std::vector<std::string> out;
    auto stmt = conn.prepare("SELECT body FROM notes WHERE entity_type = ?1 ORDER BY body");
    stmt.bind(1, type);
    while (stmt.step()) out.push_back(stmt.get_text(0));
    return out;
  };
  EXPECT_EQ(bodies("volume"), (std::vector<std::string>{"Shelf 3"}));
  EXPECT_EQ(bodies("folder"), (std::vector<std::string>{"Root note"}));
  EXPECT_EQ(bodies("file"), (std::vector<std::string>{"Fine"}));  // paths match exactly
}

TEST(IndexImportTest, FoldersAreInsertedByDepthThenPathBytes) {
  const auto folder = [](const char* path, std::int64_t depth, const char* name) {
    return ExportFolder{path, std::nullopt, name, depth, "c", "u", std::nullopt, true};
  };
  const std::vector<ExportFolder> sorted = sort_export_folders({
      folder("b", 1, "first"),
      folder("\xc3\xa9", 1, ""),
      folder("a/x", 2, ""),
      folder("a", 1, ""),
      folder("B", 1, ""),
      folder("b", 1, "second"),
      folder("neg", -1, ""),
      folder(".", 0, ""),
  });
  std::vector<std::string> order;
  // The name is appended to tell the two folders with the path "b" apart.
  for (const auto& f : sorted) order.push_back(f.relative_path + f.name);
  // "neg" leads with depth -1 and "a/x" ends the list with depth 2, although its bytes sort before
  // "b". Within depth 1, "B" precedes "a" by byte value, "é" comes last, and the two "b" keep
  // their given order because the sort is stable.
  EXPECT_EQ(order, (std::vector<std::string>{"neg", ".", "B", "a", "bfirst", "bsecond", "\xc3\xa9",
                                             "a/x"}));
}

TEST(IndexImportTest, LaterBundleOfTheSameVolumeWins) {
  IndexPackage p = samples::small_package();
  p.volumes.push_back(p.volumes[0]);
  p.volumes[1].volume.name = "Second";
  // The second bundle has no files, so any file left in the catalog would come from the first.
  p.volumes[1].files.clear();
  ExportSmartFolder folder;
  // A blank name, which the import refuses. The folder joins the package only further down, after
  // the import that succeeds.
  folder.name = "  ";
  testing::CatalogFixture fx;
  const auto file = fx.dir().write_file("p.velmor", serialize_index_package(p));
  const ImportIndexesResult r = db_import_indexes(fx.catalog(), {file.string(), file.string()});
  // Two packages with two bundles each store the volume four times: once as new and three times as
  // an update. Only the first bundle of each package has a file, which makes 2, while two folders
  // in each of four bundles make 8. The one tag is created once.
  EXPECT_EQ(counters(r), (std::vector<std::int64_t>{2, 1, 3, 2, 8, 1, 0}));
  EXPECT_EQ(fx.count("SELECT COUNT(*) FROM volumes WHERE name = 'Second'"), 1);
  // The counters add up what was inserted; the table shows what the last bundle left.
  EXPECT_EQ(fx.count("SELECT COUNT(*) FROM files"), 0);

  p.smart_folders.push_back(folder);
  const auto blank = fx.dir().write_file("blank.velmor", serialize_index_package(p));
  const std::string before = dump_catalog(fx.catalog());
  // Smart folders come last in a package, so the bundles have already been stored when this fails,
  // and the unchanged dump shows that they were taken back.
  EXPECT_EQ(message_of([&] { db_import_indexes(fx.catalog(), {blank.string()}); }),
            "Smart Folder name is required");
  EXPECT_EQ(dump_catalog(fx.catalog()), before);
}

}  // namespace
}  // namespace velmor::packages

namespace velmor::packages {
namespace {

// What an import leaves that a search reads: the file rows, the indexes by
// definition (integrity_check proves their entries) and every term instance
// of the name indexes.
std::vector<std::string> search_state(const db::Catalog& catalog) {
  auto c = db::open_catalog_connection(catalog);
  // Also compares the entries of each ordinary index with the rows of its table.
  EXPECT_EQ(c.query_one<std::string>("PRAGMA integrity_check"), "ok");
  // A command to FTS5, not a new row: the statement fails if the index is found to be damaged.
  c.exec("INSERT INTO files_name_fts(files_name_fts) VALUES ('integrity-check')");
  c.exec("INSERT INTO folders_name_fts(folders_name_fts) VALUES ('integrity-check')");
  // Gives one row for each occurrence of a term. Made in the temp schema, it disappears with the
  // connection and leaves the catalog as it was.
  c.exec("CREATE VIRTUAL TABLE temp.fv USING fts5vocab(main, files_name_fts, instance)");
  c.exec("CREATE VIRTUAL TABLE temp.dv USING fts5vocab(main, folders_name_fts, instance)");
  std::vector<std::string> out;
  // The folder query leaves out doc, because the folder already present in the kept catalog shifts
  // the row ids of the imported ones. File ids can be compared, as neither catalog had files
  // before.
  for (const char* q : {
           "SELECT id, relative_path, name, extension, normalized_name, size_bytes, modified_at, "
           "created_at_fs, is_present FROM files ORDER BY id",
           "SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name",
           "SELECT term, doc, col, offset FROM temp.fv ORDER BY term, doc, col, offset",
           "SELECT term, col, offset FROM temp.dv ORDER BY term, col, offset",
       }) {
    auto stmt = c.prepare(q);
    while (stmt.step()) {
      std::string line;
      for (int i = 0; i < stmt.column_count(); ++i)
        line += stmt.get_opt_text(i).value_or("N") + "|";
      out.push_back(line);
    }
    out.push_back("--");
  }
  return out;
}

// Into an empty catalog the import builds the indexes after its rows and
// writes the name-index entries itself; the catalog ends as the import into a
// catalog that keeps its indexes (one folder row of another volume) leaves
// it, and as a rebuild of the name indexes from the rows.
TEST(IndexImportTest, ImportIntoAnEmptyCatalogLeavesWhatTheKeptIndexesLeave) {
  Exported a;
  testing::CatalogFixture empty, kept;
  {
    auto c = kept.connect();
    c.exec(
        "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, "
        "created_at, updated_at) VALUES ('x', 'x', 'X', 'ext4', '/x', '/x', 't', 't')");
    // volume_id 1 is the volume just inserted, the first of a new catalog. This single folder
    // makes catalog_is_empty false, so the indexes stay in place during the import.
    c.exec(
        "INSERT INTO folders (volume_id, relative_path, name, depth, created_at, updated_at) "
        "VALUES (1, '.', 'X', 0, 't', 't')");
  }
  db_import_indexes(empty.catalog(), {a.all.string()});
  db_import_indexes(kept.catalog(), {a.all.string()});
  const auto fast = search_state(empty.catalog());
  EXPECT_EQ(fast, search_state(kept.catalog()));
  {
    auto c = empty.connect();
    // Another FTS5 command: it discards the index and builds it again from the stored rows.
    c.exec("INSERT INTO files_name_fts(files_name_fts) VALUES ('rebuild')");
    c.exec("INSERT INTO folders_name_fts(folders_name_fts) VALUES ('rebuild')");
  }
  // Equal only if the entries the import wrote by hand carry the same terms at the same rows and
  // positions as those read from the tables, the text form of the modification time included.
  EXPECT_EQ(fast, search_state(empty.catalog()));
  // Makes sure there was something to compare: four of the lines are separators, so at least 37
  // must come from the catalog.
  EXPECT_GT(fast.size(), 40u);
}

}  // namespace
}  // namespace velmor::packages
