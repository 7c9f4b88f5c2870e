// The one gate through which smart-folder criteria reach the catalog, from the
// commands and from the import: trims texts, cleans, sorts and deduplicates the
// lists into compact JSON, and replaces words and numbers that do not fit by
// fixed fallbacks. Pure functions; any thread may call them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::organize {

// One smart_folders row's criteria in their stored form.
struct SmartFolderDefinition {
  std::string name;
  std::optional<std::string> color;
  std::string query;
  std::optional<std::string> volume_uuid;
  std::string tag_ids_json;
  std::string extensions_json;
  std::optional<std::int64_t> min_size_bytes;
  std::optional<std::int64_t> max_size_bytes;
  std::optional<std::string> modified_after;
  std::optional<std::string> modified_before;
  std::optional<std::int64_t> modified_within_amount;
  std::optional<std::string> modified_within_unit;
  bool include_missing = false;
  std::string item_types_json;
  std::string sort_by;
  std::string sort_direction;
  std::string folder_paths_json;
  bool include_tagged_folder_descendants = false;
};

// The definition's columns of smart_folders in table order, each with the
// member stored in it: the one list from which the row writes build their SQL
// and bind their values, so no value can land in another column.
template <class D, class V>
void visit_definition_columns(D& d, V&& v) {
  v("name", d.name);
  v("color", d.color);
  v("query", d.query);
  v("volume_uuid", d.volume_uuid);
  v("tag_ids_json", d.tag_ids_json);
  v("extensions_json", d.extensions_json);
  v("min_size_bytes", d.min_size_bytes);
  v("max_size_bytes", d.max_size_bytes);
  v("modified_after", d.modified_after);
  v("modified_before", d.modified_before);
  v("modified_within_amount", d.modified_within_amount);
  v("modified_within_unit", d.modified_within_unit);
  v("include_missing", d.include_missing);
  v("item_types_json", d.item_types_json);
  v("sort_by", d.sort_by);
  v("sort_direction", d.sort_direction);
  v("folder_paths_json", d.folder_paths_json);
  v("include_tagged_folder_descendants", d.include_tagged_folder_descendants);
}

// Smart-folder criteria as the commands and the import receive them; callers
// fill it by member name. An absent flag is false.
struct CreateSmartFolderRequest {
  std::string name;
  std::optional<std::string> color;
  std::optional<std::string> query;
  std::optional<std::string> volume_uuid;
  std::optional<std::vector<std::int64_t>> tag_ids;
  std::optional<std::vector<std::string>> extensions;
  std::optional<std::int64_t> min_size_bytes;
  std::optional<std::int64_t> max_size_bytes;
  std::optional<std::string> modified_after;
  std::optional<std::string> modified_before;
  std::optional<std::int64_t> modified_within_amount;
  std::optional<std::string> modified_within_unit;
  std::optional<bool> include_missing;
  std::optional<std::vector<std::string>> item_types;
  std::optional<std::string> sort_by;
  std::optional<std::string> sort_direction;
  std::optional<std::vector<std::string>> folder_paths;
  std::optional<bool> include_tagged_folder_descendants;
};

// Fails only with "Smart Folder name is required" (empty trimmed name).
SmartFolderDefinition normalize_smart_folder_input(const CreateSmartFolderRequest& input);

// Each entry trimmed, leading dots removed, ASCII-lower-cased; empty entries
// dropped. Input order, duplicates kept.
std::vector<std::string> normalize_smart_folder_extensions(
    const std::vector<std::string>& extensions);
std::optional<std::string> normalize_extension_entry(const std::string& entry);

}  // namespace velmor::organize
