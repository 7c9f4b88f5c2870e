// Turns the tag names of an index package into tag ids of this catalog: names
// are matched with ASCII letter case ignored, missing tags are created, a found
// tag without a colour takes the package's. Runs on the import's connection and
// thread, inside its transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "organize/import_indexes_result.h"
#include "util/clock.h"
#include "util/sqlite.h"

namespace velmor::organize {

// Trimmed, ASCII-lower-cased tag name -> tag id, for one import run.
using ImportTagCache = std::unordered_map<std::string, std::int64_t>;

// The id of the tag named `name`; adds 1 to result.imported_tags when it
// inserts one. Fails with "Tag name cannot be empty" for a blank name.
std::int64_t db_resolve_import_tag(sqlite::Connection& conn, ImportTagCache& cache,
                                   const std::string& name, const std::optional<std::string>& color,
                                   ImportIndexesResult& result,
                                   const WallClock& clock = SystemClock::instance());

}  // namespace velmor::organize
