// The one window "main": a frameless, transparent GTK window holding the menu
// bar and the web view, with edge resizing done here because a frameless
// window has none. Main thread only; other threads go through run_on_main_sync.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

namespace velmor::shell {

class ShellWindow {
 public:
  ShellWindow(WebKitWebContext* context, WebKitUserContentManager* content);
  ~ShellWindow();
  ShellWindow(const ShellWindow&) = delete;
  ShellWindow& operator=(const ShellWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* webview() const { return webview_; }

  // Puts the menu bar above the page; its accelerators work through `accel`.
  void set_menu_bar(GtkWidget* menu_bar, GtkAccelGroup* accel);
  // From now on a close request is refused and handed to `on_close`.
  void set_close_handler(std::function<void()> on_close);

  void load(const char* uri);
  void show();
  void hide();
  void minimize();
  void unminimize();
  void maximize();
  void unmaximize();
  void toggle_maximize();
  void toggle_fullscreen();
  void focus();
  void close();  // an ordinary close request
  void set_icon(GdkPixbuf* icon);
  // Moves the window with the pointer; called while the primary button is down.
  void start_dragging();

  bool is_visible() const;
  bool is_focused() const;
  bool is_maximized() const { return (state_ & GDK_WINDOW_STATE_MAXIMIZED) != 0; }
  bool is_minimized() const { return (state_ & GDK_WINDOW_STATE_ICONIFIED) != 0; }
  bool is_fullscreen() const { return (state_ & GDK_WINDOW_STATE_FULLSCREEN) != 0; }

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer self);
  static void on_title(WebKitWebView*, GParamSpec*, gpointer self);
  bool edge_at(double x, double y, GdkWindowEdge& edge) const;

  GtkWindow* window_ = nullptr;
  GtkWidget* box_ = nullptr;
  WebKitWebView* webview_ = nullptr;
  std::function<void()> on_close_;
  GdkWindowState state_ = static_cast<GdkWindowState>(0);
};

}  // namespace velmor::shell
