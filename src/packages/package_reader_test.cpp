/*
 * Feeds JSON text to the package reader and checks both what it accepts and how it refuses. The
 * inputs are written samples, a compact minimal package, or either of these with one value spliced
 * in, so that a case differs from a readable package in one place. Table tests turn a refusal into
 * its message through read_error, where an empty string stands for success. The later tests hand
 * the reader an owner that overwrites released text, and drive a single record from a
 * PackageReader directly.
 */
#include "packages/package_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "packages/package_writer.h"
#include "testing/sample_packages.h"
#include "util/error.h"

namespace velmor::packages {
namespace {

// Holds all seven keys of IndexPackage with empty lists. It is compact, so patterns searched for
// in it have no space after the colon, unlike the pretty text that bundle_with edits.
constexpr const char* kMinimal =
    R"({"format":"velmor-export","version":1,"exported_at":"t","scope":"all",)"
    R"("volumes":[],"tags":[],"smart_folders":[]})";

// The minimal package with `extra` spliced in after its first member.
std::string minimal_with(const std::string& extra) {
  // The insertion point is just past the comma before the version key, giving
  // {"format":"velmor-export",EXTRA,"version":1 and so on. The extra text must therefore be one or
  // more whole members without a comma at either end.
  std::string text = kMinimal;
  text.insert(text.find(",\"version\"") + 1, extra + ",");
  return text;
}

// A package with one bundle whose record `key` (inside the bundle) is `json`.
std::string bundle_with(const std::string& key, const std::string& json) {
  // The first occurrence of the key in the written text is the one replaced, so "name" changes the
  // volume's name, not a folder's, and "last_seen_scan_index" that of the first folder. The key
  // must be one the writer emits. The marker includes the colon, which is why "volume" skips the
  // scope value "volume" and finds the bundle's record.
  IndexPackage package = samples::small_package();
  std::string text = serialize_index_package(package);
  const std::string marker = "\"" + key + "\": ";
  const auto at = text.find(marker);
  const auto value_start = at + marker.size();
  // Replace the value: up to the matching end of that member.
  int depth = 0;
  // Scans the old value without parsing it: depth counts brackets opened inside the value, and
  // text in strings is passed over so that a comma or bracket there does not end it.
  std::size_t end = value_start;
  bool in_string = false;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (in_string) {
      // Steps over the escaped character too, so an escaped quote does not close the string.
      if (c == '\\')
        ++end;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"')
      in_string = true;
    else if (c == '{' || c == '[')
      ++depth;
    else if (c == '}' || c == ']') {
      // A closing bracket at depth 0 belongs to the enclosing object, which happens when the value
      // is the last member, as with "status" and "body". The replaced span then also takes in the
      // line break before that bracket, which JSON does not need.
      if (depth == 0) break;
      --depth;
    } else if (c == ',' && depth == 0)
      break;
  }
  text.replace(value_start, end - value_start, json);
  return text;
}

// Replaces the first occurrence. If the pattern is absent, find gives npos and replace throws
// std::out_of_range, so a stale pattern fails the test instead of leaving the text unchanged.
std::string replace_once(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Gives the message of a refusal, or an empty string when the text is read. An exception of
// another type passes through and fails the calling test.
std::string read_error(const std::string& text) {
  try {
    deserialize_index_package(text);
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

TEST(PackageReaderTest, RoundTripsEveryRecord) {
  for (const auto& package : {samples::small_package(), samples::full_package()}) {
    EXPECT_EQ(deserialize_index_package(serialize_index_package(package)), package);
  }
}

TEST(PackageReaderTest, ReadsTheMinimalPackage) {
  const IndexPackage p = deserialize_index_package(kMinimal);
  EXPECT_EQ(p.format, "velmor-export");
  EXPECT_EQ(p.version, 1);
  EXPECT_TRUE(p.volumes.empty() && p.tags.empty() && p.smart_folders.empty());
}

// Records may be arrays with their values in field order. The folder tag is an object among
// positional records, so the two forms can be mixed within one package. The array for the volume
// has sixteen values, of which 1, 2, 3, 4 are the device space, file count, folder count and total
// size; hence the 4 expected below.
TEST(PackageReaderTest, ReadsThePositionalFormAtEveryLevel) {
  const std::string text = R"([
    "velmor-export", 2, "t", "volume",
    [[
      ["u","s","n",null,"fs","/m","/m",null,null,1,2,3,4,null,"c","u"],
      [["s",null,1,2,3,"completed"]],
      [[".",null,"",0,"c","u",0,true]],
      [["a",".","a","","a",5,null,null,"c","u",null,false]],
      null,
      [["a","note"]],
      [],
      [{"relative_path":".","tag_name":"T"}],
      [["a","T"]]
    ]],
    [["T",null,"c","u"]],
    [["S",null,"",null,[],[],null,null,null,null,null,null,false,["file"],"name","asc",[],false,"c","u"]]
  ])";
  const IndexPackage p = deserialize_index_package(text);
  EXPECT_EQ(p.version, 2);
  ASSERT_EQ(p.volumes.size(), 1u);
  const auto& b = p.volumes[0];
  EXPECT_EQ(b.volume.root_path, "/m");
  EXPECT_EQ(b.volume.total_size, 4);
  EXPECT_EQ(b.scans[0].status, "completed");
  EXPECT_EQ(b.folders[0].last_seen_scan_index, 0u);
  EXPECT_EQ(b.files[0].size_bytes, 5);
  EXPECT_FALSE(b.volume_note.has_value());
  EXPECT_EQ(b.folder_tags[0].tag_name, "T");
  EXPECT_EQ(b.file_tags[0], (ExportPathTag{"a", "T"}));
  EXPECT_EQ(p.smart_folders[0].item_types, std::vector<std::string>{"file"});
}

// These inputs pin down how lenient reading is. Unknown keys may repeat and may hold numbers too
// large for any integer or double, but their values must still be well-formed JSON, as the
// refusals further down show. Meaning is not checked here: version 2, an unknown status and scan
// index 7 in a bundle with one scan are all read.
TEST(PackageReaderTest, AcceptsWhatTheFormatAllows) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"extra key with an object", minimal_with(R"("extra":{"a":[1,{"b":null}],"c":1e400})")},
      {"extra key with a huge number", minimal_with(R"("n":123456789012345678901234567890)")},
      {"extra key repeated", minimal_with(R"("x":1,"x":2)")},
      {"key in other case is an extra key", minimal_with(R"("Format":5)")},
      {"escaped key",
       R"({"\u0066ormat":"velmor-export","version":1,"exported_at":"t","scope":"all",)"
       R"("volumes":[],"tags":[],"smart_folders":[]})"},
      {"whitespace around", std::string(" \t\r\n") + kMinimal + "\n\n  \r\t"},
      {"version 2", replace_once(kMinimal, "\"version\":1", "\"version\":2")},
      {"smallest integer", bundle_with("size_bytes", "-9223372036854775808")},
      {"negative zero scan index", bundle_with("last_seen_scan_index", "-0")},
      {"largest scan index", bundle_with("last_seen_scan_index", "18446744073709551615")},
      {"scan index past the scans", bundle_with("last_seen_scan_index", "7")},
      {"any scan status text", bundle_with("status", "\"bogus\"")},
      {"surrogate pair escape", bundle_with("body", R"("\ud83d\udcc1")")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_error(c.text), "") << c.what;
  }
}

TEST(PackageReaderTest, ReadsOptionalValuesAsAbsentOrPresent) {
  std::string missing_note = serialize_index_package(samples::small_package());
  // Removes the whole member with its comma, leaving valid JSON in which the key is missing rather
  // than null.
  missing_note.erase(missing_note.find("\"volume_note\": null,"),
                     std::string("\"volume_note\": null,").size());
  EXPECT_FALSE(deserialize_index_package(missing_note).volumes[0].volume_note.has_value());
  // An empty note is present: it must not collapse into the absent value that null or a missing
  // key gives.
  EXPECT_EQ(deserialize_index_package(bundle_with("volume_note", "\"\"")).volumes[0].volume_note,
            "");
  EXPECT_FALSE(deserialize_index_package(bundle_with("label", "null")).volumes[0].volume.label);
  EXPECT_TRUE(deserialize_index_package(bundle_with("scans", "[]")).volumes[0].scans.empty());
  EXPECT_EQ(
      deserialize_index_package(bundle_with("size_bytes", "-5")).volumes[0].files[0].size_bytes,
      -5);
  // The decoded body is six bytes: a, NUL, slash, b and the two UTF-8 bytes of U+00E9. The length
  // is passed explicitly because a string built from the literal alone would stop at the NUL.
  EXPECT_EQ(deserialize_index_package(bundle_with("body", R"("a\u0000\/b\u00e9")"))
                .volumes[0]
                .folder_notes[0]
                .body,
            std::string("a\0/b\xc3\xa9", 6));
}

// Each case must fail with velmor::Error and a message that starts with the given reason. The
// reasons mostly leave out the position, so a case does not depend on where its value falls in the
// text.
TEST(PackageReaderTest, RefusesWithAReason) {
  struct Case {
    const char* what;
    std::string text;
    std::string reason;  // the start of the message
  };
  // The enclosing object counts as a level: 126 arrays inside it make 127 levels and are read,
  // while the 127 arrays in the table make 128 and are refused. The two together fix the limit
  // exactly.
  const std::string deep_inside =
      minimal_with("\"d\":" + std::string(126, '[') + std::string(126, ']'));
  const Case cases[] = {
      {"empty file", "", "EOF while parsing a value"},
      {"whitespace only", " \n ", "EOF while parsing a value"},
      {"byte-order mark", std::string("\xef\xbb\xbf") + kMinimal,
       "expected value at line 1 column 1"},
      {"second value", std::string(kMinimal) + " {}", "trailing characters"},
      {"trailing text", std::string(kMinimal) + "x", "trailing characters"},
      {"not a record", "\"velmor\"", "invalid type: string, expected struct IndexPackage"},
      {"null package", "null", "invalid type: null, expected struct IndexPackage"},
      {"missing key", R"({"format":"velmor-export"})", "missing field `version`"},
      {"format key in capitals",
       R"({"FORMAT":"velmor-export","version":1,"exported_at":"t","scope":"all","volumes":[],"tags":[],"smart_folders":[]})",
       "missing field `format`"},
      {"missing smart_folders",
       R"({"format":"velmor-export","version":1,"exported_at":"t","scope":"all","volumes":[],"tags":[]})",
       "missing field `smart_folders`"},
      {"duplicate key", minimal_with(R"("format":"velmor-export")"), "duplicate field `format`"},
      {"duplicate colour",
       replace_once(
           kMinimal, "\"tags\":[]",
           R"("tags":[{"name":"a","color":null,"color":null,"created_at":"c","updated_at":"u"}])"),
       "duplicate field `color`"},
      {"duplicate equal values",
       replace_once(
           kMinimal, "\"tags\":[]",
           R"("tags":[{"name":"a","color":"r","color":"r","created_at":"c","updated_at":"u"}])"),
       "duplicate field `color`"},
      {"version 1.0", replace_once(kMinimal, "\"version\":1", "\"version\":1.0"),
       "invalid type: floating point `1.0`, expected i64"},
      {"fraction", bundle_with("size_bytes", "1.0"),
       "invalid type: floating point `1.0`, expected i64"},
      {"exponent", bundle_with("size_bytes", "1e3"),
       "invalid type: floating point `1e3`, expected i64"},
      {"2^63", bundle_with("size_bytes", "9223372036854775808"), "number out of range"},
      {"below -2^63", bundle_with("size_bytes", "-9223372036854775809"), "number out of range"},
      {"2^64 scan index", bundle_with("last_seen_scan_index", "18446744073709551616"),
       "number out of range"},
      {"negative scan index", bundle_with("last_seen_scan_index", "-1"),
       "invalid value: integer `-1`, expected u64"},
      {"number in a string", bundle_with("size_bytes", "\"5\""),
       "invalid type: string, expected i64"},
      {"null required text", bundle_with("name", "null"), "invalid type: null, expected a string"},
      {"null list", bundle_with("scans", "null"), "invalid type: null, expected a sequence"},
      {"null record", bundle_with("volume", "null"),
       "invalid type: null, expected struct ExportVolume"},
      {"scan status not text", bundle_with("status", "7"),
       "invalid type: integer `7`, expected a string"},
      {"boolean as number", bundle_with("is_present", "1"),
       "invalid type: integer `1`, expected a boolean"},
      {"short positional", bundle_with("folder_tags", R"([["Photos"]])"),
       "invalid length 1, expected struct ExportPathTag with 2 elements"},
      {"long positional", bundle_with("folder_tags", R"([["Photos","Trip","x"]])"),
       "trailing elements, expected struct ExportPathTag with 2 elements"},
      {"trailing comma in list", bundle_with("scans", R"([["s",null,1,2,3,"completed"],])"),
       "trailing comma"},
      {"trailing comma in array", bundle_with("folder_tags", R"([["Photos","Trip",]])"),
       "trailing comma"},
      {"trailing comma in object", replace_once(kMinimal, "[]}", "[],}"), "trailing comma"},
      {"malformed extra value", minimal_with(R"("extra":[1,})"), "expected value"},
      {"leading zero", minimal_with(R"("extra":01)"), "expected `,` or `}`"},
      {"comment", minimal_with("/*x*/\"e\":1"), "key must be a string"},
      {"unterminated string", R"({"format":"velmor)", "EOF while parsing a string"},
      {"bad escape", bundle_with("body", R"("\x")"), "invalid escape"},
      {"lone surrogate", bundle_with("body", R"("\ud83d")"),
       "lone leading surrogate in hex escape"},
      {"control character", bundle_with("body", "\"a\tb\""), "control character"},
      {"invalid UTF-8 in text", bundle_with("body", "\"caf\xe9\""), "invalid UTF-8 in string"},
      {"invalid UTF-8 in key", minimal_with("\"k\xc0\xaf\":1"), "invalid UTF-8 in string"},
      {"surrogate in UTF-8", bundle_with("body", "\"\xed\xa0\x80\""), "invalid UTF-8 in string"},
      {"nesting too deep", minimal_with("\"d\":" + std::string(127, '[') + std::string(127, ']')),
       "recursion limit exceeded"},
      {"very deep nesting", minimal_with("\"d\":" + std::string(1'000'000, '[')),
       "recursion limit exceeded"},
  };
  EXPECT_EQ(read_error(deep_inside), "");
  for (const auto& c : cases) {
    const std::string message = read_error(c.text);
    // A text that is read by mistake gives an empty message, which differs from every reason here
    // and so fails the case.
    EXPECT_EQ(message.substr(0, c.reason.size()), c.reason) << c.what << ": " << message;
  }
}

// Lines and columns count from 1. On the second line two spaces, the quoted key, the colon and a
// space fill columns 1 to 12, so the offending digit is at column 13.
TEST(PackageReaderTest, NamesLineAndColumn) {
  EXPECT_EQ(read_error("{\n  \"format\": 1\n}"),
            "invalid type: integer `1`, expected a string at line 2 column 13");
}

// An owner that spoils whatever the reader gives back, so a second look at
// released text would show.
class SpoilingOwner final : public PackageReader::Releasable {
 public:
  // The owner keeps its own copy, since the reader works on this buffer while release_before
  // overwrites it.
  explicit SpoilingOwner(std::string contents) : text(std::move(contents)) {}
  void release_before(std::size_t offset) override {
    // Stops before the fill if the offset lies past the end, so a wrong offset is reported rather
    // than written through.
    ASSERT_LE(offset, text.size());
    // Overwrites in place, keeping length and offsets as they were. Line breaks are wiped as well,
    // so a later error can name the right line only if the reader counted the lines before giving
    // them back.
    std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '#');
    // Keeps the furthest offset, whatever order the calls come in.
    released = std::max(released, offset);
  }
  std::string text;
  std::size_t released = 0;
};

TEST(PackageReaderTest, TextGivenBackIsNotReadAgainAndErrorsKeepTheirPlace) {
  const std::string good = serialize_index_package(samples::full_package());
  SpoilingOwner owner(good);
  EXPECT_EQ(deserialize_index_package(owner.text, owner, 1), samples::full_package());
  // Guards against a reader that passes by releasing little or nothing.
  EXPECT_GT(owner.released, good.size() / 2);

  // Errors after released text, on its last line and further down.
  const auto last = good.rfind("\"is_present\"");
  ASSERT_NE(last, std::string::npos);
  // The first text puts a number where the last is_present needs a boolean, deep in the package.
  // The second drops the final brace and puts a stray x two lines below, so the place of the error
  // depends on line breaks that follow released text.
  for (const std::string& bad :
       {good.substr(0, last) + "\"is_present\": 1" + good.substr(good.find(',', last)),
        good.substr(0, good.size() - 1) + "\n\n  x"}) {
    SpoilingOwner spoiled(bad);
    std::string released;
    try {
      deserialize_index_package(spoiled.text, spoiled, 1);
    } catch (const Error& e) {
      released = e.what();
    }
    // The same text read without an owner gives the reference message. If nothing was thrown
    // above, the string is still empty and the next check fails too.
    EXPECT_EQ(released, read_error(bad));
    EXPECT_NE(released.find(" at line "), std::string::npos) << released;
    // Without some released text this case would prove nothing about positions after a release.
    EXPECT_GT(spoiled.released, 0u);
  }
}

TEST(PackageReaderTest, ReadsOneRecordFromTheReaderState) {
  // Reading one record skips the space before it and leaves the comma after it alone, so records
  // can be read in sequence from one reader.
  PackageReader reader(R"(  ["p", "t"] , )");
  EXPECT_EQ(deserialize_export_path_tag(reader), (ExportPathTag{"p", "t"}));
  PackageReader list(R"([{"relative_path":"p","tag_name":"t","extra":[]}])");
  EXPECT_EQ(deserialize_export_path_tag_list(list), (std::vector<ExportPathTag>{{"p", "t"}}));
  // The list was the whole input, so nothing but its end may remain once it has been read.
  list.expect_end();
}

}  // namespace
}  // namespace velmor::packages
