// Showing, hiding and toggling the main window, its icons, and what a close
// request does. Main thread only.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "shell/app.h"

namespace velmor::shell {

// The embedded 512 x 512 window icon, decoded; throws velmor::Error on a bad picture.
GdkPixbuf* window_icon();
// The fallback icon (32 x 32), or null.
GdkPixbuf* default_window_icon();
// Sets the window icon, falling back to the default icon; never fails.
void apply_window_icon(App& app);

void hide_to_tray(App& app);
void show_main_window(App& app);
// Hides a visible window; otherwise clears notification_shown, sets the icon,
// shows, unminimizes and focuses it.
void toggle_main_window(App& app);
// A close request: hidden to the tray while its item is shown by a
// status-notifier host; otherwise the program ends (code 0), as the tray's
// quit item does, since nothing would lead back to a hidden window.
void handle_close_request(App& app);

}  // namespace velmor::shell
