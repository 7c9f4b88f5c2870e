/*
 * Drives the notifier against a mock notification server on a test session bus. The first show()
 * runs with no server and must throw; then the mock starts, and the Notify call it recorded is
 * read back and compared.
 */
#include "shell/notifier.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/test_session_bus.h"
#include "util/error.h"

namespace velmor::shell {
namespace {

// The notification server is a python-dbusmock stand-in that records what it was sent.
class NotificationServer : public testing::SessionBusTest {
 protected:
  void start_server() {
    start_mock("org.freedesktop.Notifications", {"--template", "notification_daemon"});
  }

  // Summary and body of every Notify call the server received.
  std::vector<std::pair<std::string, std::string>> received() {
    std::vector<std::pair<std::string, std::string>> out;
    GVariant* calls =
        method_calls("org.freedesktop.Notifications", "/org/freedesktop/Notifications", "Notify");
    // No recorded list counts as no calls, so the caller's size check fails instead of this loop.
    if (!calls) return out;
    for (gsize i = 0; i < g_variant_n_children(calls); ++i) {
      GVariant* call = g_variant_get_child_value(calls, i);
      GVariant* args = g_variant_get_child_value(call, 1);
      auto text = [&](gsize n) {
        GVariant* boxed = g_variant_get_child_value(args, n);
        // An argument may be wrapped in a variant or bare. Both branches give a reference of their
        // own, so inner and boxed are each released once.
        GVariant* inner = g_variant_is_of_type(boxed, G_VARIANT_TYPE_VARIANT)
                              ? g_variant_get_variant(boxed)
                              : g_variant_ref(boxed);
        std::string s = g_variant_get_string(inner, nullptr);
        g_variant_unref(inner);
        g_variant_unref(boxed);
        return s;
      };
      // Notify takes the application name, replaced id and icon first, which puts the summary at 3
      // and the body at 4.
      out.emplace_back(text(3), text(4));
      g_variant_unref(args);
      g_variant_unref(call);
    }
    g_variant_unref(calls);
    return out;
  }
};

TEST_F(NotificationServer, MissingServerIsAnErrorThenTheBodyArrivesEscaped) {
  DesktopNotifier notifier;
  EXPECT_THROW(notifier.show("Disk connected", "Photos is now connected."), Error);
  start_server();
  notifier.show("Disk connected", "<b>Photos</b> & more is now connected.");
  auto got = received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, "Disk connected");
  EXPECT_EQ(got[0].second, "&lt;b&gt;Photos&lt;/b&gt; &amp; more is now connected.");
}

}  // namespace
}  // namespace velmor::shell
