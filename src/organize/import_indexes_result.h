// The counters of one index import, filled while the import runs and returned
// when it completes. A plain value owned by the import's thread.
#pragma once

#include <cstdint>

namespace velmor::organize {

struct ImportIndexesResult {
  std::int64_t files_processed = 0;
  std::int64_t imported_volumes = 0;
  std::int64_t updated_volumes = 0;
  std::int64_t imported_files = 0;
  std::int64_t imported_folders = 0;
  std::int64_t imported_tags = 0;
  std::int64_t imported_smart_folders = 0;
};

}  // namespace velmor::organize
