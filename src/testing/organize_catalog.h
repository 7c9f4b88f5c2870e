// Test helper for the organize tests: the shared test catalog with its own
// plain-SQL inserts of volumes (no root folder), folders and files. For tests only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "db/catalog.h"
#include "testing/catalog_file.h"
#include "testing/message_of.h"
#include "util/sqlite.h"

namespace velmor::organize::testing {

// An old stamp, so that a write's new time is plainly later.
inline constexpr const char* kOldTime = "2000-01-01T00:00:00+00:00";

// The values of one files row for add_file. The caller sets folder_id and extension, as neither is
// worked out from relative_path, and an unset optional is stored as NULL.
struct FileRow {
  std::int64_t volume_id = 0;
  std::string relative_path{};
  std::optional<std::int64_t> folder_id{};
  std::string extension{};
  std::int64_t size_bytes = 0;
  std::optional<std::int64_t> modified_at{};
  std::optional<std::int64_t> created_at_fs{};
  bool present = true;
};

// Volumes here have no root folder unless a test adds one.
class TestCatalog : public velmor::testing::CatalogFile {
 public:
  std::int64_t add_volume(const std::string& name, const std::string& status = "mounted",
                          const std::optional<std::string>& label = std::nullopt) {
    // Counting up first gives uuid-1, uuid-2 and so on, so two volumes may share a name and still
    // differ in uuid and signature. Their mount points would then be equal, as those come from the
    // name.
    ++volumes_;
    // ?4 fills both mount_point and root_path, and ?7 fills both timestamps.
    conn().execute(
        "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, status, "
        "label, "
        "created_at, updated_at) VALUES (?1, ?2, ?3, 'ext4', ?4, ?4, ?5, ?6, ?7, ?7)",
        fmt::format("uuid-{}", volumes_), fmt::format("sig-{}", volumes_), name,
        fmt::format("/media/{}", name), status, label, kOldTime);
    return conn().last_insert_rowid();
  }

  // Root folder when relative_path is ".".
  std::int64_t add_folder(std::int64_t volume_id, const std::string& relative_path,
                          bool present = true, const std::string& created_at = kOldTime,
                          const std::string& updated_at = kOldTime) {
    // The root keeps these starting values: a NULL parent, "." as its name and depth 0. The root
    // that insert_volume writes is named after its volume instead.
    std::optional<std::string> parent;
    std::string name = relative_path;
    int depth = 0;
    if (relative_path != ".") {
      parent = velmor::testing::parent_of(relative_path);
      name = velmor::testing::name_of(relative_path);
      // "a/b/c" has two slashes, hence depth 3, with parent "a/b" and name "c".
      depth = 1 + static_cast<int>(std::count(relative_path.begin(), relative_path.end(), '/'));
    }
    conn().execute(
        "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, "
        "created_at, "
        "updated_at, is_present) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        volume_id, relative_path, parent, name, depth, created_at, updated_at, present);
    return conn().last_insert_rowid();
  }

  std::int64_t add_file(const FileRow& row) {
    const std::string name = velmor::testing::name_of(row.relative_path);
    // SQLite's built-in lower folds ASCII letters only. created_at and updated_at take kOldTime,
    // while created_at_fs comes from the row and may be NULL.
    conn().execute(
        "INSERT INTO files (volume_id, relative_path, folder_id, name, extension, normalized_name, "
        "size_bytes, modified_at, created_at_fs, created_at, updated_at, is_present) "
        "VALUES (?1, ?2, ?3, ?4, ?5, lower(?4), ?6, ?7, ?8, ?9, ?9, ?10)",
        row.volume_id, row.relative_path, row.folder_id, name, row.extension, row.size_bytes,
        row.modified_at, row.created_at_fs, kOldTime, row.present);
    return conn().last_insert_rowid();
  }

 private:
  // Volumes added through this object. It is never lowered, so deleting a volume does not free its
  // uuid for the next one.
  int volumes_ = 0;
};

using velmor::testing::message_of;

}  // namespace velmor::organize::testing
