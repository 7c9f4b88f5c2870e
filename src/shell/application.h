// The process entry's body: builds the desktop application (services in their
// order, the menu handler, setup and the command handler), creates the
// built-in context on a start-up thread with an 8 MiB stack, runs the GTK main
// loop and returns the process's exit status. Main thread, once.
#pragma once

#include <functional>
#include <memory>

#include "ports/app_handle.h"
#include "shell/command_handler.h"
#include "shell/setup.h"
#include "state/app_state.h"

namespace velmor::shell {

// Builds the program's command handler once setup has registered the state;
// the handle reaches the window, tray, notifications, opener and events.
using CommandFactory = std::function<std::unique_ptr<CommandHandler>(
    ports::AppHandle& app, std::shared_ptr<state::AppState> state)>;

// Without a factory every program command is answered "Command {} not found".
// `hooks` connect setup to the catalog and the volume list.
int run_application(const CommandFactory& make_commands, const SetupHooks& hooks);

}  // namespace velmor::shell
