/*
 * Feeds small JSON requests to read_request and compares the filled structs, then inspects the
 * table record_shape builds for one record. Together the tests pin three things a change to a
 * field table can break: which member a key fills, the position a key holds in the array form, and
 * the kind and required flag in the shape.
 */
#include "commands/record_binding.h"

#include <gtest/gtest.h>

#include "commands/request_records.h"

namespace velmor::commands::records {
namespace {

// Numbers and strings differ from key to key, so a table line bound to the wrong member shows up:
// swapping limit and offset, for example, would give 4 and 3.
TEST(RecordBinding, EveryKeyOfASearchLandsInItsOwnMember) {
  const auto r = read_request<search::SearchFilesRequest>(Json::parse(R"({
      "query": "q", "volumeUuid": "v", "limit": 3, "offset": 4, "extensions": ["e"],
      "minSizeBytes": 5, "maxSizeBytes": 6, "includeMissing": true, "tagIds": [7],
      "modifiedAfter": "a", "modifiedBefore": "b", "timeField": "created", "sortBy": "name",
      "sortDirection": "desc", "itemTypes": ["file"], "folderPaths": ["f"],
      "includeTaggedFolderDescendants": false, "includeSystemFiles": true})"));
  EXPECT_EQ(r.query, "q");
  EXPECT_EQ(r.volume_uuid, "v");
  EXPECT_EQ(r.limit, 3u);
  EXPECT_EQ(r.offset, 4u);
  EXPECT_EQ(r.extensions, std::vector<std::string>{"e"});
  EXPECT_EQ(r.min_size_bytes, 5u);
  EXPECT_EQ(r.max_size_bytes, 6u);
  EXPECT_EQ(r.include_missing, true);
  EXPECT_EQ(r.tag_ids, std::vector<std::int64_t>{7});
  EXPECT_EQ(r.modified_after, "a");
  EXPECT_EQ(r.modified_before, "b");
  EXPECT_EQ(r.time_field, "created");
  EXPECT_EQ(r.sort_by, "name");
  EXPECT_EQ(r.sort_direction, "desc");
  EXPECT_EQ(r.item_types, std::vector<std::string>{"file"});
  EXPECT_EQ(r.folder_paths, std::vector<std::string>{"f"});
  // The false must arrive as a set value; a key treated as absent would not pass for an optional
  // member, since an empty optional is unequal to false.
  EXPECT_EQ(r.include_tagged_folder_descendants, false);
  EXPECT_EQ(r.include_system_files, true);
}

TEST(RecordBinding, PositionalAndKeyedFormsFillTheSameMembers) {
  const auto keyed = read_request<organize::UpdateSmartFolderRequest>(Json::parse(
      R"({"id": 7, "name": "n", "minSizeBytes": -5, "includeTaggedFolderDescendants": true})"));
  // Index 0 is id, and the smart folder keys follow one place later than in the create request: -5
  // at index 7 is minSizeBytes and true at index 18 is the last key. A key inserted in the middle
  // of the table breaks this array.
  const auto positional = read_request<organize::UpdateSmartFolderRequest>(
      Json::parse(R"([7, "n", null, null, null, null, null, -5, null, null, null, null, null,
                      null, null, null, null, null, true])"));
  for (const auto* r : {&keyed, &positional}) {
    EXPECT_EQ(r->id, 7);
    EXPECT_EQ(r->name, "n");
    EXPECT_EQ(r->min_size_bytes, -5);
    EXPECT_FALSE(r->max_size_bytes.has_value());
    EXPECT_EQ(r->include_tagged_folder_descendants, true);
  }

  // Explicit nulls at index 2 (color) and 6 (storeModified) must leave the members empty, just as
  // the omitted keys do in the update below.
  const auto add = read_request<db::AddVolumeRequest>(
      Json::parse(R"(["/r", "L", null, "ssd", "n", false, null, true])"));
  const auto update = read_request<db::UpdateVolumeMetadataRequest>(Json::parse(
      R"({"volumeUuid": "u", "label": "L", "storageType": "ssd", "note": "n",
          "storeSize": false, "storeCreated": true})"));
  EXPECT_EQ(add.root_path, "/r");
  EXPECT_EQ(update.volume_uuid, "u");
  // Both tuples go into one braced list, so this compiles only while the two records declare their
  // seven settings with the same types.
  for (const auto& [label, color, storage, note, size, modified, created] :
       {std::tuple(add.label, add.color, add.storage_type, add.note, add.store_size,
                   add.store_modified, add.store_created),
        std::tuple(update.label, update.color, update.storage_type, update.note, update.store_size,
                   update.store_modified, update.store_created)}) {
    EXPECT_EQ(label, "L");
    EXPECT_FALSE(color.has_value());
    EXPECT_EQ(storage, "ssd");
    EXPECT_EQ(note, "n");
    EXPECT_EQ(size, false);
    EXPECT_FALSE(modified.has_value());
    EXPECT_EQ(created, true);
  }
}

TEST(RecordBinding, KindsAndRequiredFlagsFollowTheMemberTypes) {
  const RecordShape& shape = record_shape<organize::TagItemsRequest>();
  ASSERT_EQ(shape.fields.size(), 4u);
  EXPECT_STREQ(shape.name, "TagItemsRequest");
  EXPECT_EQ(shape.fields[0].kind, Kind::kInteger);
  EXPECT_TRUE(shape.fields[0].required);
  EXPECT_EQ(shape.fields[1].kind, Kind::kU32);
  EXPECT_FALSE(shape.fields[1].required);
  EXPECT_EQ(shape.fields[3].kind, Kind::kBoolean);
  // Repeated calls must return the same object, so callers may keep a reference or pointer to the
  // shape.
  EXPECT_EQ(&record_shape<organize::TagItemsRequest>(), &shape);
}

}  // namespace
}  // namespace velmor::commands::records
