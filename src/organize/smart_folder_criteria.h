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

// Fails only with "Smart Folder name is required" (empty trimmed name).
SmartFolderDefinition normalize_smart_folder_input(
    const std::string& name, const std::optional<std::string>& color,
    const std::optional<std::string>& query, const std::optional<std::string>& volume_uuid,
    const std::optional<std::vector<std::int64_t>>& tag_ids,
    const std::optional<std::vector<std::string>>& extensions,
    std::optional<std::int64_t> min_size_bytes, std::optional<std::int64_t> max_size_bytes,
    const std::optional<std::string>& modified_after,
    const std::optional<std::string>& modified_before,
    std::optional<std::int64_t> modified_within_amount,
    const std::optional<std::string>& modified_within_unit, bool include_missing,
    const std::optional<std::vector<std::string>>& item_types,
    const std::optional<std::string>& sort_by, const std::optional<std::string>& sort_direction,
    const std::optional<std::vector<std::string>>& folder_paths,
    bool include_tagged_folder_descendants);

// Each entry trimmed, leading dots removed, ASCII-lower-cased; empty entries
// dropped. Input order, duplicates kept.
std::vector<std::string> normalize_smart_folder_extensions(
    const std::vector<std::string>& extensions);
std::optional<std::string> normalize_extension_entry(const std::string& entry);

}  // namespace velmor::organize
