/*
 * Builds what the process keeps for its whole run and hangs it on the App. setup_app opens the
 * catalog, gives a copy to a detached check thread and moves the original into the application
 * state; menu bar, tray item, volume watcher and window handlers follow. The watcher copies a flag
 * out of the state, so the state has to exist before it starts. The watcher's closures also hold a
 * raw App pointer, so the App must stay alive while that detached thread runs.
 */
#include "shell/setup.h"

#include <cstdio>
#include <iostream>
#include <thread>

#include "db/app_data.h"
#include "db/search_index.h"
#include "ports/event_sink.h"
#include "shell/main_thread.h"
#include "shell/menu_bar.h"
#include "shell/mount_changes.h"
#include "shell/notifier.h"
#include "shell/shell_window.h"
#include "shell/window_control.h"
#include "util/error.h"
#include "volumes/connected_volumes.h"
#include "volumes/linux_volume_services.h"

namespace velmor::shell {

db::Catalog open_catalog_for_setup(const std::filesystem::path& catalog_file) {
  return db::open_catalog(catalog_file);
}

ConnectedVolumeNames connected_volume_names(const volumes::VolumeServices& services, bool fresh,
                                            volumes::ConnectedVolumeCache& cache,
                                            const MonotonicClock& clock) {
  volumes::ConnectedVolumeMap map;
  if (fresh) {
    // An empty cache has nothing to answer with, so the disks are read; if that throws, the shared
    // cache keeps its old listing.
    volumes::ConnectedVolumeCache bypass;
    map = volumes::enumerate_connected_volumes(services, bypass, clock);
    cache.store(clock.now(), map);
  } else {
    map = volumes::enumerate_connected_volumes(services, cache, clock);
  }
  ConnectedVolumeNames names;
  for (const auto& [id, volume] : map) names[id] = volume.name;
  return names;
}

ConnectedVolumeNames list_connected_volume_names(bool fresh) {
  // Built on the first call; C++ makes that initialization thread-safe, so the watcher thread may
  // be the first caller.
  static const volumes::LinuxVolumeServices services;
  return connected_volume_names(services, fresh);
}

SetupHooks default_setup_hooks() {
  SetupHooks hooks;
  hooks.check_search_index = [](const db::Catalog& catalog) {
    db::check_search_index(catalog, std::cerr);
  };
  return hooks;
}

namespace {

template <typename Fn>
void start_thread(Fn fn) {
  // Covers only a thread that cannot start; an exception that leaves fn on the new thread ends the
  // process through std::terminate.
  try {
    std::thread(std::move(fn)).detach();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Cannot create thread: %s\n", e.what());
    std::_Exit(1);
  }
}

// Runs the catalog's start-up index check alongside everything that follows.
void start_search_index_check(const SetupHooks& hooks, const db::Catalog& catalog) {
  if (!hooks.check_search_index) return;
  // The thread keeps its own copies, because setup_app moves the original catalog away while the
  // check may still be running.
  start_thread([check = hooks.check_search_index, catalog] {
    try {
      check(catalog);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Search index rebuild failed: %s\n", e.what());
    }
  });
}

// The application state; the shell's flags are its flags from now on.
void create_app_state(App& app, db::Catalog catalog, const std::filesystem::path& app_data,
                      SetupParts& parts) {
  parts.state = std::make_shared<state::AppState>(std::move(catalog), app_data);
  app.flags.notification_shown = parts.state->notification_shown;
  app.flags.dock_icon_visible = parts.state->dock_icon_visible;
}

void install_menu_bar(App& app) {
  MenuBar menu = build_menu_bar(app);
  // The window takes its own reference to the accelerator group, so the one from build_menu_bar
  // can be released below.
  if (app.window) app.window->set_menu_bar(menu.bar, menu.accel);
  g_object_unref(menu.accel);
}

void create_tray_item(App& app, SetupParts& parts) {
  parts.tray = std::make_unique<TrayIndicator>(app);
  app.tray = parts.tray.get();
}

void start_volume_watcher(App& app, const SetupHooks& hooks) {
  App* a = &app;
  WatcherPorts ports;
  ports.list = hooks.list_connected_volumes ? hooks.list_connected_volumes
                                            : [](bool) { return ConnectedVolumeNames{}; };
  // std::function needs a copyable callable; through the shared_ptr, copies of it wait on the same
  // mount watch.
  auto mounts = std::make_shared<MountTableWatch>();
  ports.wait_for_change = [mounts](std::chrono::milliseconds limit) { return mounts->wait(limit); };
  ports.user_is_looking = [a] {
    // Window state is read on the main thread, where GTK must be used; the watcher thread waits
    // for the answer.
    return run_on_main_sync(
        [a] { return a->window && a->window->is_visible() && a->window->is_focused(); });
  };
  ports.notify = [a](const std::string& title, const std::string& body) {
    if (!a->notifier) throw Error("Notifications are not available");
    a->notifier->show(title, body);
  };
  ports.emit_changed = [a] {
    if (a->events) a->events->emit(kConnectedVolumesChangedEvent, nullptr);
  };
  ports.notification_shown = [flag = app.flags.notification_shown] { *flag = true; };
  ports.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  start_thread([ports = std::move(ports)]() mutable { VolumeWatcher(std::move(ports)).run(); });
}

// The window icon, and a close request that hides instead of closing.
void prepare_window(App& app) {
  if (!app.window) return;
  apply_window_icon(app);
  App* a = &app;
  app.window->set_close_handler([a] { handle_close_request(*a); });
}

}  // namespace

void setup_app(App& app, const SetupHooks& hooks, SetupParts& parts) {
  const std::filesystem::path app_data = db::app_data_dir();
  db::Catalog catalog = hooks.open_catalog(db::catalog_file_path(app_data));
  // Takes its copy before the next step moves the catalog out; swapped, it would copy a moved-from
  // one.
  start_search_index_check(hooks, catalog);
  create_app_state(app, std::move(catalog), app_data, parts);
  install_menu_bar(app);
  create_tray_item(app, parts);
  start_volume_watcher(app, hooks);
  prepare_window(app);
}

}  // namespace velmor::shell
