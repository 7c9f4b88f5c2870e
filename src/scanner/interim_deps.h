// Temporary stand-ins for helpers that other parts of the core provide
// (time and text helpers, the volume scan target and the volume identity),
// so that the scanner builds and is tested on its own. Removed once the
// real ones are on main. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/catalog.h"

namespace velmor::scanner::interim {

std::string now_rfc3339();
std::string normalize_name(std::string_view name);
std::string unicode_lower(std::string_view text);
std::string trim_unicode(std::string_view text);

// What a scan needs of a volume row.
struct VolumeScanTarget {
  std::int64_t id = 0;
  std::string uuid;
  std::string root_path;
  std::string signature;
  std::int64_t device_total_space = 0;
  bool index_store_size = true;
  bool index_store_modified = true;
  bool index_store_created = true;
};

VolumeScanTarget get_volume_scan_target(const db::Catalog& catalog, const std::string& uuid);

}  // namespace velmor::scanner::interim
