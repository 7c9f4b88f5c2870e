// The desktop side as the command layer reaches it (ports::AppHandle): the
// main window, the tray item, notifications, the opener and events, over GTK.
// Callable from any thread: window and tray work is carried out on the main
// thread and waited for.
#pragma once

#include <memory>

#include "ports/app_handle.h"
#include "shell/app.h"

namespace velmor::shell {

class ShellAppHandle : public ports::AppHandle {
 public:
  explicit ShellAppHandle(App& app);
  ~ShellAppHandle() override;

  ports::EventSink& events() override;
  ports::MainWindow* main_window() override;
  ports::Tray* tray() override;
  ports::Notifier& notifier() override;
  ports::Opener& opener() override;

 private:
  struct Parts;
  App& app_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace velmor::shell
