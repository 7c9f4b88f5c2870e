/*
 * Turns a request into the stored definition, one criterion at a time. Lists are cleaned first,
 * then sorted and deduplicated, then written as JSON, so equal sets of criteria give equal text
 * whatever their input order. Single values are trimmed or range-checked on their own, without
 * regard to each other. A blank name is the one input refused here; other unfit values become
 * absent or a default.
 */
#include "organize/smart_folder_criteria.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "search/criteria.h"
#include "util/error.h"
#include "util/text.h"

namespace velmor::organize {
namespace {

using search::collect_positive_ids;
using search::normalize_folder_paths;
using util::ascii_lower;
using util::trim_to_optional;
using util::trim_unicode;
using util::unicode_lower;

template <typename T>
void sort_unique(std::vector<T>& values) {
  // std::unique drops only equal neighbours, so the sort must come first: 3, 2, 3 becomes 2, 3, 3
  // and then 2, 3.
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

// Compact JSON: no white space, RFC 8259 escapes with lower-case hex, UTF-8 kept.
template <typename T>
std::string compact_json(const std::vector<T>& values) {
  // The replace handler puts U+FFFD in place of invalid UTF-8; the default handler would throw on
  // such a path or extension.
  return nlohmann::json(values).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Case counts here: " size " gives "size", but "Size" falls back to "modified".
std::string normalize_sort_by(const std::optional<std::string>& sort_by) {
  if (sort_by) {
    std::string key = trim_unicode(*sort_by);
    if (key == "name" || key == "size" || key == "path" || key == "volume") return key;
  }
  return "modified";
}

std::string normalize_sort_direction(const std::optional<std::string>& sort_direction) {
  if (sort_direction && trim_unicode(*sort_direction) == "asc") return "asc";
  return "desc";
}

// Two flags make the output free of duplicates and fixed in order, so it needs no sort. Unknown
// words are skipped, and if no known one is left both types are returned.
std::vector<std::string> normalize_item_types(
    const std::optional<std::vector<std::string>>& item_types) {
  bool file = false;
  bool folder = false;
  if (item_types) {
    for (const auto& entry : *item_types) {
      std::string word = ascii_lower(trim_unicode(entry));
      file = file || word == "file";
      folder = folder || word == "folder";
    }
  }
  if (!file && !folder) return {"file", "folder"};
  std::vector<std::string> out;
  if (file) out.emplace_back("file");
  if (folder) out.emplace_back("folder");
  return out;
}

std::optional<std::string> normalize_within_unit(const std::optional<std::string>& unit) {
  auto trimmed = trim_to_optional(unit);
  if (!trimmed) return std::nullopt;
  // Lowers by Unicode rules, unlike the item types, so a Kelvin sign in "WEEKS" also matches as k.
  std::string lowered = unicode_lower(*trimmed);
  static constexpr std::array<const char*, 5> kUnits = {"hours", "days", "weeks", "months",
                                                        "years"};
  for (const char* known : kUnits)
    if (lowered == known) return lowered;
  return std::nullopt;
}

// Drops a value that is too low instead of raising it: -5 with a lowest of 1 gives nothing, not 1.
std::optional<std::int64_t> at_least(std::optional<std::int64_t> value, std::int64_t lowest) {
  if (value && *value >= lowest) return value;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> normalize_extension_entry(const std::string& entry) {
  std::string trimmed = trim_unicode(entry);
  // The trim runs before the dots are removed and not again after, so ". jpg" keeps its space and
  // gives " jpg". A text that is empty or all dots finds no position and is dropped.
  std::size_t first = trimmed.find_first_not_of('.');
  if (first == std::string::npos) return std::nullopt;
  return ascii_lower(std::string_view(trimmed).substr(first));
}

std::vector<std::string> normalize_smart_folder_extensions(
    const std::vector<std::string>& extensions) {
  std::vector<std::string> out;
  for (const auto& entry : extensions)
    if (auto normalized = normalize_extension_entry(entry)) out.push_back(std::move(*normalized));
  return out;
}

SmartFolderDefinition normalize_smart_folder_input(const CreateSmartFolderRequest& in) {
  SmartFolderDefinition def;
  def.name = trim_unicode(in.name);
  if (def.name.empty()) throw Error("Smart Folder name is required");

  auto ids = collect_positive_ids(in.tag_ids.value_or(std::vector<std::int64_t>{}));
  sort_unique(ids);
  auto exts = normalize_smart_folder_extensions(in.extensions.value_or(std::vector<std::string>{}));
  // Must follow the clean-up, as ".JPG" and "jpg" become equal only then.
  sort_unique(exts);
  auto paths = normalize_folder_paths(in.folder_paths.value_or(std::vector<std::string>{}));
  sort_unique(paths);

  def.tag_ids_json = compact_json(ids);
  def.extensions_json = compact_json(exts);
  def.item_types_json = compact_json(normalize_item_types(in.item_types));
  def.folder_paths_json = compact_json(paths);
  def.sort_by = normalize_sort_by(in.sort_by);
  def.sort_direction = normalize_sort_direction(in.sort_direction);

  def.color = trim_to_optional(in.color);
  // The query has no absent state in the definition: absent and blank both become an empty text.
  def.query = in.query ? trim_unicode(*in.query) : std::string();
  def.volume_uuid = trim_to_optional(in.volume_uuid);
  // Zero is a valid size bound. The two bounds are not compared, so 500 and 100 are stored as
  // given.
  def.min_size_bytes = at_least(in.min_size_bytes, 0);
  def.max_size_bytes = at_least(in.max_size_bytes, 0);
  def.modified_after = trim_to_optional(in.modified_after);
  def.modified_before = trim_to_optional(in.modified_before);
  // Amount and unit are cleaned separately, so one can be stored without the other: 0 with "weeks"
  // keeps only the unit.
  def.modified_within_amount = at_least(in.modified_within_amount, 1);
  def.modified_within_unit = normalize_within_unit(in.modified_within_unit);
  def.include_missing = in.include_missing.value_or(false);
  def.include_tagged_folder_descendants = in.include_tagged_folder_descendants.value_or(false);
  return def;
}

}  // namespace velmor::organize
