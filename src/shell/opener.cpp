/*
 * Opens URIs and absolute paths with the default handler, and reveals items through a chain of
 * asynchronous D-Bus calls. reveal_item starts the chain, on_bus sends the request and on_shown
 * receives the answer. One heap-allocated Reveal travels along as the callbacks' user data, and
 * each step takes ownership of it again. A failure in either callback leads to reveal_fallback.
 */
#include "shell/opener.h"

#include <gio/gio.h>

#include <filesystem>
#include <memory>

#include "util/error.h"

namespace velmor::shell {
namespace {

// A file manager that has not shown the item by then gets the parent folder opened.
constexpr int kShowItemsTimeoutMs = 5000;

std::string file_uri(const std::string& path) {
  // A NUL inside the path would end the C string early and convert a different, shorter path.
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
  // Existence is tested first, so a relative path that exists gets this far and is then refused by
  // file_uri.
  if (!std::filesystem::exists(path)) throw Error(fmt::format("Path not found: {}", path));
  open_uri(file_uri(path));
}

namespace {

struct Reveal {
  std::string uri;
  std::string parent;  // opened when the file manager cannot show the item
  std::function<void(std::optional<std::string>)> done;
};

void reveal_fallback(std::unique_ptr<Reveal> r) {
  try {
    open_uri(r->parent);
    r->done(std::nullopt);
  } catch (const std::exception& e) {
    r->done(std::string(e.what()));
  }
}

void on_shown(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> r(static_cast<Reveal*>(data));
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
  // A missing file manager, an error reply and the timeout all arrive as a null reply and are
  // treated alike.
  if (!reply) return reveal_fallback(std::move(r));
  g_variant_unref(reply);
  r->done(std::nullopt);
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> r(static_cast<Reveal*>(data));
  GDBusConnection* bus = g_bus_get_finish(result, nullptr);
  if (!bus) return reveal_fallback(std::move(r));
  // The pointers lead into r. release() gives up ownership without freeing, so they stay valid
  // while g_variant_new copies the strings.
  const char* uris[] = {r->uri.c_str(), nullptr};
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
                         kShowItemsTimeoutMs, nullptr, on_shown, r.release());
  g_object_unref(bus);
}

}  // namespace

void reveal_item(const std::string& path, std::function<void(std::optional<std::string>)> done) {
  auto r = std::make_unique<Reveal>();
  // Both URIs are built before the bus is asked for, so a bad path throws straight to the caller
  // and done is not called.
  r->uri = file_uri(path);
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  r->parent = file_uri(parent.empty() ? path : parent.string());
  r->done = std::move(done);
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, r.release());
}

}  // namespace velmor::shell
