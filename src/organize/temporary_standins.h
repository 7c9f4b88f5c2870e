// TEMPORARY: minimal private stand-ins for helpers that other branches are
// building (the search criteria helpers and the search result record). Deleted once those are on
// main. Pure functions, safe on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/text.h"

namespace velmor::organize::standin {

using util::trim_unicode;

inline std::vector<std::int64_t> collect_positive_ids(const std::vector<std::int64_t>& ids) {
  std::vector<std::int64_t> out;
  for (auto id : ids)
    if (id > 0) out.push_back(id);
  return out;
}

inline std::vector<std::string> normalize_folder_paths(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const auto& p : paths) {
    std::string t = trim_unicode(p);
    for (char& ch : t)
      if (ch == '\\') ch = '/';
    std::size_t b = t.find_first_not_of('/');
    if (b == std::string::npos) continue;
    std::size_t e = t.find_last_not_of('/');
    out.push_back(t.substr(b, e - b + 1));
  }
  return out;
}

struct SearchItem {
  std::int64_t id = 0;
  std::string item_type;
  std::string volume_uuid;
  std::string volume_name;
  std::optional<std::string> volume_label;
  std::string volume_status;
  std::string volume_root_path;
  std::string relative_path;
  std::string folder_relative_path;
  std::string name;
  std::string extension;
  std::int64_t size_bytes = 0;
  std::optional<std::int64_t> created_at;
  std::optional<std::int64_t> modified_at;
  bool is_present = false;
};

}  // namespace velmor::organize::standin
