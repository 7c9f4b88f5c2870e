// Test helper: a fresh catalog in a temporary folder, plus terse inserts of
// volumes, folders and files with plain SQL. For tests only.
#pragma once

#include <cstdint>
#include <string>

#include "db/catalog.h"
#include "testing/temp_dir.h"

namespace velmor::testing {

class CatalogFixture {
 public:
  CatalogFixture();

  const db::Catalog& catalog() const { return catalog_; }
  sqlite::Connection connect() const { return db::open_catalog_connection(catalog_); }
  const TempDir& dir() const { return dir_; }

  // Inserts a mounted volume and its root folder "."; returns the volume id.
  std::int64_t add_volume(const std::string& uuid, const std::string& name = "Disk");
  // Inserts a folder (parent path derived from the path); returns its id.
  std::int64_t add_folder(std::int64_t volume_id, const std::string& relative_path,
                          bool present = true);
  // Inserts a file below the folder that its path names; returns its id.
  std::int64_t add_file(std::int64_t volume_id, const std::string& relative_path,
                        std::int64_t size = 0, std::int64_t modified_at = 0, bool present = true);
  std::int64_t count(const std::string& sql) const;

 private:
  TempDir dir_;
  db::Catalog catalog_;
  mutable sqlite::Connection conn_;
};

}  // namespace velmor::testing
