// Test helper: a fresh catalog in a temporary folder with one open connection,
// and the plain-SQL volume and folder inserts the catalog fixtures build on.
// For tests only; one thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/catalog.h"
#include "testing/temp_dir.h"
#include "util/sqlite.h"

namespace velmor::testing {

// "a/b/c" -> "a/b"; a top-level path's parent is ".".
std::string parent_of(const std::string& path);
// "a/b/c" -> "c".
std::string name_of(const std::string& path);

class CatalogFile {
 public:
  CatalogFile();

  const db::Catalog& catalog() const { return catalog_; }
  sqlite::Connection& conn() { return conn_; }
  const TempDir& dir() const { return dir_; }
  std::int64_t count(const std::string& sql) const;

 protected:
  // A mounted ext4 volume at /mnt/<uuid> with its root folder "."; returns the volume id.
  std::int64_t insert_volume(const std::string& uuid, const std::string& name,
                             const std::optional<std::string>& label,
                             const std::string& root_created_at,
                             const std::string& root_updated_at);
  // A folder below the folder its path names; returns its id.
  std::int64_t insert_folder(std::int64_t volume_id, const std::string& relative_path, bool present,
                             const std::string& created_at, const std::string& updated_at);

 private:
  TempDir dir_;
  db::Catalog catalog_;
  mutable sqlite::Connection conn_;
};

}  // namespace velmor::testing
