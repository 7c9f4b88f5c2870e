// The totals an import cannot take from a package: each imported volume's
// recursive folder sizes and file counts, its per-extension statistics and its
// file, folder and size totals and its day summary, recomputed from the present rows the way the
// end of a scan does when it marks nothing missing. Runs inside the import's
// transaction, on its connection and thread.
#pragma once

#include <cstdint>
#include <string>

#include "util/sqlite.h"

namespace velmor::packages {

// `now` stamps the new extension statistics. A folder with no present file
// below it gets total 0 and count 0.
void recompute_imported_volume_totals(sqlite::Connection& conn, std::int64_t volume_id,
                                      const std::string& now);

}  // namespace velmor::packages
