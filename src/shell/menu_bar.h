// The main window's menu bar (File, Edit, View, Navigate, Window) and the one
// menu-event handler shared with the tray menu. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <string_view>

#include "shell/app.h"

namespace velmor::shell {

// The ids that reach the page as velmor://menu-action; counted by the
// compiler, so an id taken out leaves no empty one behind.
inline constexpr auto kInterfaceMenuIds = std::to_array<std::string_view>(
    {"new_disk", "new_tag", "new_smart_folder", "open_search", "open_settings", "toggle_sidebar",
     "toggle_filters", "toggle_inspector", "toggle_hidden_files", "view_list", "view_grid",
     "toggle_hide_grid_size", "zoom_in", "zoom_out", "zoom_reset", "nav_back", "nav_forward"});
inline constexpr std::string_view kTrayToggleId = "tray_toggle_window";
inline constexpr std::string_view kTrayQuitId = "tray_quit";
inline constexpr std::string_view kMenuActionEvent = "velmor://menu-action";

bool is_interface_menu_id(std::string_view id);

struct MenuBar {
  GtkWidget* bar = nullptr;        // floating until packed into the window
  GtkAccelGroup* accel = nullptr;  // owned; attach to the window
};

// Builds the five submenus with their items and accelerators. Throws
// velmor::Error when an item cannot be made (a bad accelerator).
MenuBar build_menu_bar(App& app);

// How an interface id was chosen: from the shown menu bar, or by its accelerator
// while the bar is hidden. The page applies its own key rules to the second kind
// (nothing happens while typing in a field), so a key acts the same with or
// without the menu bar in between.
enum class MenuSource { kMenu, kKeys };

// Tray ids act here; interface ids are emitted to the page, as the bare id from
// the menu or as {"id", "source": "keys"} from an accelerator; anything else is
// ignored.
void handle_menu_event(App& app, std::string_view id, MenuSource source = MenuSource::kMenu);

}  // namespace velmor::shell
