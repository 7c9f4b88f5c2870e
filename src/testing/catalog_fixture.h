// Test helper: the shared test catalog plus terse inserts of volumes, folders
// and files whose stored times are the placeholder 't'. For tests only.
#pragma once

#include <cstdint>
#include <string>

#include "db/catalog.h"
#include "testing/catalog_file.h"

namespace velmor::testing {

class CatalogFixture : public CatalogFile {
 public:
  // A second connection of its own to the same catalog.
  sqlite::Connection connect() const { return db::open_catalog_connection(catalog()); }

  // Inserts a mounted volume and its root folder "."; returns the volume id.
  std::int64_t add_volume(const std::string& uuid, const std::string& name = "Disk");
  // Inserts a folder (parent path derived from the path); returns its id.
  std::int64_t add_folder(std::int64_t volume_id, const std::string& relative_path,
                          bool present = true);
  // Inserts a file below the folder that its path names; returns its id.
  std::int64_t add_file(std::int64_t volume_id, const std::string& relative_path,
                        std::int64_t size = 0, std::int64_t modified_at = 0, bool present = true);
};

}  // namespace velmor::testing
