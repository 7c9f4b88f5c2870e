// Whole-volume and whole-catalog maintenance: deleting a volume with all that
// belongs to it, resetting the catalog, VACUUM, and the folder-id lookup.
// Each call opens its own connection. A deletion or a reset first stops the
// scans it covers and waits for them and for the imports (db/volume_work.h);
// a volume's summaries, scans and row go in one transaction, a reset is one
// transaction. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/catalog.h"

namespace velmor::db {

struct ResetCatalogResult {
  std::int64_t deleted_volumes = 0;
  std::int64_t deleted_files = 0;
  std::int64_t deleted_folders = 0;
  std::int64_t deleted_tags = 0;
  std::int64_t deleted_smart_folders = 0;
};

inline constexpr std::int64_t kDeleteChunkRows = 5000;

// True when the volume row was deleted; false (and nothing changed) when no
// volume has the uuid.
bool delete_volume_data(const Catalog& catalog, const std::string& volume_uuid);

ResetCatalogResult clear_catalog(const Catalog& catalog);

void vacuum_database(const Catalog& catalog);

// The folder's id, or absent for the root folder and for a path no folder
// has; throws "Query returned no rows" for an unknown volume.
std::optional<std::int64_t> find_folder_id(const Catalog& catalog, const std::string& volume_uuid,
                                           const std::string& relative_path);

}  // namespace velmor::db
