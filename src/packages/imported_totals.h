// The totals an import cannot take from a package: each imported volume's
// recursive folder sizes and file counts, its per-extension statistics and its
// file, folder and size totals and its day summary, from the present rows the way the
// end of a scan does when it marks nothing missing. Runs inside the import's
// transaction, on its connection and thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "db/volume_summaries.h"
#include "util/sqlite.h"

namespace velmor::packages {

// Recomputes them from the volume's rows in the catalog. `now` stamps the new
// extension statistics. A folder with no present file below it gets total 0
// and count 0.
void recompute_imported_volume_totals(sqlite::Connection& conn, std::int64_t volume_id,
                                      const std::string& now);

// The same totals added up while the import inserts the file rows, so that
// they need not be read back: add every file row of the volume as it is
// stored, then write.
class ImportedTotals {
 public:
  void add_file(const std::string& relative_path, const std::string& extension,
                std::int64_t size_bytes, std::optional<std::int64_t> modified_at,
                std::optional<std::int64_t> created_at_fs, bool present);
  // What recompute_imported_volume_totals writes when the volume's file rows
  // are exactly the ones added.
  void write(sqlite::Connection& conn, std::int64_t volume_id, const std::string& now) const;

  using SizeAndCount = std::pair<std::int64_t, std::int64_t>;

 private:
  std::unordered_map<std::string, SizeAndCount> folders_;
  std::unordered_map<std::string, SizeAndCount> extensions_;
  db::DaySummary days_;
};

}  // namespace velmor::packages
