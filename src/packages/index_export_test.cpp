/*
 * Runs the exports on temporary catalogs, reads the written file back with the package reader and
 * compares the records and the returned counts with literal values. Most expectations come from
 * the shared sample catalog, so a change to that sample shifts counts and lists here. The cases
 * cover an empty catalog, one volume, tag matching, a full export with a damaged smart folder,
 * failures that must leave the target alone, and names that are not UTF-8.
 */
#include "packages/index_export.h"

#include <gtest/gtest.h>

#include <fstream>

#include "packages/package_reader.h"
#include "testing/catalog_fixture.h"
#include "testing/message_of.h"
#include "testing/sample_catalog.h"
#include "util/error.h"
#include "util/time.h"

namespace velmor::packages {
namespace {

using testing::message_of;
using testing::read_file;

TEST(IndexExportTest, EmptyCatalogIsTheSevenKeyDocument) {
  testing::CatalogFixture fx;
  const auto path = fx.dir() / "out" / "all.velmor";
  // The file must still appear at the bare path, which is read below, so the padding is dropped
  // for the file but kept in the result.
  const std::string arg = "  " + path.string() + "\n";  // echoed as received
  const ExportIndexesResult result = db_export_all_indexes(fx.catalog(), arg);
  EXPECT_EQ(result, (ExportIndexesResult{arg, 0, 0, 0, 0, 0}));
  // Comparing text rather than parsed JSON also checks the key order. The path goes through dump
  // so that its newline is escaped in the same way.
  EXPECT_EQ(to_json(result).dump(),
            R"({"filePath":)" + nlohmann::json(arg).dump() +
                R"(,"volumes":0,"files":0,"folders":0,"tags":0,"smartFolders":0})");

  const std::string text = read_file(path);
  // exported_at differs on each run, so it is taken from the package itself and put into the
  // expected text. The rest is compared byte by byte, including the two-space indent and the
  // missing final newline.
  const IndexPackage package = deserialize_index_package(text);
  EXPECT_EQ(text,
            "{\n"
            "  \"format\": \"velmor-export\",\n"
            "  \"version\": 1,\n"
            "  \"exported_at\": \"" +
                package.exported_at +
                "\",\n"
                "  \"scope\": \"all\",\n"
                "  \"volumes\": [],\n"
                "  \"tags\": [],\n"
                "  \"smart_folders\": []\n"
                "}");
  // The comparison above would accept any text as the time, so its form and UTC offset are checked
  // separately.
  EXPECT_TRUE(util::parse_date_text(package.exported_at).has_value());
  EXPECT_TRUE(package.exported_at.ends_with("+00:00"));
}

TEST(IndexExportTest, OneVolumeWithPositionsTimesPathsAndUsedTags) {
  testing::CatalogFixture fx;
  samples::fill_sample_catalog(fx);
  const auto path = fx.dir() / "data.velmor";
  const std::string arg = "file://" + path.string();
  const std::string before = util::now_rfc3339(SystemClock::instance());
  const ExportIndexesResult result =
      db_export_volume_index(fx.catalog(), ExportVolumeIndexRequest{samples::kDataUuid, arg});
  // The 5 files and 4 folders include the missing Old/gone.txt and Old. The volume record below
  // counts present rows: 4 files, 3 folders and 50 + 200 + 0 + 100 = 350 bytes.
  EXPECT_EQ(result, (ExportIndexesResult{arg, 1, 5, 4, 3, 0}));

  const IndexPackage p = deserialize_index_package(read_file(path));
  EXPECT_EQ(p.scope, "volume");
  // Equal times are allowed because both readings may fall on the same clock tick. An empty
  // optional compares below a filled one, so an unreadable exported_at fails too.
  EXPECT_GE(util::parse_date_text(p.exported_at), util::parse_date_text(before));
  EXPECT_TRUE(p.smart_folders.empty());
  ASSERT_EQ(p.volumes.size(), 1u);
  const ExportVolumeBundle& b = p.volumes[0];

  EXPECT_EQ(b.volume,
            (ExportVolume{samples::kDataUuid, "windows-serial:305419896|ext4|1000000", "Data",
                          "Archive", "ext4", "/media/Data", "/media/Data", std::nullopt, "hdd",
                          1000000, 4, 3, 350, "2026-02-28T09:00:00.125+00:00",
                          "2026-01-01T00:00:00+00:00", "2026-02-28T09:00:00.125+00:00"}));
  // Catalog scan ids 1, 3 and 5 (the other volume has 2 and 4).
  const std::vector<ExportScan> scans = {
      {"2026-02-20T08:00:00+00:00", "2026-02-20T08:01:00+00:00", 4, 3, 350, "completed"},
      {"2026-02-21T08:00:00+00:00", "2026-02-21T08:01:00+00:00", 4, 3, 350, "failed"},
      {"2026-02-23T08:00:00.5+00:00", std::nullopt, 4, 3, 350, "running"},
  };
  EXPECT_EQ(b.scans, scans);

  const std::string c = "2026-02-20T08:00:00.5+00:00", u = "2026-02-21T08:00:00.000001+00:00";
  // The number before the last flag is the zero-based position in the scans list above, not a
  // catalog id: scan id 5 appears as 2. The file rows use the same numbering.
  const std::vector<ExportFolder> folders = {
      {".", std::nullopt, "Data", 0, c, u, 2, true},
      {"Old", ".", "Old", 1, c, u, 0, false},
      {"Photos", ".", "Photos", 1, c, u, 1, true},
      {"Photos/2024", "Photos", "2024", 2, c, u, 2, true},
  };
  EXPECT_EQ(b.folders, folders);

  const std::string fc = "2026-02-20T08:00:00+00:00", fu = "2026-02-21T08:00:00.123456789+00:00";
  // Paths sort by bytes: "Photos/2024" precedes "Photos/a.JPG" because '2' is below 'a', and
  // capitals precede "loose.bin". A time at the epoch, as for readme.txt, must stay distinct from
  // the absent time of b.jpg, and loose.bin shows that the scan position may be absent as well.
  const std::vector<ExportFile> files = {
      {"Old/gone.txt", "Old", "gone.txt", "txt", "gone.txt", 7, "1970-01-01T00:00:05+00:00",
       "1970-01-01T00:00:05+00:00", fc, fu, 0, false},
      {"Photos/2024/b.jpg", "Photos/2024", "b.jpg", "jpg", "b.jpg", 50, std::nullopt, std::nullopt,
       fc, fu, 2, true},
      {"Photos/a.JPG", "Photos", "a.JPG", "jpg", "a.jpg", 200, "2024-03-01T10:00:00+00:00",
       "2024-03-01T08:00:00+00:00", fc, fu, 1, true},
      {"loose.bin", ".", "loose.bin", "bin", "loose.bin", 0, "1970-01-01T00:00:10+00:00",
       std::nullopt, fc, fu, std::nullopt, true},
      {"readme.txt", ".", "readme.txt", "txt", "readme.txt", 100, "1970-01-01T00:00:00+00:00",
       std::nullopt, fc, fu, 2, true},
  };
  EXPECT_EQ(b.files, files);

  EXPECT_EQ(b.volume_note, "Main archive");
  EXPECT_EQ(b.folder_notes, (std::vector<ExportPathNote>{{"Photos", "Summer"}}));
  EXPECT_EQ(b.file_notes, (std::vector<ExportPathNote>{{"readme.txt", "Read me first"}}));
  EXPECT_EQ(b.folder_tags, (std::vector<ExportPathTag>{{"Photos", "Work"}}));
  // alpha before Zeta: names are ordered lower-cased.
  EXPECT_EQ(b.file_tags,
            (std::vector<ExportPathTag>{{"Photos/a.JPG", "alpha"}, {"Photos/a.JPG", "Zeta"}}));
  const std::string tc = "2026-01-02T00:00:00+00:00", tu = "2026-01-03T00:00:00+00:00";
  // Work is used by a folder and the other two by a file, so both kinds of link count. The
  // sample's tag "Unused" is left out.
  EXPECT_EQ(p.tags, (std::vector<ExportTag>{{"alpha", std::nullopt, tc, tu},
                                            {"Work", "#ff0000", tc, tu},
                                            {"Zeta", "#00ff00", tc, tu}}));
}

TEST(IndexExportTest, TagsOfAVolumeMatchInAsciiCaseOnly) {
  testing::CatalogFixture fx;
  samples::fill_sample_catalog(fx);
  auto c = fx.connect();
  // The first two fold to the same key as the linked "Work". The third contains the UTF-8 bytes of
  // a non-ASCII letter and gets a different key, so it must not be exported.
  for (const char* name : {"work", "WORK", "W\xc3\x96RK"}) {
    c.execute("INSERT INTO tags (name, created_at, updated_at) VALUES (?1, 't', 't')",
              std::string(name));
  }
  const auto path = fx.dir() / "data.velmor";
  // Three linked tags plus "work" and "WORK".
  EXPECT_EQ(db_export_volume_index(fx.catalog(), samples::kDataUuid, path.string()).tags, 5);
  std::vector<std::string> names;
  for (const auto& tag : deserialize_index_package(read_file(path)).tags) names.push_back(tag.name);
  // The three spellings tie on the lower-cased name, so they come in id order, with the sample's
  // own "Work" first.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Work", "work", "WORK", "Zeta"}));

  // A volume without tag links exports no tags at all.
  const ExportIndexesResult music =
      db_export_volume_index(fx.catalog(), samples::kMusicUuid, path.string());
  EXPECT_EQ(music, (ExportIndexesResult{path.string(), 1, 1, 1, 0, 0}));
  // The second export went to the same path, so this also shows that it replaced the earlier
  // package.
  const IndexPackage p = deserialize_index_package(read_file(path));
  EXPECT_TRUE(p.tags.empty());
  EXPECT_FALSE(p.volumes[0].volume_note.has_value());
  EXPECT_FALSE(p.volumes[0].volume.label.has_value());
}

TEST(IndexExportTest, AllVolumesWithEveryTagAndSmartFolder) {
  testing::CatalogFixture fx;
  const auto ids = samples::fill_sample_catalog(fx);
  // Each list is damaged in its own way: a repeated id and an unknown one, broken JSON twice, and
  // a valid array holding a number instead of a text. Columns not named here keep their table
  // defaults.
  fx.connect().execute(
      "INSERT INTO smart_folders (name, tag_ids_json, extensions_json, item_types_json, "
      "folder_paths_json, include_missing, created_at, updated_at) VALUES ('Damaged', ?1, '{', "
      "'nope', '[1]', 2, 'c', 'u')",
      fmt::format("[{0},{0},99]", ids.zeta));
  const auto path = fx.dir() / "all.velmor";
  // The sums are 5 + 1 files and 4 + 1 folders over the two volumes. The fourth tag is "Unused",
  // which a full export includes, and the second smart folder is the damaged one.
  EXPECT_EQ(db_export_all_indexes(fx.catalog(), ExportAllIndexesRequest{path.string()}),
            (ExportIndexesResult{path.string(), 2, 6, 5, 4, 2}));

  const IndexPackage p = deserialize_index_package(read_file(path));
  EXPECT_EQ(p.scope, "all");
  ASSERT_EQ(p.volumes.size(), 2u);
  EXPECT_EQ(p.volumes[0].volume.name, "Data");
  EXPECT_EQ(p.volumes[1].volume.name, "Music");
  std::vector<std::string> tags;
  for (const auto& tag : p.tags) tags.push_back(tag.name);
  EXPECT_EQ(tags, (std::vector<std::string>{"alpha", "Unused", "Work", "Zeta"}));

  // The order is by lower-cased name, so "Big photos" comes before "Damaged".
  ASSERT_EQ(p.smart_folders.size(), 2u);
  const ExportSmartFolder& big = p.smart_folders[0];
  EXPECT_EQ(big, (ExportSmartFolder{"Big photos",
                                    std::nullopt,
                                    "jpg",
                                    samples::kDataUuid,
                                    {"alpha"},
                                    {"jpg"},
                                    100,
                                    std::nullopt,
                                    "2024-01-01",
                                    std::nullopt,
                                    3,
                                    "days",
                                    false,
                                    {"file"},
                                    "size",
                                    "asc",
                                    {"Photos"},
                                    true,
                                    "2026-01-05T00:00:00+00:00",
                                    "2026-01-06T00:00:00+00:00"}));
  const ExportSmartFolder& damaged = p.smart_folders[1];
  // The repeated id collapses to one name and 99 has no tag, yet the row itself is still exported.
  EXPECT_EQ(damaged.tag_names, (std::vector<std::string>{"Zeta"}));
  EXPECT_TRUE(damaged.extensions.empty());
  // Unreadable item types mean both kinds, unlike the other lists, which become empty.
  EXPECT_EQ(damaged.item_types, (std::vector<std::string>{"file", "folder"}));
  EXPECT_TRUE(damaged.folder_paths.empty());
  EXPECT_FALSE(damaged.include_missing);  // only a stored 1 is true
  EXPECT_EQ(damaged.sort_by, "modified");
}

TEST(IndexExportTest, FailedExportLeavesTheTargetAsItWas) {
  testing::CatalogFixture fx;
  samples::fill_sample_catalog(fx);
  // The old content is the witness: it must survive each failed export below.
  const auto target = fx.dir().write_file("keep.velmor", "old package");
  const std::string arg = target.string();

  EXPECT_EQ(message_of([&] { db_export_volume_index(fx.catalog(), "no-such-volume", arg); }),
            "Volume no-such-volume not found");
  // The message must repeat the uuid as given, with its capitals.
  const std::string upper = "0A1B2C3D-0000-5000-8000-00000000000A";
  EXPECT_EQ(message_of([&] { db_export_volume_index(fx.catalog(), upper, arg); }),
            "Volume " + upper + " not found");
  EXPECT_EQ(read_file(target), "old package");

  // A damaged row ends the collection half-way.
  fx.connect().execute("UPDATE files SET size_bytes = 'big' WHERE name = 'b.jpg'");
  // SQLite keeps 'big' as text because it cannot be converted to an integer, so the typed read of
  // size_bytes fails. By then the volume has been found and earlier rows read, but no file output
  // has begun.
  EXPECT_EQ(message_of([&] { db_export_volume_index(fx.catalog(), samples::kDataUuid, arg); }),
            "Invalid column type Text at index: 5, name: size_bytes");
  // The full export meets the same row, since Data is one of its volumes.
  EXPECT_EQ(message_of([&] { db_export_all_indexes(fx.catalog(), arg); }),
            "Invalid column type Text at index: 5, name: size_bytes");
  EXPECT_EQ(read_file(target), "old package");

  // A write that fails: the target's folder is a file.
  const auto blocked = fx.dir().write_file("blocker", "x") / "out.velmor";
  // Music is used because the damaged row in Data would stop the export before it reached the
  // writer. Collection succeeds here, and the failure comes from creating a directory where a
  // regular file stands.
  EXPECT_EQ(message_of([&] {
              db_export_volume_index(fx.catalog(), samples::kMusicUuid, blocked.string());
            }),
            "Cannot create export directory " + (fx.dir() / "blocker").string());
}

TEST(IndexExportTest, FileNamesThatAreNotUtf8AreExportedWithReplacements) {
  testing::CatalogFixture fx;
  const auto volume = fx.add_volume("odd");
  // The byte E9 opens a multi-byte UTF-8 sequence, but a dot follows, so the name is not valid
  // UTF-8.
  fx.add_file(volume, "caf\xe9.txt", 3);
  const auto path = fx.dir() / "odd.velmor";
  EXPECT_EQ(db_export_volume_index(fx.catalog(), "odd", path.string()).files, 1);
  const IndexPackage p = deserialize_index_package(read_file(path));
  // EF BF BD is the UTF-8 form of the replacement character U+FFFD. The one bad byte becomes one
  // such character, and the path and the name must agree on it.
  EXPECT_EQ(p.volumes[0].files[0].relative_path, "caf\xef\xbf\xbd.txt");
  EXPECT_EQ(p.volumes[0].files[0].name, "caf\xef\xbf\xbd.txt");
}

}  // namespace
}  // namespace velmor::packages
