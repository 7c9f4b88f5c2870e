/*
 * Decodes the embedded PNG icons and moves the main window between shown and hidden. Showing sets
 * the icon again each time, before the window is shown, unminimized and focused. A close request
 * hides the window or ends the program; when the tray has a shown item, that choice is made in a
 * callback.
 */
#include "shell/window_control.h"

#include "shell/asset_table.h"
#include "shell/shell_window.h"
#include "shell/tray_indicator.h"
#include "util/error.h"

namespace velmor::shell {
namespace {

// The caller owns the returned reference and must release it. The loader owns the pixbuf it hands
// out, so an extra reference is taken before the loader is released.
GdkPixbuf* decode_png(const std::string& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) throw Error("Cannot decode icon");
  GError* error = nullptr;
  const bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()),
                                          bytes.size(), &error) &&
                  gdk_pixbuf_loader_close(loader, &error);
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf) g_object_ref(pixbuf);
  // Copied here because g_error_free() releases the text that error->message points to.
  std::string message = error ? error->message : "Cannot decode icon";
  if (error) g_error_free(error);
  if (!ok) gdk_pixbuf_loader_close(loader, nullptr);
  g_object_unref(loader);
  if (!pixbuf) throw Error(message);
  return pixbuf;
}

}  // namespace

GdkPixbuf* window_icon() {
  std::optional<std::string> png = AssetTable::icons().lookup("/window-icon.png");
  if (!png) throw Error("Window icon not found");
  return decode_png(*png);
}

GdkPixbuf* default_window_icon() {
  try {
    std::optional<std::string> png = AssetTable::icons().lookup("/tray-icon.png");
    if (!png) return nullptr;
    GdkPixbuf* small = decode_png(*png);
    // Scaling creates a separate pixbuf, so the decoded one is released afterwards. A null result
    // is passed on like a missing icon.
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(small, 32, 32, GDK_INTERP_BILINEAR);
    g_object_unref(small);
    return scaled;
  } catch (const std::exception&) {
    return nullptr;
  }
}

void apply_window_icon(App& app) {
  if (!app.window) return;
  GdkPixbuf* icon = nullptr;
  try {
    icon = window_icon();
  } catch (const std::exception&) {
    icon = default_window_icon();
  }
  if (!icon) return;
  app.window->set_icon(icon);
  g_object_unref(icon);
}

void hide_to_tray(App& app) {
  if (app.window) app.window->hide();
}

void show_main_window(App& app) {
  if (!app.window) return;
  apply_window_icon(app);
  app.window->show();
  app.window->unminimize();
  app.window->focus();
}

void toggle_main_window(App& app) {
  if (app.window && app.window->is_visible()) {
    hide_to_tray(app);
    return;
  }
  *app.flags.notification_shown = false;
  show_main_window(app);
}

void handle_close_request(App& app) {
  if (!app.window) return;
  auto quit = [&app] {
    if (app.exit) app.exit(0);
  };
  if (!app.tray || !app.tray->shown()) {
    quit();
    return;
  }
  // A registered item is not enough: without a host nobody draws it, and a
  // hidden window could never come back.
  App* a = &app;
  // The callback holds a pointer to the App, which must therefore outlive the answer. quit is
  // captured by copy because the local lambda is gone once this function returns.
  app.tray->ask_host_present([a, quit](bool present) {
    if (present)
      hide_to_tray(*a);
    else
      quit();
  });
}

}  // namespace velmor::shell
