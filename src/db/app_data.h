// Where the catalog lives: $XDG_DATA_HOME/com.velmor (by default
// ~/.local/share/com.velmor) and the catalog file velmor.sqlite3 inside it.
// Pure path computation from the environment; any thread.
#pragma once

#include <filesystem>

namespace velmor::db {

inline constexpr const char* kCatalogFileName = "velmor.sqlite3";

// The application-data folder; throws Error when neither XDG_DATA_HOME nor
// HOME gives an absolute path.
std::filesystem::path app_data_dir();

inline std::filesystem::path catalog_file_path(const std::filesystem::path& app_dir) {
  return app_dir / kCatalogFileName;
}

}  // namespace velmor::db
