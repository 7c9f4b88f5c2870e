// Test helper: a fresh catalog in a temporary folder with one open connection
// and plain-SQL inserts of volumes, folders and files. For tests only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "db/catalog.h"
#include "testing/message_of.h"
#include "testing/temp_dir.h"
#include "util/sqlite.h"

namespace velmor::organize::testing {

// An old stamp, so that a write's new time is plainly later.
inline constexpr const char* kOldTime = "2000-01-01T00:00:00+00:00";

// Input for one files row. The defaults describe a present, empty file without a folder link or
// times. The extension is stored exactly as given here, not derived from relative_path, so a test
// that needs one must set it.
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

// The members are built in declaration order: the folder must exist before the catalog is opened
// in it, and the catalog before conn_ connects to it. Destruction runs the other way, so the
// connection closes before the folder object goes.
class TestCatalog {
 public:
  TestCatalog()
      : catalog_(db::open_catalog(dir_ / "velmor.sqlite3")),
        conn_(db::open_catalog_connection(catalog_)) {}

  const db::Catalog& catalog() const { return catalog_; }
  sqlite::Connection& conn() { return conn_; }

  std::int64_t add_volume(const std::string& name, const std::string& status = "mounted",
                          const std::optional<std::string>& label = std::nullopt) {
    // The counter keeps uuid and signature distinct even for volumes of the same name: the first
    // gets uuid-1 and sig-1, the second uuid-2 and sig-2. The mount point comes from the name
    // alone, so equal names share it.
    ++volumes_;
    conn_.execute(
        "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, status, "
        "label, "
        "created_at, updated_at) VALUES (?1, ?2, ?3, 'ext4', ?4, ?4, ?5, ?6, ?7, ?7)",
        fmt::format("uuid-{}", volumes_), fmt::format("sig-{}", volumes_), name,
        fmt::format("/media/{}", name), status, label, kOldTime);
    return conn_.last_insert_rowid();
  }

  // Root folder when relative_path is ".".
  std::int64_t add_folder(std::int64_t volume_id, const std::string& relative_path,
                          bool present = true, const std::string& created_at = kOldTime,
                          const std::string& updated_at = kOldTime) {
    // Stays null for the root, which also keeps "." as its name and depth 0.
    std::optional<std::string> parent;
    std::string name = relative_path;
    int depth = 0;
    if (relative_path != ".") {
      auto slash = relative_path.rfind('/');
      // A path without a slash sits directly under the root. "Photos/2024" gives parent "Photos",
      // name "2024" and depth 2; "Photos" gives ".", "Photos" and 1. Parent rows are not created
      // here.
      parent = slash == std::string::npos ? "." : relative_path.substr(0, slash);
      name = slash == std::string::npos ? relative_path : relative_path.substr(slash + 1);
      depth = 1 + static_cast<int>(std::count(relative_path.begin(), relative_path.end(), '/'));
    }
    conn_.execute(
        "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, "
        "created_at, "
        "updated_at, is_present) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        volume_id, relative_path, parent, name, depth, created_at, updated_at, present);
    return conn_.last_insert_rowid();
  }

  std::int64_t add_file(const FileRow& row) {
    auto slash = row.relative_path.rfind('/');
    std::string name =
        slash == std::string::npos ? row.relative_path : row.relative_path.substr(slash + 1);
    // SQLite's built-in lower folds ASCII letters only, so a.JPG is normalized to a.jpg while name
    // keeps its case.
    conn_.execute(
        "INSERT INTO files (volume_id, relative_path, folder_id, name, extension, normalized_name, "
        "size_bytes, modified_at, created_at_fs, created_at, updated_at, is_present) "
        "VALUES (?1, ?2, ?3, ?4, ?5, lower(?4), ?6, ?7, ?8, ?9, ?9, ?10)",
        row.volume_id, row.relative_path, row.folder_id, name, row.extension, row.size_bytes,
        row.modified_at, row.created_at_fs, kOldTime, row.present);
    return conn_.last_insert_rowid();
  }

  std::int64_t count(const std::string& sql) { return conn_.query_one<std::int64_t>(sql); }

 private:
  velmor::testing::TempDir dir_;
  db::Catalog catalog_;
  sqlite::Connection conn_;
  int volumes_ = 0;
};

using velmor::testing::message_of;

}  // namespace velmor::organize::testing
