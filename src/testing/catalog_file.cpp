/*
 * Opens a catalog in a temporary directory and writes volume and folder rows to it as plain SQL
 * over one connection. A volume goes in before its folders, since a folder row carries the
 * volume's id. The path helpers supply a folder's parent and name, so callers pass only its
 * relative path.
 */
#include "testing/catalog_file.h"

#include <algorithm>

namespace velmor::testing {

std::string parent_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Members are built in declaration order: directory, catalog, connection. Each needs the one
// before it, and destruction runs in reverse, so the connection goes before the directory.
CatalogFile::CatalogFile()
    : catalog_(db::open_catalog(dir_ / "velmor.sqlite3")),
      conn_(db::open_catalog_connection(catalog_)) {}

std::int64_t CatalogFile::count(const std::string& sql) const {
  return conn_.query_one<std::int64_t>(sql);
}

std::int64_t CatalogFile::insert_volume(const std::string& uuid, const std::string& name,
                                        const std::optional<std::string>& label,
                                        const std::string& root_created_at,
                                        const std::string& root_updated_at) {
  conn_.execute(
      "INSERT INTO volumes (uuid, signature, name, label, filesystem, mount_point, root_path, "
      "created_at, updated_at) VALUES (?1, 'sig-' || ?1, ?2, ?3, 'ext4', '/mnt/' || ?1, "
      "'/mnt/' || ?1, '2024-01-01T00:00:00+00:00', '2024-01-01T00:00:00+00:00')",
      uuid, name, label);
  // Read the id now: the folder insert below replaces the connection's last rowid with its own.
  const auto id = conn_.last_insert_rowid();
  conn_.execute(
      "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, "
      "created_at, updated_at) VALUES (?1, '.', NULL, ?2, 0, ?3, ?4)",
      id, name, root_created_at, root_updated_at);
  return id;
}

std::int64_t CatalogFile::insert_folder(std::int64_t volume_id, const std::string& relative_path,
                                        bool present, const std::string& created_at,
                                        const std::string& updated_at) {
  // "Photos/2024" has one slash and so depth 2; depth 0 belongs to the root that insert_volume
  // writes.
  const auto depth = std::count(relative_path.begin(), relative_path.end(), '/') + 1;
  conn_.execute(
      "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, "
      "created_at, updated_at, is_present) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
      volume_id, relative_path, parent_of(relative_path), name_of(relative_path),
      static_cast<std::int64_t>(depth), created_at, updated_at, present);
  return conn_.last_insert_rowid();
}

}  // namespace velmor::testing
