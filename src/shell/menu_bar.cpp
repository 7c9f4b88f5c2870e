/*
 * Builds the window's menus and routes what is chosen in them. Items made by custom, and Quit, go
 * through handle_menu_event, which acts on the tray ids itself and emits the interface ids as
 * events. The other items call the window or the web view's editing commands directly. The items
 * keep a pointer to the App, so it must outlive them, and they look up its window when activated,
 * not when built.
 */
#include "shell/menu_bar.h"

#include <algorithm>
#include <functional>
#include <string>

#include "ports/event_sink.h"
#include "shell/accelerator.h"
#include "shell/command_handler.h"
#include "shell/shell_window.h"
#include "shell/window_control.h"

namespace velmor::shell {

// A custom item whose id is not in kInterfaceMenuIds would show in the menu but do nothing, so a
// new id must be added in both places.
bool is_interface_menu_id(std::string_view id) {
  return std::find(kInterfaceMenuIds.begin(), kInterfaceMenuIds.end(), id) !=
         kInterfaceMenuIds.end();
}

void handle_menu_event(App& app, std::string_view id, MenuSource source) {
  if (id == kTrayToggleId) {
    toggle_main_window(app);
  } else if (id == kTrayQuitId) {
    // The exit hook may be unset, in which case quitting does nothing.
    if (app.exit) app.exit(0);
  } else if (is_interface_menu_id(id)) {
    if (!app.events) return;
    try {
      nlohmann::ordered_json payload = std::string(id);
      // The braces give a JSON object because each inner pair starts with a string. ordered_json
      // keeps id before source when the payload is written out.
      if (source == MenuSource::kKeys) payload = {{"id", std::string(id)}, {"source", "keys"}};
      app.events->emit(std::string(kMenuActionEvent), payload);
    } catch (const std::exception&) {
      // A page that cannot be told simply does not react.
    }
  }
}

namespace {

using Action = std::function<void()>;

// The Action is owned by the signal connection made in item, so it is only borrowed here.
void on_activate(GtkMenuItem*, gpointer data) { (*static_cast<Action*>(data))(); }

// The bar is hidden most of the time; GTK would then refuse its items'
// accelerators, so an item answers for itself: sensitive means usable.
gboolean can_activate_accel(GtkWidget* widget, guint, gpointer) {
  return gtk_widget_is_sensitive(widget);
}

// Makes one menu item. A null accelerator gives an item without a shortcut; an underscore in the
// label marks the mnemonic letter, as in "Cu_t".
GtkWidget* item(GtkAccelGroup* accel, const char* label, const char* accelerator, Action action) {
  GtkWidget* w = gtk_menu_item_new_with_mnemonic(label);
  if (accelerator) {
    // A malformed accelerator throws here, and build_menu_bar passes the exception on.
    Accelerator a = parse_accelerator(accelerator);
    gtk_widget_add_accelerator(w, "activate", accel, a.key, a.mods, GTK_ACCEL_VISIBLE);
    g_signal_connect(w, "can-activate-accel", G_CALLBACK(can_activate_accel), nullptr);
  }
  // The action is copied to the heap because it must live as long as the item. GLib runs the
  // second lambda when the connection goes away, which deletes it.
  g_signal_connect_data(
      w, "activate", G_CALLBACK(on_activate), new Action(std::move(action)),
      [](gpointer data, GClosure*) { delete static_cast<Action*>(data); }, GConnectFlags(0));
  return w;
}

// The items arrive floating, and appending them gives the menu ownership. The returned top item
// owns the menu in turn.
GtkWidget* submenu(const char* label, std::initializer_list<GtkWidget*> items) {
  GtkWidget* menu = gtk_menu_new();
  for (GtkWidget* w : items) gtk_menu_shell_append(GTK_MENU_SHELL(menu), w);
  GtkWidget* top = gtk_menu_item_new_with_mnemonic(label);
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
  return top;
}

}  // namespace

MenuBar build_menu_bar(App& app) {
  MenuBar out;
  out.accel = gtk_accel_group_new();
  GtkAccelGroup* g = out.accel;
  App* a = &app;
  auto custom = [&](const char* id, const char* label, const char* accelerator) {
    // The id is copied into a string, so the closure does not depend on the pointer it was built
    // from.
    std::string key = id;
    return item(g, label, accelerator, [a, key] {
      // With the bar hidden, an item can only have been reached by its accelerator. While the bar
      // is shown, a click and a key press both count as kMenu.
      const bool by_keys = a->window && !a->window->menu_bar_shown();
      handle_menu_event(*a, key, by_keys ? MenuSource::kKeys : MenuSource::kMenu);
    });
  };
  // Takes a plain function pointer, so the lambdas passed to it must capture nothing.
  auto on_window = [a](void (*fn)(ShellWindow&)) {
    return [a, fn] {
      if (a->window) fn(*a->window);
    };
  };
  auto editing = [a](const char* command) {
    // Only the pointer is kept, so command must be a string that is never freed, such as the
    // WEBKIT_EDITING_COMMAND constants.
    return [a, command] {
      if (a->window) webkit_web_view_execute_editing_command(a->window->webview(), command);
    };
  };
  auto separator = [] { return gtk_separator_menu_item_new(); };

  try {
    GtkWidget* file = submenu(
        "_File", {
                     custom("new_disk", "New Disk", "CmdOrCtrl+Shift+D"),
                     custom("new_tag", "New Tag", "CmdOrCtrl+Shift+T"),
                     custom("new_smart_folder", "New Smart Folder", "CmdOrCtrl+Shift+G"),
                     separator(),
                     custom("open_search", "Search", "CmdOrCtrl+F"),
                     custom("open_settings", "Settings", "CmdOrCtrl+,"),
                     separator(),
                     item(g, "_Close", "CmdOrCtrl+W", on_window([](ShellWindow& w) { w.close(); })),
                     // Ends the program as the tray's quit item does, tray or not.
                     item(g, "_Quit", "CmdOrCtrl+Q",
                          [a] { handle_menu_event(*a, kTrayQuitId, MenuSource::kKeys); }),
                 });
    GtkWidget* edit = submenu(
        "_Edit",
        {
            item(g, "_Undo", "CmdOrCtrl+Z", editing(WEBKIT_EDITING_COMMAND_UNDO)),
            item(g, "_Redo", "CmdOrCtrl+Shift+Z", editing(WEBKIT_EDITING_COMMAND_REDO)),
            separator(),
            item(g, "Cu_t", "CmdOrCtrl+X", editing(WEBKIT_EDITING_COMMAND_CUT)),
            item(g, "_Copy", "CmdOrCtrl+C", editing(WEBKIT_EDITING_COMMAND_COPY)),
            item(g, "_Paste", "CmdOrCtrl+V", editing(WEBKIT_EDITING_COMMAND_PASTE)),
            item(g, "Select _All", "CmdOrCtrl+A", editing(WEBKIT_EDITING_COMMAND_SELECT_ALL)),
        });
    GtkWidget* view = submenu(
        "_View", {
                     custom("toggle_sidebar", "Toggle Sidebar", "CmdOrCtrl+B"),
                     custom("toggle_filters", "Toggle Filters", "CmdOrCtrl+Shift+F"),
                     custom("toggle_inspector", "Toggle Inspector", "CmdOrCtrl+Shift+I"),
                     custom("toggle_hidden_files", "Toggle Hidden Files", "CmdOrCtrl+Shift+."),
                     separator(),
                     custom("view_list", "List View", "CmdOrCtrl+1"),
                     custom("view_grid", "Grid View", "CmdOrCtrl+2"),
                     custom("toggle_hide_grid_size", "Hide Size in Grid View", nullptr),
                     separator(),
                     custom("zoom_in", "Zoom In", "CmdOrCtrl+="),
                     custom("zoom_out", "Zoom Out", "CmdOrCtrl+-"),
                     custom("zoom_reset", "Actual Size", "CmdOrCtrl+0"),
                 });
    GtkWidget* navigate = submenu("_Navigate", {
                                                   custom("nav_back", "Back", "Alt+Left"),
                                                   custom("nav_forward", "Forward", "Alt+Right"),
                                               });
    GtkWidget* window = submenu(
        "_Window",
        {
            item(g, "_Minimize", "CmdOrCtrl+M", on_window([](ShellWindow& w) { w.minimize(); })),
            item(g, "Ma_ximize", nullptr, on_window([](ShellWindow& w) { w.maximize(); })),
            item(g, "Toggle Full Screen", nullptr,
                 on_window([](ShellWindow& w) { w.toggle_fullscreen(); })),
            separator(),
            item(g, "_Close", "CmdOrCtrl+W", on_window([](ShellWindow& w) { w.close(); })),
        });
    out.bar = gtk_menu_bar_new();
    for (GtkWidget* top : {file, edit, view, navigate, window})
      gtk_menu_shell_append(GTK_MENU_SHELL(out.bar), top);
  } catch (...) {
    // The caller gets no MenuBar when an item throws, so the group's reference has to be given up
    // here.
    g_object_unref(out.accel);
    throw;
  }
  return out;
}

}  // namespace velmor::shell
