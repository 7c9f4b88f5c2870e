// The handle to the running desktop application that the shell's handlers
// share: the main window, the tray item, event emission, notifications, the
// two shared flags and the way to end the process. Built by run_application;
// its pointers are used on the main thread, its flags from any thread.
#pragma once

#include <atomic>
#include <functional>

namespace velmor::shell {

class MainWindow;
class Tray;
class EventEmitter;
class Notifier;

// Until the application state of the command layer is wired in, the shell
// keeps the two flags it reads and writes itself.
struct ShellFlags {
  std::atomic<bool> notification_shown{false};
  std::atomic<bool> dock_icon_visible{true};
};

struct App {
  MainWindow* window = nullptr;  // null until created, and in tests
  Tray* tray = nullptr;
  EventEmitter* events = nullptr;
  Notifier* notifier = nullptr;
  ShellFlags flags;
  std::function<void(int code)> exit;  // ends the event loop and the process with `code`
};

}  // namespace velmor::shell
