// The records of an index package file: one IndexPackage holding volume
// bundles, tags and smart folders. Plain values; field names are the keys
// written to the file. Safe to copy between threads like any value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::packages {

// Position of a scan in its bundle's `scans` list; absent when the catalog
// knows no scan that saw the entry.
using ScanIndex = std::optional<std::uint64_t>;

// The marker and version that the import accepts.
inline constexpr const char* kPackageFormat = "velmor-export";
// Checking this is left to the import: the reader also takes a package with version 2.
inline constexpr std::int64_t kPackageVersion = 1;

// The positional form of a record lists its values in the order of these fields, so moving a field
// changes which value it receives there. A new field joins the comparison by itself, but reaches
// the file only if RecordFields visits it.
struct ExportVolume {
  std::string uuid;
  std::string signature;
  std::string name;
  std::optional<std::string> label;
  std::string filesystem;
  std::string mount_point;
  std::string root_path;
  std::optional<std::string> color;
  std::optional<std::string> storage_type;
  // Numbers and flags in these records start at zero or false, so a default-constructed record has
  // defined contents and can be compared.
  std::int64_t device_total_space = 0;
  std::int64_t file_count = 0;
  std::int64_t folder_count = 0;
  std::int64_t total_size = 0;
  std::optional<std::string> last_scanned_at;
  std::string created_at;
  std::string updated_at;

  bool operator==(const ExportVolume&) const = default;
};

struct ExportScan {
  std::string started_at;
  std::optional<std::string> finished_at;
  std::int64_t scanned_files = 0;
  std::int64_t scanned_folders = 0;
  std::int64_t scanned_bytes = 0;
  // Free text as far as reading goes: an unknown status is kept, not refused.
  std::string status;

  bool operator==(const ExportScan&) const = default;
};

struct ExportFolder {
  std::string relative_path;
  // Absent for the root folder, whose own path is "."; a folder directly below it, such as
  // "Photos", has "." here and depth 1.
  std::optional<std::string> parent_relative_path;
  std::string name;
  std::int64_t depth = 0;
  std::string created_at;
  std::string updated_at;
  // Counts from 0 within the same bundle. Reading does not compare it with the number of scans, so
  // check the range before indexing with it.
  ScanIndex last_seen_scan_index;
  bool is_present = false;

  bool operator==(const ExportFolder&) const = default;
};

struct ExportFile {
  std::string relative_path;
  // For "Photos/a.jpg" this is "Photos", the relative_path of a folder in the same bundle.
  std::string folder_relative_path;
  std::string name;
  std::string extension;
  std::string normalized_name;
  // Signed, and read without a lower bound: -5 survives a round trip.
  std::int64_t size_bytes = 0;
  std::optional<std::string> modified_at;
  std::optional<std::string> created_at_fs;
  std::string created_at;
  std::string updated_at;
  ScanIndex last_seen_scan_index;
  bool is_present = false;

  bool operator==(const ExportFile&) const = default;
};

// Serves both folder_notes and file_notes; the list that holds it tells which kind of path it
// names.
struct ExportPathNote {
  std::string relative_path;
  std::string body;

  bool operator==(const ExportPathNote&) const = default;
};

struct ExportPathTag {
  std::string relative_path;
  // Refers to a tag by its text, as "Trip" does in the small sample, not by a position in the
  // package's tags list.
  std::string tag_name;

  bool operator==(const ExportPathTag&) const = default;
};

struct ExportTag {
  std::string name;
  std::optional<std::string> color;
  std::string created_at;
  std::string updated_at;

  bool operator==(const ExportTag&) const = default;
};

struct ExportSmartFolder {
  std::string name;
  std::optional<std::string> color;
  std::string query;
  std::optional<std::string> volume_uuid;
  std::vector<std::string> tag_names;
  std::vector<std::string> extensions;
  // Absent is distinct from 0 here and is written as null, as with the other optional values.
  std::optional<std::int64_t> min_size_bytes;
  std::optional<std::int64_t> max_size_bytes;
  std::optional<std::string> modified_after;
  std::optional<std::string> modified_before;
  std::optional<std::int64_t> modified_within_amount;
  std::optional<std::string> modified_within_unit;
  bool include_missing = false;
  std::vector<std::string> item_types;
  std::string sort_by;
  std::string sort_direction;
  std::vector<std::string> folder_paths;
  bool include_tagged_folder_descendants = false;
  std::string created_at;
  std::string updated_at;

  bool operator==(const ExportSmartFolder&) const = default;
};

struct ExportVolumeBundle {
  ExportVolume volume;
  std::vector<ExportScan> scans;
  std::vector<ExportFolder> folders;
  std::vector<ExportFile> files;
  // An empty note and no note are different values, written as "" and null, and both survive a
  // round trip.
  std::optional<std::string> volume_note;
  std::vector<ExportPathNote> folder_notes;
  std::vector<ExportPathNote> file_notes;
  std::vector<ExportPathTag> folder_tags;
  std::vector<ExportPathTag> file_tags;

  bool operator==(const ExportVolumeBundle&) const = default;
};

// A default-constructed package has an empty format and version 0, neither of which matches the
// constants above, so whoever fills one for export must set both.
struct IndexPackage {
  std::string format;
  std::int64_t version = 0;
  std::string exported_at;
  std::string scope;
  std::vector<ExportVolumeBundle> volumes;
  std::vector<ExportTag> tags;
  std::vector<ExportSmartFolder> smart_folders;

  bool operator==(const IndexPackage&) const = default;
};

}  // namespace velmor::packages
