// The desktop side as the command layer reaches it (state::AppHandle): the
// main window, the tray item, notifications, the opener and events, over GTK.
// Callable from any thread: window and tray work is carried out on the main
// thread and waited for.
#pragma once

#include <memory>

#include "shell/app.h"
#include "state/ports.h"

namespace velmor::shell {

class ShellAppHandle : public state::AppHandle {
 public:
  explicit ShellAppHandle(App& app);
  ~ShellAppHandle() override;

  state::EventSink& events() override;
  state::MainWindow* main_window() override;
  state::Tray* tray() override;
  state::Notifier& notifier() override;
  state::Opener& opener() override;

 private:
  struct Parts;
  App& app_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace velmor::shell
