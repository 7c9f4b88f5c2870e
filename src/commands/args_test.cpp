/*
 * Pins down the exact error texts of describe_value, read_value and read_record, which failure
 * wins when a value has several, and what valid input yields. The error tests are tables:
 * read_error or record_error parses a JSON literal, runs the reader and turns a ReadError into its
 * text, so a case comes down to one string comparison. The shapes come from
 * commands/request_records.h, so changing a field's position, kind or required flag there can
 * break cases here. Accessors such as text_at and opt_bool_at take a field's position in the
 * record, not its key.
 */
#include "commands/args.h"

#include <gtest/gtest.h>

#include "commands/request_records.h"
#include "testing/record_values.h"

namespace velmor::commands {
namespace {

Json parse(const char* text) { return Json::parse(text); }

// Returns a marker text when nothing is thrown, so a case that is wrongly accepted shows up as a
// mismatch. Only ReadError is caught: a malformed literal makes Json::parse throw its own
// exception, which fails the test instead of passing as a reader error.
std::string read_error(const char* value, Kind kind) {
  try {
    read_value(parse(value), kind);
  } catch (const ReadError& e) {
    return e.what();
  }
  return "<no error>";
}

std::string record_error(const char* value, const RecordShape& shape) {
  try {
    read_record(parse(value), shape);
  } catch (const ReadError& e) {
    return e.what();
  }
  return "<no error>";
}

TEST(DescribeValue, NamesEveryKind) {
  struct Case {
    const char* json;
    const char* description;
  } cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"-7", "integer `-7`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"1.5", "floating point `1.5`"},
      {"5.0", "floating point `5.0`"},
      {R"("a\"b\\c\td\u0001")", R"(string "a\"b\\c\td\u{1}")"},
      {"[1]", "sequence"},
      {"{}", "map"},
  };
  // All rows share this line, so the streamed JSON text is what identifies a failing one.
  for (const auto& c : cases) EXPECT_EQ(describe_value(parse(c.json)), c.description) << c.json;
}

// The wording separates two failures: "invalid type" for the wrong sort of JSON value, "invalid
// value" for an integer outside the range. The JSON library parses integers beyond 64 bits as
// doubles, so -9223372036854775809, one below INT64_MIN, is reported as floating point, while
// 9223372036854775808 still fits an unsigned 64-bit integer and is reported as out of range.
// Nothing is coerced: 5.0 is no integer and 1 is no boolean. A bad list element is described by
// the type expected of the element, not of the list.
TEST(ReadValue, TypeAndRangeErrorsOfEachKind) {
  struct Case {
    const char* json;
    Kind kind;
    const char* error;
  } cases[] = {
      {"5", Kind::kText, "invalid type: integer `5`, expected a string"},
      {"null", Kind::kText, "invalid type: null, expected a string"},
      {"\"5\"", Kind::kInteger, "invalid type: string \"5\", expected i64"},
      {"5.0", Kind::kInteger, "invalid type: floating point `5.0`, expected i64"},
      {"1e3", Kind::kInteger, "invalid type: floating point `1000.0`, expected i64"},
      {"9223372036854775808", Kind::kInteger,
       "invalid value: integer `9223372036854775808`, expected i64"},
      {"-9223372036854775809", Kind::kInteger,
       "invalid type: floating point `-9.223372036854776e+18`, expected i64"},
      {"-1", Kind::kU32, "invalid value: integer `-1`, expected u32"},
      {"4294967296", Kind::kU32, "invalid value: integer `4294967296`, expected u32"},
      {"-5", Kind::kU64, "invalid value: integer `-5`, expected u64"},
      {"18446744073709551616", Kind::kU64,
       "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
      {"1", Kind::kBoolean, "invalid type: integer `1`, expected a boolean"},
      {"\"true\"", Kind::kBoolean, "invalid type: string \"true\", expected a boolean"},
      {"null", Kind::kTextList, "invalid type: null, expected a sequence"},
      {"[\"a\", null]", Kind::kTextList, "invalid type: null, expected a string"},
      {"[1, 2.5]", Kind::kIntegerList, "invalid type: floating point `2.5`, expected i64"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error(c.json, c.kind), c.error) << c.json;
}

// The accepted side of the limits above: 4294967295 passes as kU32 where 4294967296 fails. The
// kU32 results are fetched as 64-bit values because read_value holds both unsigned kinds that way.
// Empty text and an empty list are valid values, not absent ones.
TEST(ReadValue, AcceptsTheEdgesOfEachRange) {
  EXPECT_EQ(read_value(parse("9223372036854775807"), Kind::kInteger).get<std::int64_t>(),
            INT64_MAX);
  EXPECT_EQ(read_value(parse("-9223372036854775808"), Kind::kInteger).get<std::int64_t>(),
            INT64_MIN);
  EXPECT_EQ(read_value(parse("4294967295"), Kind::kU32).get<std::uint64_t>(), 4294967295u);
  EXPECT_EQ(read_value(parse("0"), Kind::kU32).get<std::uint64_t>(), 0u);
  EXPECT_EQ(read_value(parse("18446744073709551615"), Kind::kU64).get<std::uint64_t>(), UINT64_MAX);
  EXPECT_EQ(read_value(parse("\"\""), Kind::kText).get<std::string>(), "");
  EXPECT_TRUE(read_value(parse("[]"), Kind::kTextList).empty());
}

// Shows which error wins in object form. In {"query": 5, "limit": -1} both values are bad, and
// limit is reported because it sorts first, although query is written first. In {"limit": true}
// the bad value wins over the absent query. For {} on kAssignTagRequest the text names tagId, the
// field at position 0, although entityType and entityId sort before it. A null in a required field
// is a type error, not a missing field.
TEST(ReadRecord, ObjectFormErrors) {
  using namespace records;
  struct Case {
    const char* json;
    const RecordShape& shape;
    const char* error;
  } cases[] = {
      // Values are read in key byte order before required fields are checked.
      {R"({"limit": true})", kSearchFilesRequest, "invalid type: boolean `true`, expected u32"},
      {R"({"query": 5, "limit": -1})", kSearchFilesRequest,
       "invalid value: integer `-1`, expected u32"},
      {R"({"limit": 5})", kSearchFilesRequest, "missing field `query`"},
      {R"({"query": "x", "minSizeBytes": -5})", kSearchFilesRequest,
       "invalid value: integer `-5`, expected u64"},
      {R"({"rootPath": "/a", "storeSize": 1})", kAddVolumeRequest,
       "invalid type: integer `1`, expected a boolean"},
      {"{}", kUpsertNoteRequest, "missing field `entityType`"},
      {"{}", kAssignTagRequest, "missing field `tagId`"},
      {R"({"entityType": "file", "entityId": 1.0})", kNoteRequest,
       "invalid type: floating point `1.0`, expected i64"},
      {R"({"entityType": "file", "entityId": 9223372036854775808})", kNoteRequest,
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"filePaths": null})", kImportIndexesRequest, "invalid type: null, expected a sequence"},
      {R"({"volumeUuid": "v", "extraExcludedPaths": ["a", null]})", kScanVolumeRequest,
       "invalid type: null, expected a string"},
      {R"({"query": null})", kSearchFilesRequest, "invalid type: null, expected a string"},
      {"null", kSearchFilesRequest, "invalid type: null, expected struct SearchFilesRequest"},
      {"5", kQuickLookRequest, "invalid type: integer `5`, expected struct QuickLookRequest"},
      {"\"x\"", kNoteRequest, "invalid type: string \"x\", expected struct NoteRequest"},
  };
  for (const auto& c : cases) EXPECT_EQ(record_error(c.json, c.shape), c.error) << c.json;
}

// Arrays are read slot by slot. One that is too short is told the full element count, one that is
// too long only that fewer were expected. Null fills an optional slot, so ["/a", null, 1] fails on
// its length alone, whereas [null, 1] fails on its type because the first slot is required.
// ["file", 9, 3] puts the text where kAssignTagRequest has its integer tagId.
TEST(ReadRecord, PositionalFormErrors) {
  using namespace records;
  struct Case {
    const char* json;
    const RecordShape& shape;
    const char* error;
  } cases[] = {
      {R"(["/a"])", kReadPreviewRequest,
       "invalid length 1, expected struct ReadPreviewRequest with 2 elements"},
      {"[]", kQuickLookRequest,
       "invalid length 0, expected struct QuickLookRequest with 1 element"},
      {R"(["a", "b", "c"])", kQuickLookRequest,
       "invalid length 3, expected fewer elements in array"},
      {R"(["/a", null, 1])", kReadPreviewRequest,
       "invalid length 3, expected fewer elements in array"},
      {R"(["file", 9, 3])", kAssignTagRequest, "invalid type: string \"file\", expected i64"},
      {R"([null, 1])", kNoteRequest, "invalid type: null, expected a string"},
      // A wrong value before the end is reported before the short length.
      {R"([5])", kAddVolumeRequest, "invalid type: integer `5`, expected a string"},
      {R"(["/r"])", kAddVolumeRequest,
       "invalid length 1, expected struct AddVolumeRequest with 8 elements"},
  };
  for (const auto& c : cases) EXPECT_EQ(record_error(c.json, c.shape), c.error) << c.json;
}

TEST(ReadRecord, ValidRecords) {
  using namespace records;
  // Empty text satisfies a required field. The fields left out still occupy their positions, as
  // empty optionals, which the loop checks from position 1 on.
  auto search = read_record(parse(R"({"query": ""})"), kSearchFilesRequest);
  EXPECT_EQ(text_at(search, 0), "");
  for (std::size_t i = 1; i < search.size(); ++i) EXPECT_FALSE(search[i].has_value()) << i;

  // The response's key names are not the request's: skipped.
  auto add = read_record(parse(R"({"rootPath": "/r", "indexStoreSize": true})"), kAddVolumeRequest);
  EXPECT_FALSE(opt_bool_at(add, 5).has_value());

  // Both forms must give the same vector: object keys are placed by field position, so tagId lands
  // at index 0 whichever way the record arrives.
  auto by_key =
      read_record(parse(R"({"tagId": 3, "entityType": "file", "entityId": 9})"), kAssignTagRequest);
  auto by_pos = read_record(parse(R"([3, "file", 9])"), kAssignTagRequest);
  EXPECT_EQ(by_key, by_pos);
  EXPECT_EQ(int_at(by_pos, 0), 3);
  EXPECT_EQ(text_at(by_pos, 1), "file");

  // The explicit null counts towards the length, so two elements suffice, and it then reads as
  // absent.
  auto preview = read_record(parse(R"(["/p", null])"), kReadPreviewRequest);
  EXPECT_FALSE(opt_u64_at(preview, 1).has_value());

  // This shape takes minSizeBytes as a signed integer, so -5 is accepted here, while
  // kSearchFilesRequest refuses the same value as u64.
  auto smart =
      read_record(parse(R"({"name": "n", "minSizeBytes": -5})"), kCreateSmartFolderRequest);
  EXPECT_EQ(opt_int_at(smart, 6), -5);

  // An empty object is enough for these two shapes because neither has a required field.
  EXPECT_NO_THROW(read_record(parse("{}"), kTimelineStatsRequest));
  EXPECT_NO_THROW(read_record(parse("{}"), kDiskMapRequest));
  auto import = read_record(parse(R"({"filePaths": []})"), kImportIndexesRequest);
  EXPECT_TRUE(texts_at(import, 0).empty());

  // An unknown key is skipped together with whatever it holds, nested containers and nulls
  // included.
  auto quick =
      read_record(parse(R"({"path": "/p", "extra": {"nested": [1, null]}})"), kQuickLookRequest);
  EXPECT_EQ(text_at(quick, 0), "/p");

  // Positional form allows no gaps, so unused optional fields are written as null. The array has
  // 19 elements, which puts the list at index 5 and the final true at index 18.
  auto upd = read_record(parse(R"([7, "n", null, null, null, [1, 2], null, null, null, null,
                                  null, null, null, null, null, null, null, null, true])"),
                         kUpdateSmartFolderRequest);
  EXPECT_EQ(int_at(upd, 0), 7);
  EXPECT_EQ(opt_ints_at(upd, 5), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(opt_bool_at(upd, 18), true);
}

// An array must match the field count, so adding or removing a field changes which positional
// requests are accepted. The counts say nothing about order or kinds, which the cases above cover
// only in part.
TEST(ReadRecord, FieldCountsOfTheRecords) {
  using namespace records;
  struct Case {
    const RecordShape& shape;
    std::size_t fields;
  } cases[] = {
      {kNoteRequest, 2},
      {kEntityTagsRequest, 2},
      {kUpsertNoteRequest, 3},
      {kAssignTagRequest, 3},
      {kCreateTagRequest, 2},
      {kUpdateTagRequest, 3},
      {kTagItemsRequest, 4},
      {kQuickLookRequest, 1},
      {kReadPreviewRequest, 2},
      {kAddVolumeRequest, 8},
      {kUpdateVolumeMetadataRequest, 8},
      {kScanVolumeRequest, 3},
      {kSearchFilesRequest, 18},
      {kTimelineStatsRequest, 4},
      {kDiskMapRequest, 6},
      {kCreateSmartFolderRequest, 18},
      {kUpdateSmartFolderRequest, 19},
      {kImportIndexesRequest, 1},
      {kExportAllIndexesRequest, 1},
      {kExportVolumeIndexRequest, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shape.fields.size(), c.fields) << c.shape.name;
}

}  // namespace
}  // namespace velmor::commands
