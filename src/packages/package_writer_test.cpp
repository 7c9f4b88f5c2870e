/*
 * Checks the exact text the writer produces, since reading it back would not reveal a change in
 * layout, key order or escaping. The small sample is compared with a literal, and both samples
 * with the output of nlohmann's printer. Further tests look for fragments of the full sample or
 * write one note into a buffer directly. The last test covers names that are not UTF-8, where the
 * output must still be readable although it no longer equals the input.
 */
#include "packages/package_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "packages/package_reader.h"
#include "testing/sample_packages.h"
#include "util/error.h"

namespace velmor::packages {
namespace {

// Must change together with the small sample and with the order of the fields. It shows the cases
// that are easy to break: an absent parent written as null, empty lists kept on one line, and no
// line break after the last brace.
constexpr const char* kSmallPackageText = R"({
  "format": "velmor-export",
  "version": 1,
  "exported_at": "2026-03-01T10:00:00.250+00:00",
  "scope": "volume",
  "volumes": [
    {
      "volume": {
        "uuid": "4f1c",
        "signature": "windows-serial:1|NTFS|100",
        "name": "Data",
        "label": "Archive",
        "filesystem": "NTFS",
        "mount_point": "/media/data",
        "root_path": "/media/data",
        "color": null,
        "storage_type": "hdd",
        "device_total_space": 100,
        "file_count": 1,
        "folder_count": 2,
        "total_size": 42,
        "last_scanned_at": "2026-02-28T09:00:00+00:00",
        "created_at": "2026-01-01T00:00:00+00:00",
        "updated_at": "2026-02-28T09:00:00+00:00"
      },
      "scans": [
        {
          "started_at": "2026-02-28T08:59:00+00:00",
          "finished_at": "2026-02-28T09:00:00+00:00",
          "scanned_files": 1,
          "scanned_folders": 2,
          "scanned_bytes": 42,
          "status": "completed"
        }
      ],
      "folders": [
        {
          "relative_path": ".",
          "parent_relative_path": null,
          "name": "",
          "depth": 0,
          "created_at": "2026-02-28T09:00:00+00:00",
          "updated_at": "2026-02-28T09:00:00+00:00",
          "last_seen_scan_index": 0,
          "is_present": true
        },
        {
          "relative_path": "Photos",
          "parent_relative_path": ".",
          "name": "Photos",
          "depth": 1,
          "created_at": "2026-02-28T09:00:00+00:00",
          "updated_at": "2026-02-28T09:00:00+00:00",
          "last_seen_scan_index": null,
          "is_present": false
        }
      ],
      "files": [
        {
          "relative_path": "Photos/a.jpg",
          "folder_relative_path": "Photos",
          "name": "a.jpg",
          "extension": "jpg",
          "normalized_name": "a.jpg",
          "size_bytes": 42,
          "modified_at": "1970-01-01T00:00:00+00:00",
          "created_at_fs": null,
          "created_at": "2026-02-28T09:00:00+00:00",
          "updated_at": "2026-02-28T09:00:00+00:00",
          "last_seen_scan_index": 0,
          "is_present": true
        }
      ],
      "volume_note": null,
      "folder_notes": [
        {
          "relative_path": "Photos",
          "body": "Summer"
        }
      ],
      "file_notes": [],
      "folder_tags": [
        {
          "relative_path": "Photos",
          "tag_name": "Trip"
        }
      ],
      "file_tags": []
    }
  ],
  "tags": [
    {
      "name": "Trip",
      "color": "#ff0000",
      "created_at": "2026-01-02T00:00:00+00:00",
      "updated_at": "2026-01-02T00:00:00+00:00"
    }
  ],
  "smart_folders": []
})";

TEST(PackageWriterTest, WritesTheSmallPackageExactly) {
  EXPECT_EQ(serialize_index_package(samples::small_package()), kSmallPackageText);
}

// The pretty form is the one nlohmann's dump(2) gives with non-ASCII left as
// is; that printer serves as an independent check on the full package.
TEST(PackageWriterTest, MatchesAGeneralPrettyPrinter) {
  for (const auto& package : {samples::small_package(), samples::full_package()}) {
    const std::string text = serialize_index_package(package);
    // ordered_json keeps the keys in the order they were parsed; the plain json type would sort
    // them, and the texts would differ for that reason alone.
    EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2), text);
  }
}

TEST(PackageWriterTest, EscapesOnlyQuotesBackslashesAndControls) {
  std::string out;
  PackageWriter writer{out};
  // A fresh writer is at level 0, so the note comes out as a complete object. In the literals, the
  // space after \x7f is needed: the letters c, a and f are hex digits and would otherwise become
  // part of the escape.
  serialize_export_path_note(
      {"a/b",
       "tab\t one\x01 q\" bs\\ nl\n cr\r ff\f bs\b del\x7f caf\xc3\xa9 \xf0\x9f\x93\x81 \x1f"},
      writer);
  EXPECT_EQ(out,
            "{\n  \"relative_path\": \"a/b\",\n  \"body\": \"tab\\t one\\u0001 q\\\" bs\\\\ nl\\n "
            "cr\\r ff\\f bs\\b del\x7f caf\xc3\xa9 \xf0\x9f\x93\x81 \\u001f\"\n}");
}

TEST(PackageWriterTest, WritesIntegerExtremesInPlainDecimal) {
  const std::string text = serialize_index_package(samples::full_package());
  EXPECT_NE(text.find("\"scanned_folders\": -9223372036854775808,"), std::string::npos);
  EXPECT_NE(text.find("\"scanned_bytes\": 9223372036854775807,"), std::string::npos);
  // This value does not fit in int64, so it shows that scan indexes are written as unsigned
  // numbers.
  EXPECT_NE(text.find("\"last_seen_scan_index\": 18446744073709551615,"), std::string::npos);
  EXPECT_NE(text.find("\"size_bytes\": -5,"), std::string::npos);
}

TEST(PackageWriterTest, WritesEveryKeyOfAbsentValuesAsNull) {
  const std::string text = serialize_index_package(samples::full_package());
  // The full sample has to hold one bundle without a note and another with an empty one for this
  // line and the next to pass.
  EXPECT_NE(text.find("\"volume_note\": null,"), std::string::npos);
  EXPECT_NE(text.find("\"volume_note\": \"\","), std::string::npos);
  EXPECT_NE(text.find("\"min_size_bytes\": null,"), std::string::npos);
  EXPECT_NE(text.find("\"tag_names\": [],"), std::string::npos);
  // Fixes the indentation inside a smart folder: its keys are at level 3, six spaces, so the list
  // elements are at eight and the closing bracket returns to six.
  EXPECT_NE(text.find("\"extensions\": [\n        \"jpg\",\n        \"png\"\n      ],"),
            std::string::npos);
}

// The command answers replace ill-formed bytes the same way; both follow
// Unicode's practice of one U+FFFD per maximal ill-formed subpart.
std::string as_command_json(const std::string& text) {
  // An indent of -1 gives compact output, and false keeps non-ASCII characters unescaped, as the
  // writer does. The result includes the surrounding quotes.
  const std::string dumped =
      nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return dumped;
}

TEST(PackageWriterTest, ReplacesTextThatIsNotUtf8) {
  // The number of replacement characters matters, not just their presence: a sequence cut short
  // counts as one subpart, while each of the three bytes of an encoded surrogate is replaced
  // separately.
  const std::string names[] = {
      "Sum\xffmer",        // a byte that never occurs in UTF-8
      "caf\xe9.txt",       // a Latin-1 letter
      "a\xe2\x82",         // a sequence cut short at the end
      "a\xe2\x82z",        // cut short before an ASCII letter
      "\xed\xa0\x80",      // a surrogate: three replacements
      "\xc0\xaf",          // an overlong slash
      "\xf4\x90\x80\x80",  // above U+10FFFF
      "\x80\x80ok",        // lone continuation bytes
      "ok\xf0\x9f\x98",    // a four-byte sequence missing its last byte
  };
  for (const std::string& name : names) {
    // Starts from a fresh sample each time, so one bad name is tested at a time.
    IndexPackage package = samples::small_package();
    package.volumes[0].files[0].name = name;
    const std::string text = serialize_index_package(package);
    // The comma belongs to the match because name is not the last key of a file record; it also
    // ensures that nothing follows the closing quote.
    const std::string expected = "\"name\": " + as_command_json(name) + ",";
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // The reader refuses invalid UTF-8, so this fails if a bad byte gets through unreplaced.
    EXPECT_NO_THROW(deserialize_index_package(text));
  }
  IndexPackage package = samples::small_package();
  package.volumes[0].files[0].name = "Sum\xffmer";
  // The single byte 0xFF comes back as the three bytes of U+FFFD. Names that are not UTF-8 are
  // therefore changed by a round trip, unlike the valid text in the samples.
  EXPECT_EQ(deserialize_index_package(serialize_index_package(package)).volumes[0].files[0].name,
            "Sum\xef\xbf\xbdmer");
}

}  // namespace
}  // namespace velmor::packages
