/*
 * Builds the tray menu and its icon file, hands both to the indicator library, and turns a click
 * on a menu item into a handle_menu_event call with that item's id. The constructor works in
 * order: menu, icon on disk, indicator, signal, active status. From then on visible_ follows
 * set_visible and connected_ follows the library's signal, while ask_host_present asks the watcher
 * over D-Bus and changes neither.
 */
#include "shell/tray_indicator.h"

#include <libayatana-appindicator/app-indicator.h>

#include <fstream>
#include <memory>
#include <string>

#include "shell/accelerator.h"
#include "shell/asset_table.h"
#include "shell/menu_bar.h"
#include "shell/paths.h"
#include "util/error.h"

namespace velmor::shell {
namespace {

// A watcher that does not answer within this counts as no host.
constexpr int kHostQueryTimeoutMs = 1000;

// Heap data for one item's "activate" handler. The signal closure owns it and deletes it when the
// handler goes away; the App is only pointed to and must outlive the menu.
struct ItemData {
  App* app;
  std::string id;
};

void on_item(GtkMenuItem*, gpointer data) {
  auto* d = static_cast<ItemData*>(data);
  handle_menu_event(*d->app, d->id);
}

GtkWidget* tray_item(App& app, GtkAccelGroup* accel, const char* label, std::string_view id,
                     const char* accelerator) {
  GtkWidget* w = gtk_menu_item_new_with_label(label);
  if (accelerator) {
    Accelerator a = parse_accelerator(accelerator);
    gtk_widget_add_accelerator(w, "activate", accel, a.key, a.mods, GTK_ACCEL_VISIBLE);
  }
  g_signal_connect_data(
      w, "activate", G_CALLBACK(on_item), new ItemData{&app, std::string(id)},
      [](gpointer data, GClosure*) { delete static_cast<ItemData*>(data); }, GConnectFlags(0));
  return w;
}

}  // namespace

TrayIndicator::TrayIndicator(App& app) : app_(app) {
  // The tray's accelerator is shown in its menu only; it is not bound to the window.
  accel_ = gtk_accel_group_new();
  menu_ = gtk_menu_new();
  // A new menu carries a floating reference; sinking it makes the one the destructor drops.
  g_object_ref_sink(menu_);
  gtk_menu_set_accel_group(GTK_MENU(menu_), accel_);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_),
                        tray_item(app, accel_, "Show / Hide Velmor", kTrayToggleId, nullptr));
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_),
                        tray_item(app, accel_, "Quit Velmor", kTrayQuitId, "CmdOrCtrl+Q"));
  gtk_widget_show_all(menu_);

  std::optional<std::string> png = AssetTable::icons().lookup("/tray-icon.png");
  if (!png) throw Error("Tray icon not found");
  const std::filesystem::path dir = runtime_dir();
  // The indicator looks its icon up by name in a folder, so the file is called after the icon name
  // passed below: "velmor-tray" becomes velmor-tray.png.
  const std::filesystem::path file = dir / (std::string(kTrayId) + ".png");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(png->data(), static_cast<std::streamsize>(png->size()));
    if (!out) throw Error("Cannot write tray icon " + file.string());
  }

  indicator_ = app_indicator_new_with_path(kTrayId, kTrayId,
                                           APP_INDICATOR_CATEGORY_APPLICATION_STATUS, dir.c_str());
  if (!indicator_) throw Error("Cannot create tray icon");
  app_indicator_set_menu(indicator_, GTK_MENU(menu_));
  // connected_ starts false and changes through this signal alone, so the handler is in place
  // before the item goes active.
  g_signal_connect(indicator_, APP_INDICATOR_SIGNAL_CONNECTION_CHANGED, G_CALLBACK(on_connection),
                   this);
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
}

TrayIndicator::~TrayIndicator() {
  if (indicator_) {
    // Disconnected first, because another holder may keep the indicator alive and a late signal
    // would then reach a destroyed object.
    g_signal_handlers_disconnect_by_data(indicator_, this);
    g_object_unref(indicator_);
  }
  if (menu_) g_object_unref(menu_);
  if (accel_) g_object_unref(accel_);
}

void TrayIndicator::set_visible(bool visible) {
  visible_ = visible;
  app_indicator_set_status(indicator_,
                           visible ? APP_INDICATOR_STATUS_ACTIVE : APP_INDICATOR_STATUS_PASSIVE);
}

// Without a session bus `done` runs at once, inside this call; otherwise it runs later from the
// main loop. The reply handler does not use this object, so an answer may arrive after its
// destruction.
void TrayIndicator::ask_host_present(std::function<void(bool)> done) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) {
    done(false);
    return;
  }
  g_dbus_connection_call(
      bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
      "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kHostQueryTimeoutMs, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes back the copy made with new below, so it is freed whatever the reply holds.
        std::unique_ptr<std::function<void(bool)>> answer(
            static_cast<std::function<void(bool)>*>(data));
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        bool present = false;
        if (reply) {
          GVariant* value = nullptr;
          g_variant_get(reply, "(v)", &value);
          present =
              g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
          g_variant_unref(value);
          g_variant_unref(reply);
        }
        (*answer)(present);
      },
      new std::function<void(bool)>(std::move(done)));
  g_object_unref(bus);
}

void TrayIndicator::on_connection(AppIndicator*, gboolean connected, gpointer self) {
  static_cast<TrayIndicator*>(self)->connected_ = connected;
}

}  // namespace velmor::shell
