#include "testing/catalog_fixture.h"

#include <algorithm>

namespace velmor::testing {

namespace {

std::string parent_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string lower_ascii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return s;
}

}  // namespace

CatalogFixture::CatalogFixture()
    : catalog_(db::open_catalog(dir_ / "velmor.sqlite3")), conn_(connect()) {}

std::int64_t CatalogFixture::add_volume(const std::string& uuid, const std::string& name) {
  conn_.execute(
      "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, created_at, "
      "updated_at) VALUES (?1, 'sig-' || ?1, ?2, 'ext4', '/mnt/' || ?1, '/mnt/' || ?1, "
      "'2024-01-01T00:00:00+00:00', '2024-01-01T00:00:00+00:00')",
      uuid, name);
  const auto id = conn_.last_insert_rowid();
  conn_.execute(
      "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, "
      "created_at, updated_at) VALUES (?1, '.', NULL, ?2, 0, 't', 't')",
      id, name);
  return id;
}

std::int64_t CatalogFixture::add_folder(std::int64_t volume_id, const std::string& relative_path,
                                        bool present) {
  const auto depth = std::count(relative_path.begin(), relative_path.end(), '/') + 1;
  conn_.execute(
      "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, "
      "created_at, updated_at, is_present) VALUES (?1, ?2, ?3, ?4, ?5, 't', 't', ?6)",
      volume_id, relative_path, parent_of(relative_path), name_of(relative_path),
      static_cast<std::int64_t>(depth), present);
  return conn_.last_insert_rowid();
}

std::int64_t CatalogFixture::add_file(std::int64_t volume_id, const std::string& relative_path,
                                      std::int64_t size, std::int64_t modified_at, bool present) {
  const std::string name = name_of(relative_path);
  const auto dot = name.rfind('.');
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
  conn_.execute(
      "INSERT INTO files (volume_id, relative_path, folder_id, name, extension, normalized_name, "
      "size_bytes, modified_at, created_at, updated_at, is_present) VALUES (?1, ?2, (SELECT id "
      "FROM folders WHERE volume_id = ?1 AND relative_path = ?3), ?4, ?5, ?6, ?7, ?8, 't', 't', "
      "?9)",
      volume_id, relative_path, parent_of(relative_path), name, ext, lower_ascii(name), size,
      modified_at, present);
  return conn_.last_insert_rowid();
}

std::int64_t CatalogFixture::count(const std::string& sql) const {
  return conn_.query_one<std::int64_t>(sql);
}

}  // namespace velmor::testing
