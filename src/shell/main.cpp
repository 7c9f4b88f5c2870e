// Velmor's desktop program: the shell around the catalog.
#include "shell/application.h"
#include "shell/dispatch_handler.h"

int main() {
  static const velmor::shell::SetupHooks hooks = velmor::shell::default_setup_hooks();
  return velmor::shell::run_application(velmor::shell::dispatcher_command_factory(), hooks);
}
