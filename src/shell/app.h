// The handle to the running desktop application that the shell's handlers
// share: the main window, the tray item, event emission, notifications, the
// two shared flags and the way to end the process. Built by run_application;
// its pointers are used on the main thread, its flags from any thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace velmor::shell {

class ShellWindow;
class TrayIndicator;
class NotificationService;

}  // namespace velmor::shell

namespace velmor::ports {
class EventSink;
}

namespace velmor::shell {

// The two flags of the application state the shell reads and writes; setup
// points them at the registered AppState's own.
struct ShellFlags {
  std::shared_ptr<std::atomic<bool>> notification_shown =
      std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> dock_icon_visible = std::make_shared<std::atomic<bool>>(true);
};

struct App {
  ShellWindow* window = nullptr;  // null until created, and in tests
  TrayIndicator* tray = nullptr;
  ports::EventSink* events = nullptr;
  NotificationService* notifier = nullptr;
  ShellFlags flags;
  std::function<void(int code)> exit;  // ends the event loop and the process with `code`
};

}  // namespace velmor::shell
