// The process entry's body: builds the desktop application (services in their
// order, the menu handler, setup and the command handler), creates the
// built-in context on a start-up thread with an 8 MiB stack, runs the GTK main
// loop and returns the process's exit status. Main thread, once.
#pragma once

#include "shell/command_handler.h"
#include "shell/setup.h"

namespace velmor::shell {

// `commands` answers the program's own commands; `hooks` connect setup to the
// catalog and the volume list.
int run_application(CommandHandler& commands, const SetupHooks& hooks);

}  // namespace velmor::shell
