// AppState: the one long-lived object shared by command handlers, background
// jobs and the shell: the catalog handle, the app-data folder, the scan-cancel
// epoch, the task registry and two flags. Built once by setup; its fields are
// immutable or atomic/locked, so it may be read from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "db/catalog.h"
#include "tasks/task_registry.h"

namespace velmor::state {

struct AppState {
  AppState(db::Catalog catalog_in, std::filesystem::path app_data_dir_in)
      : catalog(std::move(catalog_in)), app_data_dir(std::move(app_data_dir_in)) {}

  const db::Catalog catalog;
  const std::filesystem::path app_data_dir;
  // cancel_scan increments it; a scan stops when it differs from the value it
  // started with, so a cancel never leaks into a later scan.
  const std::shared_ptr<std::atomic<std::uint64_t>> scan_epoch =
      std::make_shared<std::atomic<std::uint64_t>>(0);
  const std::shared_ptr<tasks::AsyncTaskRegistry> tasks =
      std::make_shared<tasks::AsyncTaskRegistry>();
  const std::shared_ptr<std::atomic<bool>> dock_icon_visible =
      std::make_shared<std::atomic<bool>>(true);
  const std::shared_ptr<std::atomic<bool>> notification_shown =
      std::make_shared<std::atomic<bool>>(false);
};

}  // namespace velmor::state
