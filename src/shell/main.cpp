// Velmor's desktop program: the shell around the catalog.
#include "shell/application.h"

int main() {
  // Until the command dispatcher is wired in, every program command is unknown.
  static const velmor::shell::SetupHooks hooks = velmor::shell::default_setup_hooks();
  return velmor::shell::run_application({}, hooks);
}
