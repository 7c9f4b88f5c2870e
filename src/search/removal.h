// Where a catalogued file lies on disk, and the removal of catalog rows of one
// file or one folder subtree with their notes and tag links. Called by the
// delete commands after the disk step; each call has its own connection, and
// each removal is one transaction.
#pragma once

#include <cstdint>
#include <string>

#include "db/catalog.h"

namespace velmor::search {

struct FileLocation {
  std::string relative_path;
  std::int64_t volume_id = 0;
};

struct VolumeLocation {
  std::string uuid;
  std::string root_path;
};

// Both fail with "Query returned no rows" when the id has no row.
FileLocation db_get_file_location(const db::Catalog& catalog, std::int64_t file_id);
VolumeLocation db_get_volume_location(const db::Catalog& catalog, std::int64_t volume_id);

// True when a files row was deleted.
bool db_delete_file_entries(const db::Catalog& catalog, std::int64_t file_id);

// Removes the folder and everything below it (exact, byte-wise path prefix).
// False, with nothing deleted, when no folder row matches. Fails with "Cannot
// delete root folder" for the root and "Query returned no rows" for an
// unknown volume.
bool db_delete_folder_entries(const db::Catalog& catalog, const std::string& volume_uuid,
                              const std::string& folder_path);

}  // namespace velmor::search
