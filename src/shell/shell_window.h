// The one window "main": a frameless, transparent GTK window holding the web
// view and, over its top edge, the menu bar, hidden until Alt or F10 asks for it
// (its accelerators work while it is hidden). Edge resizing is done here because
// a frameless window has none. Main thread only; other threads go through
// run_on_main_sync.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <cstddef>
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

  // Lays the menu bar over the page's top edge, hidden until Alt (pressed and
  // released alone) or F10 shows it; it hides again when its menus close. Its
  // accelerators work through `accel` at all times.
  void set_menu_bar(GtkWidget* menu_bar, GtkAccelGroup* accel);
  bool menu_bar_shown() const;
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
  static gboolean on_key_release(GtkWidget*, GdkEventKey* event, gpointer self);
  static void on_menu_bar_done(GtkMenuShell*, gpointer self);
  // True for a key event already seen: the web view's copy of a key the page did not use.
  bool seen_key(const GdkEventKey* event);
  // Shows the menu bar in the page's colours and opens it for the keyboard.
  void reveal_menu_bar();
  void open_menu_bar();
  static void on_title(WebKitWebView*, GParamSpec*, gpointer self);
  bool edge_at(double x, double y, GdkWindowEdge& edge) const;

  GtkWindow* window_ = nullptr;
  GtkWidget* box_ = nullptr;
  GtkWidget* overlay_ = nullptr;
  GtkWidget* menu_bar_ = nullptr;
  bool alt_alone_ = false;  // Alt is down and no other key came with it
  struct SeenKey {
    GdkEventType type = GDK_NOTHING;
    guint32 time = 0;
    guint16 keycode = 0;
  };
  std::array<SeenKey, 8> seen_keys_{};
  size_t next_seen_key_ = 0;
  GCancellable* theme_query_ = g_cancellable_new();
  WebKitWebView* webview_ = nullptr;
  std::function<void()> on_close_;
  GdkWindowState state_ = static_cast<GdkWindowState>(0);
};

}  // namespace velmor::shell
