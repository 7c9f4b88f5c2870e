// The program's command handler: every program command the bridge receives
// goes to the command layer's dispatcher, with this machine's volume layer.
// Built once after setup by the command factory; invoked on the main thread,
// which it never blocks: every command runs and answers on a worker.
#pragma once

#include "shell/application.h"

namespace velmor::shell {

// The factory that run_application calls after setup.
CommandFactory dispatcher_command_factory();

}  // namespace velmor::shell
