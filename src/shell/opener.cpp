#include "shell/opener.h"

#include <gio/gio.h>

#include <filesystem>

#include "util/error.h"

namespace velmor::shell {
namespace {

std::string file_uri(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos ||
      !std::filesystem::path(path).is_absolute()) {
    throw Error(fmt::format("Path not found: {}", path));
  }
  GError* error = nullptr;
  char* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (!uri) {
    std::string message = error ? error->message : "Invalid path";
    if (error) g_error_free(error);
    throw Error(message);
  }
  std::string out = uri;
  g_free(uri);
  return out;
}

}  // namespace

void open_uri(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string message = error ? error->message : fmt::format("Cannot open {}", uri);
    if (error) g_error_free(error);
    throw Error(message);
  }
}

void open_path(const std::string& path) {
  if (!std::filesystem::exists(path)) throw Error(fmt::format("Path not found: {}", path));
  open_uri(file_uri(path));
}

void reveal_item(const std::string& path) {
  const std::string uri = file_uri(path);
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus) {
    const char* uris[] = {uri.c_str(), nullptr};
    GVariant* result = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    g_object_unref(bus);
    if (result) {
      g_variant_unref(result);
      return;
    }
  }
  if (error) g_error_free(error);
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  open_uri(file_uri(parent.empty() ? path : parent.string()));
}

}  // namespace velmor::shell
