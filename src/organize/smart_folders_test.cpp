/*
 * Runs smart folder creation, update, deletion, listing and row mapping against a test catalog,
 * and checks the JSON form on a plain struct. Requests go in through the public functions, while
 * direct SQL on the catalog's own connection plants old timestamps or damaged column text and
 * inspects what was written. Failures are compared by their full message, so the wording of errors
 * is part of what these tests hold fixed.
 */
#include "organize/smart_folders.h"

#include <gtest/gtest.h>

#include "organize/tags.h"
#include "testing/organize_catalog.h"

namespace velmor::organize {
namespace {

using testing::kOldTime;
using testing::message_of;
using testing::TestCatalog;
using StrList = std::vector<std::string>;

// Sets each criterion to something other than its default, so a column that is lost or swapped
// shows up. Several values need cleaning: padded name and query, repeated and zero tag ids, a
// dotted upper-case extension, a capitalised unit and slashes around a path.
CreateSmartFolderRequest full_request() {
  CreateSmartFolderRequest r;
  r.name = " Holiday ";
  r.color = "#00ff00";
  r.query = " beach ";
  r.volume_uuid = "uuid-1";
  r.tag_ids = std::vector<std::int64_t>{5, 2, 5, 0};
  r.extensions = StrList{".JPG", "png"};
  r.min_size_bytes = 1572865;  // 1.5 MiB and one byte: stored exactly
  r.max_size_bytes = 1000000001;
  r.modified_after = "2024-01-01T00:00:00Z";
  r.modified_before = "2024-12-31T00:00:00Z";
  r.modified_within_amount = 3;
  r.modified_within_unit = "Weeks";
  r.include_missing = true;
  r.item_types = StrList{"file"};
  r.sort_by = "size";
  r.sort_direction = "asc";
  r.folder_paths = StrList{"/Photos/", "Docs"};
  r.include_tagged_folder_descendants = true;
  return r;
}

TEST(SmartFoldersTest, CreateStoresTheNormalisedDefinitionAndReadsItBack) {
  TestCatalog db;
  SmartFolder f = db_create_smart_folder(db.catalog(), full_request());
  EXPECT_EQ(f.name, "Holiday");
  EXPECT_EQ(f.query, "beach");
  // From {5, 2, 5, 0} the zero is dropped, the repeated 5 is merged and the rest is sorted.
  EXPECT_EQ(f.tag_ids, (std::vector<std::int64_t>{2, 5}));
  EXPECT_EQ(f.extensions, (StrList{"jpg", "png"}));
  EXPECT_EQ(f.item_types, StrList{"file"});
  // The outer slashes of "/Photos/" are gone and the paths are sorted, so "Docs" moves to the
  // front.
  EXPECT_EQ(f.folder_paths, (StrList{"Docs", "Photos"}));
  EXPECT_EQ(f.modified_within_unit, "weeks");
  EXPECT_EQ(f.min_size_bytes, 1572865);
  EXPECT_EQ(f.max_size_bytes, 1000000001);
  EXPECT_EQ(f.modified_within_amount, 3);
  EXPECT_EQ(f.modified_after, "2024-01-01T00:00:00Z");
  EXPECT_EQ(f.volume_uuid, "uuid-1");
  EXPECT_EQ(f.color, "#00ff00");
  EXPECT_EQ(f.sort_by, "size");
  EXPECT_EQ(f.sort_direction, "asc");
  EXPECT_TRUE(f.include_missing);
  EXPECT_TRUE(f.include_tagged_folder_descendants);
  // Both columns are bound to the same placeholder on insert, so they are equal to the last digit.
  EXPECT_EQ(f.created_at, f.updated_at);

  // Reads the raw columns, because the row mapper could hide badly written JSON behind its
  // fallback values.
  auto stored = db.conn().prepare(
      "SELECT tag_ids_json, extensions_json, item_types_json, folder_paths_json, include_missing, "
      "include_tagged_folder_descendants FROM smart_folders");
  ASSERT_TRUE(stored.step());
  EXPECT_EQ(stored.get_text(0), "[2,5]");
  EXPECT_EQ(stored.get_text(1), R"(["jpg","png"])");
  EXPECT_EQ(stored.get_text(2), R"(["file"])");
  EXPECT_EQ(stored.get_text(3), R"(["Docs","Photos"])");
  EXPECT_EQ(stored.get_int64(4), 1);
  EXPECT_EQ(stored.get_int64(5), 1);
}

// Uniqueness applies to the trimmed name and respects case: "photos" may stand beside "Photos",
// but " Photos " becomes "Photos" and collides.
TEST(SmartFoldersTest, NamesAreUniqueByteForByte) {
  TestCatalog db;
  CreateSmartFolderRequest r;
  r.name = "Photos";
  db_create_smart_folder(db.catalog(), r);
  r.name = "photos";
  EXPECT_NO_THROW(db_create_smart_folder(db.catalog(), r));
  r.name = " Photos ";
  EXPECT_EQ(message_of([&] { db_create_smart_folder(db.catalog(), r); }),
            "UNIQUE constraint failed: smart_folders.name");
  r.name = "  ";
  EXPECT_EQ(message_of([&] { db_create_smart_folder(db.catalog(), r); }),
            "Smart Folder name is required");
  // Only the first two creations left a row; the collision and the blank name added none.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM smart_folders"), 2);
}

TEST(SmartFoldersTest, UpdateReplacesEveryCriterionWithItsDefaultWhenLeftOut) {
  TestCatalog db;
  SmartFolder f = db_create_smart_folder(db.catalog(), full_request());
  // Moves both timestamps into the past, so the checks below can tell a kept created_at from a
  // renewed updated_at without waiting for the clock to advance.
  db.conn().execute("UPDATE smart_folders SET created_at = ?1, updated_at = ?1", kOldTime);

  // Only the id and name are filled in. An update is a full replacement, not a patch, so each
  // criterion left out must lose the value that full_request stored.
  UpdateSmartFolderRequest u;
  u.id = f.id;
  u.name = "Renamed";
  SmartFolder g = db_update_smart_folder(db.catalog(), u);
  EXPECT_EQ(g.id, f.id);
  EXPECT_EQ(g.name, "Renamed");
  EXPECT_EQ(g.color, std::nullopt);
  EXPECT_EQ(g.query, "");
  EXPECT_EQ(g.volume_uuid, std::nullopt);
  EXPECT_TRUE(g.tag_ids.empty());
  EXPECT_TRUE(g.extensions.empty());
  EXPECT_EQ(g.min_size_bytes, std::nullopt);
  EXPECT_EQ(g.max_size_bytes, std::nullopt);
  EXPECT_EQ(g.modified_after, std::nullopt);
  EXPECT_EQ(g.modified_within_amount, std::nullopt);
  EXPECT_EQ(g.modified_within_unit, std::nullopt);
  EXPECT_FALSE(g.include_missing);
  // Item types and the sort settings go back to defaults that are not empty, unlike the other
  // lists and the query.
  EXPECT_EQ(g.item_types, (StrList{"file", "folder"}));
  EXPECT_EQ(g.sort_by, "modified");
  EXPECT_EQ(g.sort_direction, "desc");
  EXPECT_TRUE(g.folder_paths.empty());
  EXPECT_FALSE(g.include_tagged_folder_descendants);
  EXPECT_EQ(g.created_at, kOldTime);
  EXPECT_GT(g.updated_at, kOldTime);
}

TEST(SmartFoldersTest, UpdateAndDeleteOfUnknownIds) {
  TestCatalog db;
  CreateSmartFolderRequest r;
  r.name = "A";
  SmartFolder a = db_create_smart_folder(db.catalog(), r);
  r.name = "B";
  db_create_smart_folder(db.catalog(), r);

  UpdateSmartFolderRequest u;
  u.id = 99;
  u.name = "X";
  EXPECT_EQ(message_of([&] { db_update_smart_folder(db.catalog(), u); }),
            "Smart Folder 99 not found");
  // The id is still 99, yet the blank name is what gets reported, since normalisation runs before
  // the row is looked for.
  u.name = " ";
  EXPECT_EQ(message_of([&] { db_update_smart_folder(db.catalog(), u); }),
            "Smart Folder name is required");
  // Now the id exists but the new name belongs to the other folder, so the constraint refuses the
  // update and the old name must survive.
  u.id = a.id;
  u.name = "B";
  EXPECT_EQ(message_of([&] { db_update_smart_folder(db.catalog(), u); }),
            "UNIQUE constraint failed: smart_folders.name");
  EXPECT_EQ(db.conn().query_one<std::string>("SELECT name FROM smart_folders WHERE id = ?1", a.id),
            "A");

  EXPECT_FALSE(db_get_smart_folder(db.conn(), 99));
  EXPECT_FALSE(db_delete_smart_folder(db.catalog(), 99));
  EXPECT_TRUE(db_delete_smart_folder(db.catalog(), a.id));
  EXPECT_FALSE(db_get_smart_folder(db.conn(), a.id));
}

// A plain byte comparison would put "Beta" first, because upper-case letters sort before
// lower-case ones. The stored spelling is returned unchanged.
TEST(SmartFoldersTest, ListOrdersByNameIgnoringAsciiCase) {
  TestCatalog db;
  for (const char* name : {"gamma", "alpha", "Beta"}) {
    CreateSmartFolderRequest r;
    r.name = name;
    db_create_smart_folder(db.catalog(), r);
  }
  std::vector<std::string> names;
  for (const auto& f : db_list_smart_folders(db.catalog())) names.push_back(f.name);
  EXPECT_EQ(names, (StrList{"alpha", "Beta", "gamma"}));
}

// Damages one JSON column at a time and checks that only that column falls back while its
// neighbours keep their values.
TEST(SmartFoldersTest, RowMappingFallsBackSilentlyForJsonColumns) {
  TestCatalog db;
  CreateSmartFolderRequest r;
  r.name = "Raw";
  SmartFolder f = db_create_smart_folder(db.catalog(), r);
  struct Case {
    const char* column;
    std::string stored;
  };
  // The texts fail at different points: bad syntax, valid JSON that is not an array, an element of
  // the wrong type, a fraction, and 9223372036854775808, which is one more than an int64 can hold.
  const Case broken[] = {
      {"tag_ids_json", "not json"},    {"tag_ids_json", "null"},
      {"tag_ids_json", "{}"},          {"tag_ids_json", "[1,\"2\"]"},
      {"tag_ids_json", "[1.5]"},       {"tag_ids_json", "[9223372036854775808]"},
      {"extensions_json", "[1]"},      {"extensions_json", "\"jpg\""},
      {"folder_paths_json", "[\"a\""}, {"item_types_json", "[\"file\",null]"},
      {"item_types_json", "file"},
  };
  for (const auto& c : broken) {
    // Restores all four columns before each case, so damage from the previous case cannot leak in.
    // The values differ from the fallbacks; item types hold only "folder" because their fallback
    // is both types.
    db.conn().exec(
        fmt::format("UPDATE smart_folders SET tag_ids_json = '[3]', extensions_json = '[\"x\"]', "
                    "item_types_json = '[\"folder\"]', folder_paths_json = '[\"p\"]'"));
    db.conn().execute(fmt::format("UPDATE smart_folders SET {} = ?1", c.column), c.stored);
    auto got = db_get_smart_folder(db.conn(), f.id);
    ASSERT_TRUE(got) << c.column << " " << c.stored;
    std::string col = c.column;
    EXPECT_EQ(got->tag_ids,
              col == "tag_ids_json" ? std::vector<std::int64_t>{} : std::vector<std::int64_t>{3});
    EXPECT_EQ(got->extensions, col == "extensions_json" ? StrList{} : StrList{"x"});
    EXPECT_EQ(got->folder_paths, col == "folder_paths_json" ? StrList{} : StrList{"p"});
    EXPECT_EQ(got->item_types,
              col == "item_types_json" ? (StrList{"file", "folder"}) : StrList{"folder"});
  }

  // Parsed lists come back exactly as stored, with no further clean-up.
  db.conn().exec(
      "UPDATE smart_folders SET item_types_json = '[]', tag_ids_json = "
      "'[-4,-4,9223372036854775807]', "
      "extensions_json = '[\" .JPG\"]', include_missing = 2, include_tagged_folder_descendants = "
      "1");
  // An empty item type list is valid JSON, so no default replaces it. Duplicates and negative ids
  // stay, INT64_MAX is the largest id accepted, and include_missing is false because 2 is not 1.
  auto got = db_get_smart_folder(db.conn(), f.id);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->item_types.empty());
  EXPECT_EQ(got->tag_ids, (std::vector<std::int64_t>{-4, -4, INT64_MAX}));
  EXPECT_EQ(got->extensions, StrList{" .JPG"});
  EXPECT_FALSE(got->include_missing);
  EXPECT_TRUE(got->include_tagged_folder_descendants);
}

// The fallback covers only JSON columns. A literal SELECT of 21 values supplies the NULL name
// without needing a table row that holds one, and its alias provides the column name in the
// message.
TEST(SmartFoldersTest, NullInARequiredColumnFailsTheRead) {
  TestCatalog db;
  auto stmt = db.conn().prepare(
      "SELECT 1, NULL AS name, NULL, '', NULL, '[]', '[]', NULL, NULL, NULL, NULL, NULL, NULL, 0, "
      "'[]', "
      "'modified', 'desc', '[]', 0, 'a', 'b'");
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(message_of([&] { map_smart_folder_row(stmt); }),
            "Invalid column type Null at index: 1, name: name");
}

// Tag ids are kept as JSON text, which no foreign key can follow, so deleting a tag does not edit
// the smart folders that mention it. Readers must expect ids of tags that are gone.
TEST(SmartFoldersTest, DeletingATagLeavesItsIdInTheSmartFolder) {
  TestCatalog db;
  Tag tag = db_create_tag(db.catalog(), {"Work", std::nullopt});
  CreateSmartFolderRequest r;
  r.name = "Tagged";
  r.tag_ids = std::vector<std::int64_t>{tag.id};
  SmartFolder f = db_create_smart_folder(db.catalog(), r);
  db_delete_tag(db.catalog(), tag.id);
  EXPECT_EQ(db_get_smart_folder(db.conn(), f.id)->tag_ids, std::vector<std::int64_t>{tag.id});
}

// Compares the whole dumped text, since looking up keys one by one would not notice a changed
// order. Unset optionals appear as null, while empty lists appear as [].
TEST(SmartFoldersTest, JsonHasEveryKeyInOrderWithNulls) {
  SmartFolder f;
  f.id = 4;
  f.name = "N";
  f.query = "";
  f.tag_ids = {1, 2};
  f.item_types = {"file", "folder"};
  f.sort_by = "modified";
  f.sort_direction = "desc";
  f.created_at = "c";
  f.updated_at = "u";
  EXPECT_EQ(
      to_json(f).dump(),
      R"({"id":4,"name":"N","color":null,"query":"","volumeUuid":null,"tagIds":[1,2],"extensions":[],)"
      R"("minSizeBytes":null,"maxSizeBytes":null,"modifiedAfter":null,"modifiedBefore":null,)"
      R"("modifiedWithinAmount":null,"modifiedWithinUnit":null,"includeMissing":false,)"
      R"("itemTypes":["file","folder"],"sortBy":"modified","sortDirection":"desc","folderPaths":[],)"
      R"("includeTaggedFolderDescendants":false,"createdAt":"c","updatedAt":"u"})");
  // Optionals that are set must come through as values; a minimum size of 0 is one of them and
  // must not turn into null.
  f.color = "#fff";
  f.min_size_bytes = 0;
  f.modified_within_unit = "days";
  auto j = to_json(f);
  EXPECT_EQ(j["color"], "#fff");
  EXPECT_EQ(j["minSizeBytes"], 0);
  EXPECT_EQ(j["modifiedWithinUnit"], "days");
}

}  // namespace
}  // namespace velmor::organize
