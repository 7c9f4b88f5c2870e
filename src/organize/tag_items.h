// The files and folders that carry one tag, across all volumes, newest first,
// one page at a time. Read-only; opens and closes its own connection, so it
// may run on any thread (the command layer uses a blocking worker).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "db/catalog.h"
#include "search/search_item.h"

namespace velmor::organize {

struct TagItemsRequest {
  std::int64_t tag_id = 0;
  std::optional<std::uint32_t> limit;
  std::optional<std::uint32_t> offset;
  std::optional<bool> include_missing;
};

inline constexpr std::uint32_t kTagItemsDefaultLimit = 100;
inline constexpr std::uint32_t kTagItemsMaxLimit = 1000;

// Limit 100 when absent, at least 1, at most 1000; offset 0 when absent.
// Ordered by modification time, newest first, then by item type and id.
std::vector<search::SearchItem> db_list_tag_items(const db::Catalog& catalog,
                                                  const TagItemsRequest& request);

}  // namespace velmor::organize
