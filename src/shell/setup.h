// The setup step: runs once on the main thread after the main window exists
// and before any command is delivered. In order: app-data folder, catalog
// open, search-index check thread, application state, menu bar, tray item,
// connected-volume watcher thread, window icon and close handling. Throws
// velmor::Error with the failing step's message; the caller ends the process.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "shell/app.h"
#include "shell/tray.h"
#include "shell/watcher.h"

namespace velmor::shell {

inline constexpr const char* kCatalogFileName = "velmor.sqlite3";

// Creates the app-data folder (mode 0700) that holds `catalog_file` and
// returns the file's path. Stands where the catalog's own open goes:
// velmor::db::open_catalog creates, opens and migrates the catalog itself.
std::filesystem::path open_catalog_for_setup(const std::filesystem::path& catalog_file);

struct SetupHooks {
  // Opens, creates or migrates the catalog; returns the catalog's path.
  std::function<std::filesystem::path(const std::filesystem::path& catalog_file)> open_catalog = open_catalog_for_setup;
  // Body of the search-index check thread; not started when empty.
  std::function<void(const std::filesystem::path& catalog)> check_search_index;
  // Builds and registers the application state.
  std::function<void(const std::filesystem::path& catalog, const std::filesystem::path& app_data_dir)> register_state;
  // The connected volumes for the watcher; lists none when empty.
  std::function<ConnectedVolumeNames()> list_connected_volumes;
};

// What setup builds and the process keeps until it ends.
struct SetupParts {
  std::filesystem::path app_data_dir;
  std::filesystem::path catalog;
  std::unique_ptr<Tray> tray;
};

void setup_app(App& app, const SetupHooks& hooks, SetupParts& parts);

}  // namespace velmor::shell
