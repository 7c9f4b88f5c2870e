// The tray item "velmor-tray": a status-notifier item with the menu
// "Show / Hide Velmor" and "Quit Velmor". The tray library reports no clicks
// on the icon itself, so the window toggle lives in the menu. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>

#include "shell/app.h"

typedef struct _AppIndicator AppIndicator;

namespace velmor::shell {

inline constexpr const char* kTrayId = "velmor-tray";

class TrayIndicator {
 public:
  // Writes the icon into the runtime folder and registers the item. Throws
  // velmor::Error when the icon or the item cannot be made.
  explicit TrayIndicator(App& app);
  ~TrayIndicator();
  TrayIndicator(const TrayIndicator&) = delete;
  TrayIndicator& operator=(const TrayIndicator&) = delete;

  void set_visible(bool visible);
  bool visible() const { return visible_; }
  // Visible and registered with a status-notifier watcher.
  bool shown() const { return visible_ && connected_; }
  // Asks the watcher, without blocking, whether a host that draws items is
  // there now; `done` gets false when there is none, no watcher or no answer.
  void ask_host_present(std::function<void(bool)> done);

 private:
  static void on_connection(AppIndicator*, gboolean connected, gpointer self);

  App& app_;
  AppIndicator* indicator_ = nullptr;
  GtkWidget* menu_ = nullptr;
  GtkAccelGroup* accel_ = nullptr;
  bool visible_ = true;
  bool connected_ = false;
};

}  // namespace velmor::shell
