// show/minimize/hide/maximize the main window, the tray icon, the dock-icon
// preference and desktop notifications, through the ports of the AppHandle.
#include <fmt/format.h>

#include "commands/command_bodies.h"

namespace velmor::commands {

namespace {

// Looks the window up anew for each command and throws before any window operation has run. The
// reference is to the app's own window; callers do not own it.
ports::MainWindow& main_window(CallContext& ctx) {
  ports::MainWindow* window = ctx.app().main_window();
  if (window == nullptr) throw Error("Main window not found");
  return *window;
}

// A failed window operation is answered with the window system's reason.
template <typename Fn>
void window_op(Fn&& fn) {
  // The rethrown error ends the command, so the steps after a failed window_op do not run.
  try {
    fn();
  } catch (const std::exception& e) {
    throw Error(fmt::format("runtime error: {}", e.what()));
  }
}

// For steps whose failure must not change the answer; it swallows exceptions of any type, not just
// std::exception.
template <typename Fn>
void ignore_failure(Fn&& fn) {
  try {
    fn();
  } catch (...) {
  }
}

// The state is asked of the window at each call rather than remembered, so a change made by the
// user outside these commands is respected. A failed query throws before either change is tried.
OutJson toggle_maximize(CallContext& ctx) {
  auto& w = main_window(ctx);
  bool maximized = false;
  window_op([&] { maximized = w.is_maximized(); });
  window_op([&] {
    if (maximized) {
      w.unmaximize();
    } else {
      w.maximize();
    }
  });
  return nullptr;
}

}  // namespace

void register_window_commands(CommandRegistrar& r) {
  r.add("show_main_window", [](CallContext& ctx) -> OutJson {
    auto& w = main_window(ctx);
    ignore_failure([&] { w.set_icon(); });
    // Showing is the one step that decides the answer. The icon is set before it, and restoring
    // and focusing follow once the window is visible.
    window_op([&] { w.show(); });
    ignore_failure([&] { w.unminimize(); });
    ignore_failure([&] { w.focus(); });
    return nullptr;
  });
  r.add("minimize_main_window", [](CallContext& ctx) -> OutJson {
    auto& w = main_window(ctx);
    window_op([&] { w.minimize(); });
    return nullptr;
  });
  r.add("hide_main_window", [](CallContext& ctx) -> OutJson {
    ctx.state();
    auto& w = main_window(ctx);
    window_op([&] { w.hide(); });
    return nullptr;
  });
  r.add("toggle_main_window_maximize", toggle_maximize);
  // Deliberately the same as maximize: full screen is never entered.
  r.add("toggle_main_window_fullscreen", toggle_maximize);
  r.add("set_tray_icon_visible", [](CallContext& ctx) -> OutJson {
    // The argument is read before the tray is looked up, so a bad argument is reported even when
    // there is no tray.
    const bool visible = ctx.boolean("visible");
    ports::Tray* tray = ctx.app().tray();
    if (tray == nullptr) throw Error("Tray icon not found");
    tray->set_visible(visible);
    return nullptr;
  });
  r.add("set_dock_icon_visible", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const bool visible = ctx.boolean("visible");
    // Stores the flag and calls no port; a reader of the shared state sees the new value.
    st.dock_icon_visible->store(visible);
    return nullptr;
  });
  r.add("set_dock_icon_preference", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const bool visible = ctx.boolean("visible");
    st.dock_icon_visible->store(visible);
    return nullptr;
  });
  r.add("send_system_notification", [](CallContext& ctx) -> OutJson {
    auto& st = ctx.state();
    const std::string title = ctx.text("title");
    const std::string body = ctx.text("body");
    ctx.app().notifier().notify(title, body);
    // Set after notify returns: if it throws, the flag keeps its old value and the error goes out
    // without the "runtime error" prefix of window operations.
    st.notification_shown->store(true);
    return nullptr;
  });
}

}  // namespace velmor::commands
