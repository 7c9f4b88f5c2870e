// The key list of every package record, in written order, as one visitor per
// record, so that the writer and the reader cannot disagree on names or order.
// Internal to src/packages; stateless.
#pragma once

#include <string_view>

#include "packages/package_records.h"

namespace velmor::packages::detail {

// Left without a definition, so visiting a type that has no specialisation below fails to compile
// instead of silently writing or reading nothing. The specialisations are for the plain record
// types: code holding a const record must name RecordFields without the const.
template <class R>
struct RecordFields;

// visit(record, v) calls v(key, field) for every key in written order; the
// record may be const (writing) or not (reading).

template <>
struct RecordFields<IndexPackage> {
  static constexpr std::string_view kName = "IndexPackage";
  // This R is deduced from the argument and is const when the record is const, so one list hands
  // out read-only fields to a writer and assignable ones to a reader. The visitor is called once
  // per key as an lvalue and is not forwarded, because a forwarded one could be used up by the
  // first call.
  template <class R, class V>
  static void visit(R& r, V&& v) {
    // The marker and version are ordinary keys here. load_index_package checks them only after the
    // whole package has been read, so a file that breaks the record layout fails as a parse error
    // before its version is looked at.
    v("format", r.format);
    v("version", r.version);
    v("exported_at", r.exported_at);
    v("scope", r.scope);
    v("volumes", r.volumes);
    v("tags", r.tags);
    v("smart_folders", r.smart_folders);
  }
};

template <>
struct RecordFields<ExportVolumeBundle> {
  static constexpr std::string_view kName = "ExportVolumeBundle";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("volume", r.volume);
    // The order of this list is data: last_seen_scan_index in folders and files is a position in
    // it, so sorting or dropping scans would make entries point at the wrong scan.
    v("scans", r.scans);
    v("folders", r.folders);
    v("files", r.files);
    v("volume_note", r.volume_note);
    // Notes and tags of folders and files stand in lists of their own and find their entry by
    // relative_path, not by its place in the lists above.
    v("folder_notes", r.folder_notes);
    v("file_notes", r.file_notes);
    v("folder_tags", r.folder_tags);
    v("file_tags", r.file_tags);
  }
};

template <>
struct RecordFields<ExportVolume> {
  static constexpr std::string_view kName = "ExportVolume";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("uuid", r.uuid);
    v("signature", r.signature);
    v("name", r.name);
    v("label", r.label);
    v("filesystem", r.filesystem);
    // Both paths must be absolute and normalised, with root_path under mount_point, or
    // check_package_contents refuses the package.
    v("mount_point", r.mount_point);
    v("root_path", r.root_path);
    v("color", r.color);
    v("storage_type", r.storage_type);
    v("device_total_space", r.device_total_space);
    v("file_count", r.file_count);
    v("folder_count", r.folder_count);
    v("total_size", r.total_size);
    v("last_scanned_at", r.last_scanned_at);
    v("created_at", r.created_at);
    v("updated_at", r.updated_at);
  }
};

template <>
struct RecordFields<ExportScan> {
  static constexpr std::string_view kName = "ExportScan";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("started_at", r.started_at);
    v("finished_at", r.finished_at);
    v("scanned_files", r.scanned_files);
    v("scanned_folders", r.scanned_folders);
    v("scanned_bytes", r.scanned_bytes);
    // Read as plain text: null is refused by the parse, while an unknown word such as "bogus"
    // passes it.
    v("status", r.status);
  }
};

template <>
struct RecordFields<ExportFolder> {
  static constexpr std::string_view kName = "ExportFolder";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("relative_path", r.relative_path);
    v("parent_relative_path", r.parent_relative_path);
    v("name", r.name);
    v("depth", r.depth);
    v("created_at", r.created_at);
    v("updated_at", r.updated_at);
    // A position in the bundle's scans, not an identifier. The parse refuses -1, and
    // check_package_contents refuses a position past the end of the scans.
    v("last_seen_scan_index", r.last_seen_scan_index);
    v("is_present", r.is_present);
  }
};

template <>
struct RecordFields<ExportFile> {
  static constexpr std::string_view kName = "ExportFile";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("relative_path", r.relative_path);
    v("folder_relative_path", r.folder_relative_path);
    v("name", r.name);
    v("extension", r.extension);
    v("normalized_name", r.normalized_name);
    // Must be written as an integer: 42 reads, while 1.0 and 1e3 are refused as floating point,
    // and 9223372036854775808 is out of range.
    v("size_bytes", r.size_bytes);
    v("modified_at", r.modified_at);
    v("created_at_fs", r.created_at_fs);
    v("created_at", r.created_at);
    v("updated_at", r.updated_at);
    v("last_seen_scan_index", r.last_seen_scan_index);
    v("is_present", r.is_present);
  }
};

template <>
struct RecordFields<ExportPathNote> {
  static constexpr std::string_view kName = "ExportPathNote";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("relative_path", r.relative_path);
    v("body", r.body);
  }
};

template <>
struct RecordFields<ExportPathTag> {
  static constexpr std::string_view kName = "ExportPathTag";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("relative_path", r.relative_path);
    // The tag is given by its name, so renaming a tag in a package means changing it here as well.
    v("tag_name", r.tag_name);
  }
};

template <>
struct RecordFields<ExportTag> {
  static constexpr std::string_view kName = "ExportTag";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("name", r.name);
    v("color", r.color);
    v("created_at", r.created_at);
    v("updated_at", r.updated_at);
  }
};

template <>
struct RecordFields<ExportSmartFolder> {
  static constexpr std::string_view kName = "ExportSmartFolder";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("name", r.name);
    v("color", r.color);
    v("query", r.query);
    // The volume is given by uuid and the tags below by name, so neither depends on the order of
    // the package's other lists.
    v("volume_uuid", r.volume_uuid);
    v("tag_names", r.tag_names);
    v("extensions", r.extensions);
    v("min_size_bytes", r.min_size_bytes);
    v("max_size_bytes", r.max_size_bytes);
    v("modified_after", r.modified_after);
    v("modified_before", r.modified_before);
    v("modified_within_amount", r.modified_within_amount);
    v("modified_within_unit", r.modified_within_unit);
    v("include_missing", r.include_missing);
    v("item_types", r.item_types);
    v("sort_by", r.sort_by);
    v("sort_direction", r.sort_direction);
    v("folder_paths", r.folder_paths);
    v("include_tagged_folder_descendants", r.include_tagged_folder_descendants);
    v("created_at", r.created_at);
    v("updated_at", r.updated_at);
  }
};

}  // namespace velmor::packages::detail
