/*
 * Checks revealing against a mock file manager on a test session bus. The first test proves that
 * the answer arrives through the main loop and that the mock received the right URI; the second
 * needs no file manager, because a bad path fails before the bus is used.
 */
#include "shell/opener.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/test_session_bus.h"
#include "util/error.h"

namespace velmor::shell {
namespace {

class RevealTest : public testing::SessionBusTest {
 protected:
  static constexpr const char* kName = "org.freedesktop.FileManager1";
  static constexpr const char* kPath = "/org/freedesktop/FileManager1";

  void start_file_manager() {
    start_mock(kName, {"--session", kName, kPath, kName});
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // Gives the mock a ShowItems method whose signature "ass", an array of strings and one string,
    // matches what reveal_item sends.
    GVariant* r =
        g_dbus_connection_call_sync(bus, kName, kPath, "org.freedesktop.DBus.Mock", "AddMethod",
                                    g_variant_new("(sssss)", kName, "ShowItems", "ass", "", ""),
                                    nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    g_object_unref(bus);
    ASSERT_TRUE(r);
    g_variant_unref(r);
  }

  // Runs the main loop until `done` fires, as the window's loop would.
  static void wait_for(const bool& done) {
    // Each turn blocks until there is something to dispatch, so 2000 limits the number of turns
    // and not the time.
    for (int i = 0; i < 2000 && !done; ++i) g_main_context_iteration(nullptr, TRUE);
  }
};

TEST_F(RevealTest, TheFileManagerIsAskedWithoutBlockingTheCaller) {
  start_file_manager();
  bool done = false;
  std::optional<std::string> error = "not answered";
  reveal_item("/media/disk/Photos/a b.jpg", [&](std::optional<std::string> e) {
    done = true;
    error = std::move(e);
  });
  // The answer can only come through the main loop, which has not run yet.
  EXPECT_FALSE(done);
  wait_for(done);
  ASSERT_TRUE(done);
  EXPECT_EQ(error, std::nullopt);
  GVariant* calls = method_calls(kName, kPath, "ShowItems");
  ASSERT_TRUE(calls);
  ASSERT_EQ(g_variant_n_children(calls), 1u);
  GVariant* call = g_variant_get_child_value(calls, 0);
  GVariant* args = g_variant_get_child_value(call, 1);
  GVariant* uris = g_variant_get_child_value(args, 0);
  // The recorded array may be wrapped in a variant or bare; either way inner holds its own
  // reference and is released below.
  GVariant* inner = g_variant_is_of_type(uris, G_VARIANT_TYPE_VARIANT) ? g_variant_get_variant(uris)
                                                                       : g_variant_ref(uris);
  ASSERT_EQ(g_variant_n_children(inner), 1u);
  GVariant* first = g_variant_get_child_value(inner, 0);
  // The space in "a b.jpg" has to arrive as %20, since the file manager is sent a URI and not a
  // path.
  EXPECT_STREQ(g_variant_get_string(first, nullptr), "file:///media/disk/Photos/a%20b.jpg");
  for (GVariant* v : {first, inner, uris, args, call, calls}) g_variant_unref(v);
}

TEST_F(RevealTest, ARelativePathIsRefusedAtOnce) {
  EXPECT_THROW(reveal_item("Photos/a.jpg", [](std::optional<std::string>) {}), Error);
}

}  // namespace
}  // namespace velmor::shell
