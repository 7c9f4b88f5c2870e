// The setup step: runs once on the main thread after the main window exists
// and before any command is delivered. In order: app-data folder, catalog
// open, search-index check thread, application state, menu bar, tray item,
// connected-volume watcher thread, window icon and close handling. Throws
// velmor::Error with the failing step's message; the caller ends the process.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "db/catalog.h"
#include "shell/app.h"
#include "shell/tray_indicator.h"
#include "shell/watcher.h"
#include "state/app_state.h"
#include "util/clock.h"
#include "volumes/connected_volumes.h"

namespace velmor::shell {

// Creates the app-data folder (0700) that holds `catalog_file` and opens,
// creates or migrates the catalog in it (velmor::db::open_catalog).
db::Catalog open_catalog_for_setup(const std::filesystem::path& catalog_file);

// The connected volumes by identity, with their display names. `fresh` reads
// the disks now and puts the answer into `cache`, so the commands that share
// the cache see the change too; otherwise a listing younger than the cache's
// age may answer.
ConnectedVolumeNames connected_volume_names(
    const volumes::VolumeServices& services, bool fresh,
    volumes::ConnectedVolumeCache& cache = volumes::ConnectedVolumeCache::process_wide(),
    const MonotonicClock& clock = SteadyClock::instance());
// The same from the real mount list.
ConnectedVolumeNames list_connected_volume_names(bool fresh);

// Where setup reaches the catalog and the disks; tests replace them.
struct SetupHooks {
  std::function<db::Catalog(const std::filesystem::path& catalog_file)> open_catalog =
      open_catalog_for_setup;
  // Body of the search-index check thread; not started when empty.
  std::function<void(const db::Catalog& catalog)> check_search_index;
  std::function<ConnectedVolumeNames(bool fresh)> list_connected_volumes =
      list_connected_volume_names;
};

// The built-in hooks, with the catalog's own start-up index check.
SetupHooks default_setup_hooks();

// What setup builds and the process keeps until it ends.
struct SetupParts {
  std::shared_ptr<state::AppState> state;
  std::unique_ptr<TrayIndicator> tray;
};

void setup_app(App& app, const SetupHooks& hooks, SetupParts& parts);

}  // namespace velmor::shell
