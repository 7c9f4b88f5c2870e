// The bodies of the commands, grouped by area; each group adds its commands
// to the dispatcher's table. Called once by the Dispatcher's constructor.
#pragma once

#include "commands/dispatcher.h"

namespace velmor::commands {

void register_catalog_commands(CommandRegistrar& r);
void register_volume_commands(CommandRegistrar& r);
void register_task_commands(CommandRegistrar& r);
void register_file_commands(CommandRegistrar& r);
void register_window_commands(CommandRegistrar& r);
void register_search_commands(CommandRegistrar& r);
void register_delete_commands(CommandRegistrar& r);
void register_organize_commands(CommandRegistrar& r);
void register_package_commands(CommandRegistrar& r);
void register_scan_commands(CommandRegistrar& r);

inline void register_all_commands(CommandRegistrar& r) {
  register_catalog_commands(r);
  register_volume_commands(r);
  register_task_commands(r);
  register_file_commands(r);
  register_window_commands(r);
  register_search_commands(r);
  register_delete_commands(r);
  register_organize_commands(r);
  register_package_commands(r);
  register_scan_commands(r);
}

}  // namespace velmor::commands
