// The ports through which commands reach the desktop side: the main window,
// the tray icon, desktop notifications and the opener. The shell implements
// them on GTK; the headless driver and tests implement recording fakes.
// Calls come from the thread that delivers a command; implementations marshal
// to their UI thread as they need. Failures throw velmor::Error with the
// window system's reason.
#pragma once

#include <string>

#include "ports/event_sink.h"

namespace velmor::ports {

class MainWindow {
 public:
  virtual ~MainWindow() = default;
  // Sets the embedded window icon; failures are the caller's to ignore.
  virtual void set_icon() = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void minimize() = 0;
  virtual void unminimize() = 0;
  virtual void focus() = 0;
  virtual bool is_maximized() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
};

class Tray {
 public:
  virtual ~Tray() = default;
  virtual void set_visible(bool visible) = 0;
};

class Notifier {
 public:
  virtual ~Notifier() = default;
  // Shows a desktop notification; throws with the service's text when it cannot.
  virtual void notify(const std::string& title, const std::string& body) = 0;
};

class Opener {
 public:
  virtual ~Opener() = default;
  // Opens a file or folder with its associated program. The path is handed
  // over as one item, never through a shell.
  virtual void open_path(const std::string& path) = 0;
};

// The application as commands see it. main_window() and tray() answer null
// when the window or the tray icon does not exist (any more).
class AppHandle {
 public:
  virtual ~AppHandle() = default;
  virtual EventSink& events() = 0;
  virtual MainWindow* main_window() = 0;
  virtual Tray* tray() = 0;
  virtual Notifier& notifier() = 0;
  virtual Opener& opener() = 0;
};

}  // namespace velmor::ports
