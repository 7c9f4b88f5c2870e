// The strict reader of index package files. It accepts exactly one JSON text
// (RFC 8259, UTF-8, no byte-order mark) holding an IndexPackage in object or
// positional form and refuses anything else with velmor::Error, whose message
// is the reason (with line and column). Makes one forward pass over the
// caller's buffer with a bounded nesting depth; safe on any bytes. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/package_records.h"

namespace velmor::packages {

// Nesting budget of a package: objects and arrays may nest 127 levels deep.
inline constexpr int kPackageNestingDepth = 128;

// The reader's state: the text, the position and the remaining nesting depth.
// The value readers below each consume one JSON value at the position.
class PackageReader {
 public:
  // The owner of a text that can take back the memory of a part already read.
  class Releasable {
   public:
    virtual ~Releasable() = default;
    // Nothing at or after `offset` is given back; nothing before it is read again.
    virtual void release_before(std::size_t offset) = 0;
  };

  explicit PackageReader(std::string_view text, int depth = kPackageNestingDepth)
      : text_(text), depth_(depth) {}
  // Hands the text read so far back to `owner` each time `chunk` more bytes
  // have been read, between the elements of a list.
  PackageReader(std::string_view text, Releasable& owner, std::size_t chunk)
      : text_(text), depth_(kPackageNestingDepth), owner_(&owner), chunk_(chunk) {}

  // Whitespace is space, tab, line feed and carriage return only.
  void skip_whitespace();
  // Fails unless only whitespace is left.
  void expect_end();

  std::string read_text();
  std::optional<std::string> read_optional_text();
  std::int64_t read_integer();
  std::optional<std::int64_t> read_optional_integer();
  ScanIndex read_scan_index();
  bool read_boolean();
  std::vector<std::string> read_text_list();
  // Reads and discards any well-formed value.
  void skip_value();

  // Building blocks of the record and list readers.
  enum class Open { kObject, kArray };
  // Skips whitespace and enters "{" or "[" (taking one from the depth); any
  // other value fails naming `expected`.
  Open open_record(std::string_view expected);
  // Skips whitespace and enters "[" (taking one from the depth).
  void open_array(std::string_view expected);
  // After "[": true when an element follows, false after the closing "]".
  // `first` tells whether no element was read yet.
  bool next_element(bool first);
  // After "{": true when a member follows, with its key read (and the colon
  // after it); false after the closing "}".
  bool next_member(bool first, std::string& key);
  // Leaves an object or array entered before.
  void close() { ++depth_; }
  // Between two elements of a list: gives the text before the position back
  // to its owner once a chunk has been read. Errors still count their line
  // and column from the start of the text.
  void release_read_text();
  // True when the next value (after whitespace) is null, which it consumes.
  bool take_null();

  [[noreturn]] void fail(std::string_view reason) const;
  [[noreturn]] void fail_at(std::size_t pos, std::string_view reason) const;

 private:
  void enter(std::size_t at);
  void expect_literal(std::string_view word);
  void read_string_into(std::string& out);
  // Reads a number; true when it is an integer (no fraction, no exponent).
  // `negative` and `magnitude` describe it; `overflow` when above 2^64-1.
  struct Number {
    bool integer = false;
    bool negative = false;
    bool overflow = false;
    std::uint64_t magnitude = 0;
    std::string_view text;
  };
  Number read_number();
  [[noreturn]] void fail_type(std::string_view expected);
  std::string describe_value_here();

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_;
  Releasable* owner_ = nullptr;
  std::size_t chunk_ = 0;
  // What an error needs of the text given back: its end, its line breaks
  // and the offset of its last one.
  std::size_t released_ = 0;
  std::size_t released_breaks_ = 0;
  std::optional<std::size_t> released_last_break_;
};

// The whole file: one IndexPackage followed by whitespace only. Checks neither
// the format marker nor the version; see check_supported_package.
IndexPackage deserialize_index_package(std::string_view bytes);
// The same, giving the text back to `owner` a chunk at a time as it is read.
IndexPackage deserialize_index_package(std::string_view bytes, PackageReader::Releasable& owner,
                                       std::size_t chunk);

// One record at the reader's position, in object or positional form.
IndexPackage deserialize_index_package(PackageReader& reader);
ExportVolumeBundle deserialize_export_volume_bundle(PackageReader& reader);
ExportVolume deserialize_export_volume(PackageReader& reader);
ExportScan deserialize_export_scan(PackageReader& reader);
ExportFolder deserialize_export_folder(PackageReader& reader);
ExportFile deserialize_export_file(PackageReader& reader);
ExportPathNote deserialize_export_path_note(PackageReader& reader);
ExportPathTag deserialize_export_path_tag(PackageReader& reader);
ExportTag deserialize_export_tag(PackageReader& reader);
ExportSmartFolder deserialize_export_smart_folder(PackageReader& reader);

// A JSON array of the named record; null or any other value fails.
std::vector<ExportVolumeBundle> deserialize_export_volume_bundle_list(PackageReader& reader);
std::vector<ExportScan> deserialize_export_scan_list(PackageReader& reader);
std::vector<ExportFolder> deserialize_export_folder_list(PackageReader& reader);
std::vector<ExportFile> deserialize_export_file_list(PackageReader& reader);
std::vector<ExportPathNote> deserialize_export_path_note_list(PackageReader& reader);
std::vector<ExportPathTag> deserialize_export_path_tag_list(PackageReader& reader);
std::vector<ExportTag> deserialize_export_tag_list(PackageReader& reader);
std::vector<ExportSmartFolder> deserialize_export_smart_folder_list(PackageReader& reader);
std::vector<std::string> deserialize_text_list(PackageReader& reader);

}  // namespace velmor::packages
