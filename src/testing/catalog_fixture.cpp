/*
 * Adds catalog rows from few arguments. Volumes and folders pass straight to the CatalogFile
 * inserts, while a file's name, extension, normalized name and folder are worked out from its
 * path. The parent folder has to be added before the file, because the file insert looks it up.
 */
#include "testing/catalog_fixture.h"

#include <algorithm>

namespace velmor::testing {

namespace {

// Bytes outside A-Z, those of UTF-8 sequences included, pass unchanged.
std::string lower_ascii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return s;
}

}  // namespace

std::int64_t CatalogFixture::add_volume(const std::string& uuid, const std::string& name) {
  return insert_volume(uuid, name, std::nullopt, "t", "t");
}

std::int64_t CatalogFixture::add_folder(std::int64_t volume_id, const std::string& relative_path,
                                        bool present) {
  return insert_folder(volume_id, relative_path, present, "t", "t");
}

std::int64_t CatalogFixture::add_file(std::int64_t volume_id, const std::string& relative_path,
                                      std::int64_t size, std::int64_t modified_at, bool present) {
  const std::string name = name_of(relative_path);
  const auto dot = name.rfind('.');
  // "a.tar.gz" gives "gz", while ".profile" and "README" give an empty extension. Case is kept, so
  // "a.JPG" gives "JPG".
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
  // The subquery yields NULL when the parent folder has no row in this volume.
  conn().execute(
      "INSERT INTO files (volume_id, relative_path, folder_id, name, extension, normalized_name, "
      "size_bytes, modified_at, created_at, updated_at, is_present) VALUES (?1, ?2, (SELECT id "
      "FROM folders WHERE volume_id = ?1 AND relative_path = ?3), ?4, ?5, ?6, ?7, ?8, 't', 't', "
      "?9)",
      volume_id, relative_path, parent_of(relative_path), name, ext, lower_ascii(name), size,
      modified_at, present);
  return conn().last_insert_rowid();
}

}  // namespace velmor::testing
