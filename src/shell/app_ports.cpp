/*
 * Implements the ports of ShellAppHandle on top of the shared App. The adapters keep a reference
 * to App rather than to its window or tray, and look at the pointer on each call, so parts set
 * after the handle was built are found. Window, tray and opener work goes through
 * run_on_main_sync; notifications go straight to the notifier.
 */
#include "shell/app_ports.h"

#include "shell/main_thread.h"
#include "shell/notifier.h"
#include "shell/opener.h"
#include "shell/shell_window.h"
#include "shell/tray_indicator.h"
#include "shell/window_control.h"
#include "util/error.h"

namespace velmor::shell {
namespace {

class WindowPort : public ports::MainWindow {
 public:
  explicit WindowPort(App& app) : app_(app) {}
  void set_icon() override {
    run_on_main_sync([this] { apply_window_icon(app_); });
  }
  void show() override {
    on_main([](shell::ShellWindow& w) { w.show(); });
  }
  void hide() override {
    on_main([](shell::ShellWindow& w) { w.hide(); });
  }
  void minimize() override {
    on_main([](shell::ShellWindow& w) { w.minimize(); });
  }
  void unminimize() override {
    on_main([](shell::ShellWindow& w) { w.unminimize(); });
  }
  void focus() override {
    on_main([](shell::ShellWindow& w) { w.focus(); });
  }
  void maximize() override {
    on_main([](shell::ShellWindow& w) { w.maximize(); });
  }
  void unmaximize() override {
    on_main([](shell::ShellWindow& w) { w.unmaximize(); });
  }
  bool is_maximized() override {
    // Without a window this answers false instead of throwing as the actions do.
    return run_on_main_sync([this] { return app_.window && app_.window->is_maximized(); });
  }

 private:
  // The window is tested inside the main-thread call, right before use. fn is a plain function
  // pointer, so the lambdas passed in cannot capture anything.
  void on_main(void (*fn)(shell::ShellWindow&)) {
    run_on_main_sync([this, fn] {
      if (!app_.window) throw Error("Main window not found");
      fn(*app_.window);
    });
  }
  App& app_;
};

class TrayPort : public ports::Tray {
 public:
  explicit TrayPort(App& app) : app_(app) {}
  void set_visible(bool visible) override {
    run_on_main_sync([this, visible] {
      if (!app_.tray) throw Error("Tray icon not found");
      app_.tray->set_visible(visible);
    });
  }

 private:
  App& app_;
};

class NotifierPort : public ports::Notifier {
 public:
  explicit NotifierPort(App& app) : app_(app) {}
  void notify(const std::string& title, const std::string& body) override {
    // A missing notifier shows up here, as notifier() returns a reference and cannot report it
    // with null.
    if (!app_.notifier) throw Error("Notifications are not available");
    app_.notifier->show(title, body);
  }

 private:
  App& app_;
};

class OpenerPort : public ports::Opener {
 public:
  void open_path(const std::string& path) override {
    // Capturing path by reference relies on the call waiting until the work is done.
    run_on_main_sync([&path] { shell::open_path(path); });
  }
};

// Stands in while App has no event sink, so events() can return a reference and the failure
// appears on emit.
class NoEvents : public ports::EventSink {
 public:
  void emit(const std::string&, const nlohmann::ordered_json&) override {
    throw Error("No page to send events to");
  }
};

}  // namespace

// Holds the adapters for the life of the handle, so the pointers and references handed out end
// with it. App must outlive both.
struct ShellAppHandle::Parts {
  explicit Parts(App& app) : window(app), tray(app), notifier(app) {}
  WindowPort window;
  TrayPort tray;
  NotifierPort notifier;
  OpenerPort opener;
  NoEvents no_events;
};

ShellAppHandle::ShellAppHandle(App& app) : app_(app), parts_(std::make_unique<Parts>(app)) {}
// Defined here because unique_ptr needs the complete Parts to delete it.
ShellAppHandle::~ShellAppHandle() = default;

ports::EventSink& ShellAppHandle::events() {
  return app_.events ? *app_.events : parts_->no_events;
}
ports::MainWindow* ShellAppHandle::main_window() { return app_.window ? &parts_->window : nullptr; }
ports::Tray* ShellAppHandle::tray() { return app_.tray ? &parts_->tray : nullptr; }
ports::Notifier& ShellAppHandle::notifier() { return parts_->notifier; }
ports::Opener& ShellAppHandle::opener() { return parts_->opener; }

}  // namespace velmor::shell
