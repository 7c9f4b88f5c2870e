// The request records that commands take under the key `request`: one field
// table per record (its name and its keys in position order, each bound to
// the member it fills) and the record structs no subsystem defines.
// Commands read them with CallContext::request<R>(); the shapes below are the
// same tables for the reader's tests and the fuzz target. Constant data; any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/record_binding.h"
#include "db/volume_registry.h"
#include "organize/notes.h"
#include "organize/smart_folders.h"
#include "organize/tag_assignment.h"
#include "organize/tag_items.h"
#include "organize/tags.h"
#include "packages/index_export.h"
#include "packages/index_import.h"
#include "scanner/scan_records.h"
#include "search/disk_map.h"
#include "search/search.h"
#include "search/timeline.h"

namespace velmor::commands {

// Its single member is a plain string with no empty state, so path has to come with the request.
struct QuickLookRequest {
  std::string path;
};

struct ReadPreviewRequest {
  std::string path;
  // The optional keeps "not given" apart from a given 0.
  std::optional<std::uint64_t> max_bytes;
};

}  // namespace velmor::commands

namespace velmor::commands::records {

// visit(record, v) calls v(key, member) for every key in position order.

template <>
struct RecordFields<organize::NoteRequest> {
  // Becomes the name of the record's shape: the binding test expects "TagItemsRequest" from the
  // table of that record.
  static constexpr const char* kName = "NoteRequest";
  // R is deduced, not fixed to the specialised type, so a table can also visit another record that
  // has members of the same names; UpdateSmartFolderRequest relies on this. The visitor is called
  // once per key and so is used as an lvalue, never forwarded.
  template <class R, class V>
  static void visit(R& r, V&& v) {
    // The order of these calls is part of the interface: in the array form entityType is element 0
    // and entityId element 1. Reordering them changes the meaning of arrays callers already send,
    // while keyed objects are unaffected.
    v("entityType", r.entity_type);
    v("entityId", r.entity_id);
  }
};

// Same two keys as the note request, but a separate record type with its own name.
template <>
struct RecordFields<organize::EntityTagsRequest> {
  static constexpr const char* kName = "EntityTagsRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("entityType", r.entity_type);
    v("entityId", r.entity_id);
  }
};

template <>
struct RecordFields<organize::UpsertNoteRequest> {
  static constexpr const char* kName = "UpsertNoteRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("entityType", r.entity_type);
    v("entityId", r.entity_id);
    // Comes after the two keys that identify the entity, so those keep the positions they have in
    // NoteRequest.
    v("body", r.body);
  }
};

template <>
struct RecordFields<organize::AssignTagRequest> {
  static constexpr const char* kName = "AssignTagRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    // The tag leads here, which moves entityType to index 1 and entityId to index 2, unlike in the
    // note records.
    v("tagId", r.tag_id);
    v("entityType", r.entity_type);
    v("entityId", r.entity_id);
  }
};

template <>
struct RecordFields<organize::CreateTagRequest> {
  static constexpr const char* kName = "CreateTagRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("name", r.name);
    v("color", r.color);
  }
};

template <>
struct RecordFields<organize::UpdateTagRequest> {
  static constexpr const char* kName = "UpdateTagRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    // Placed ahead of the keys of CreateTagRequest, so name moves from index 0 to 1 and color from
    // 1 to 2.
    v("id", r.id);
    v("name", r.name);
    v("color", r.color);
  }
};

template <>
struct RecordFields<organize::TagItemsRequest> {
  static constexpr const char* kName = "TagItemsRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    // The binding test pins this table: four fields, with index 0 a required integer, index 1 an
    // optional 32-bit unsigned number and index 3 a boolean.
    v("tagId", r.tag_id);
    v("limit", r.limit);
    v("offset", r.offset);
    v("includeMissing", r.include_missing);
  }
};

template <>
struct RecordFields<QuickLookRequest> {
  static constexpr const char* kName = "QuickLookRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("path", r.path);
  }
};

template <>
struct RecordFields<ReadPreviewRequest> {
  static constexpr const char* kName = "ReadPreviewRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("path", r.path);
    v("maxBytes", r.max_bytes);
  }
};

// The settings shared by adding a volume and updating its metadata, after
// the key that names the volume.
template <class R, class V>
void visit_volume_settings(R& r, V&& v) {
  // Index 1 in both requests, since one key precedes the settings; storeCreated ends at index 7. A
  // key added or moved here changes the array form of both requests at once.
  v("label", r.label);
  v("color", r.color);
  v("storageType", r.storage_type);
  v("note", r.note);
  v("storeSize", r.store_size);
  v("storeModified", r.store_modified);
  v("storeCreated", r.store_created);
}

template <>
struct RecordFields<db::AddVolumeRequest> {
  static constexpr const char* kName = "AddVolumeRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("rootPath", r.root_path);
    // Passes the same visitor on, so the settings continue the numbering after rootPath. A key
    // specific to this record that is added after this call lands behind the shared ones.
    visit_volume_settings(r, v);
  }
};

template <>
struct RecordFields<db::UpdateVolumeMetadataRequest> {
  static constexpr const char* kName = "UpdateVolumeMetadataRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    // Has the place rootPath has when adding: the update names an already registered volume by its
    // identifier instead of its path.
    v("volumeUuid", r.volume_uuid);
    visit_volume_settings(r, v);
  }
};

template <>
struct RecordFields<scanner::ScanVolumeRequest> {
  static constexpr const char* kName = "ScanVolumeRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("volumeUuid", r.volume_uuid);
    v("extraExcludedPaths", r.extra_excluded_paths);
    v("markMissing", r.mark_missing);
  }
};

template <>
struct RecordFields<search::SearchFilesRequest> {
  static constexpr const char* kName = "SearchFilesRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    // Eighteen keys, from query at index 0 to includeSystemFiles at index 17. search_files and
    // count_search_files both read this record, so a key added here is accepted by both.
    v("query", r.query);
    v("volumeUuid", r.volume_uuid);
    v("limit", r.limit);
    v("offset", r.offset);
    v("extensions", r.extensions);
    // The sizes are given as non-negative numbers in the binding test, while the smart folder
    // records also take negative ones.
    v("minSizeBytes", r.min_size_bytes);
    v("maxSizeBytes", r.max_size_bytes);
    v("includeMissing", r.include_missing);
    v("tagIds", r.tag_ids);
    v("modifiedAfter", r.modified_after);
    v("modifiedBefore", r.modified_before);
    v("timeField", r.time_field);
    v("sortBy", r.sort_by);
    v("sortDirection", r.sort_direction);
    v("itemTypes", r.item_types);
    v("folderPaths", r.folder_paths);
    v("includeTaggedFolderDescendants", r.include_tagged_folder_descendants);
    v("includeSystemFiles", r.include_system_files);
  }
};

template <>
struct RecordFields<search::TimelineStatsRequest> {
  static constexpr const char* kName = "TimelineStatsRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("volumeUuid", r.volume_uuid);
    v("mode", r.mode);
    v("granularity", r.granularity);
    v("includeMissing", r.include_missing);
  }
};

template <>
struct RecordFields<search::DiskMapRequest> {
  static constexpr const char* kName = "DiskMapRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("volumeUuid", r.volume_uuid);
    v("scopePath", r.scope_path);
    // Precedes the three limits, so an array that sets only a limit still has to fill the three
    // places before it, with null where the member is optional.
    v("includeMissing", r.include_missing);
    v("foldersLimit", r.folders_limit);
    v("extensionsLimit", r.extensions_limit);
    v("filesLimit", r.files_limit);
  }
};

template <>
struct RecordFields<organize::CreateSmartFolderRequest> {
  static constexpr const char* kName = "CreateSmartFolderRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    // The order differs from that of a search although many keys are shared: color is second, and
    // tagIds comes before extensions. An array written for one record does not fit the other.
    v("name", r.name);
    v("color", r.color);
    v("query", r.query);
    v("volumeUuid", r.volume_uuid);
    v("tagIds", r.tag_ids);
    v("extensions", r.extensions);
    // Signed in the smart folder records: the binding test reads -5 through the update request and
    // expects it back unchanged.
    v("minSizeBytes", r.min_size_bytes);
    v("maxSizeBytes", r.max_size_bytes);
    v("modifiedAfter", r.modified_after);
    v("modifiedBefore", r.modified_before);
    v("modifiedWithinAmount", r.modified_within_amount);
    v("modifiedWithinUnit", r.modified_within_unit);
    v("includeMissing", r.include_missing);
    v("itemTypes", r.item_types);
    v("sortBy", r.sort_by);
    v("sortDirection", r.sort_direction);
    v("folderPaths", r.folder_paths);
    v("includeTaggedFolderDescendants", r.include_tagged_folder_descendants);
  }
};

template <>
struct RecordFields<organize::UpdateSmartFolderRequest> {
  static constexpr const char* kName = "UpdateSmartFolderRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("id", r.id);
    // Works without any conversion, because the create table only needs members of the same names
    // in r. Every key moves one place: minSizeBytes goes from index 6 to 7, and the last key from
    // 17 to 18. A key added to the create table must therefore have a matching member in the
    // update record too, or this call no longer compiles.
    RecordFields<organize::CreateSmartFolderRequest>::visit(r, v);
  }
};

template <>
struct RecordFields<packages::ImportIndexesRequest> {
  static constexpr const char* kName = "ImportIndexesRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("filePaths", r.file_paths);
  }
};

template <>
struct RecordFields<packages::ExportAllIndexesRequest> {
  static constexpr const char* kName = "ExportAllIndexesRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    v("filePath", r.file_path);
  }
};

template <>
struct RecordFields<packages::ExportVolumeIndexRequest> {
  static constexpr const char* kName = "ExportVolumeIndexRequest";
  template <class R, class V>
  static void visit(R& r, V&& v) {
    // Put first, so filePath is index 1 here but index 0 when all indexes are exported.
    v("volumeUuid", r.volume_uuid);
    v("filePath", r.file_path);
  }
};

// The shapes of the tables above, by record name.
extern const RecordShape kNoteRequest;
// The extern declarations matter beyond this header: a const object at namespace scope is
// otherwise private to its source file, and other files could not link to it.
extern const RecordShape kEntityTagsRequest;
extern const RecordShape kUpsertNoteRequest;
extern const RecordShape kAssignTagRequest;
extern const RecordShape kCreateTagRequest;
extern const RecordShape kUpdateTagRequest;
extern const RecordShape kTagItemsRequest;
extern const RecordShape kQuickLookRequest;
extern const RecordShape kReadPreviewRequest;
extern const RecordShape kAddVolumeRequest;
extern const RecordShape kUpdateVolumeMetadataRequest;
extern const RecordShape kScanVolumeRequest;
extern const RecordShape kSearchFilesRequest;
extern const RecordShape kTimelineStatsRequest;
extern const RecordShape kDiskMapRequest;
extern const RecordShape kCreateSmartFolderRequest;
extern const RecordShape kUpdateSmartFolderRequest;
extern const RecordShape kImportIndexesRequest;
extern const RecordShape kExportAllIndexesRequest;
extern const RecordShape kExportVolumeIndexRequest;

}  // namespace velmor::commands::records
