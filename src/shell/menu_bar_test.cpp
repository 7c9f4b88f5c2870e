/*
 * Sends ids through handle_menu_event with a fake event sink and a recording exit hook, then looks
 * at what was emitted or called. No window is created, so window actions have nothing to act on.
 * The last test covers the escaping of notification text.
 */
#include "shell/menu_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/command_handler.h"
#include "shell/notifier.h"
#include "testing/fake_event_sink.h"

namespace velmor::shell {
namespace {

TEST(MenuEvents, InterfaceIdsReachThePage) {
  velmor::testing::FakeEventSink events;
  App app;
  app.events = &events;
  for (std::string_view id : kInterfaceMenuIds) handle_menu_event(app, id);
  // One event for each id in kInterfaceMenuIds; adding or removing an id changes this count and
  // perhaps the index 11 below.
  ASSERT_EQ(events.events().size(), 17u);
  EXPECT_EQ(events.events()[0].name, "velmor://menu-action");
  EXPECT_EQ(events.events()[0].payload, "new_disk");
  EXPECT_EQ(events.events()[11].payload, "toggle_hide_grid_size");
}

TEST(MenuEvents, AnAcceleratorSaysSoToThePage) {
  velmor::testing::FakeEventSink events;
  App app;
  app.events = &events;
  handle_menu_event(app, "view_list", MenuSource::kKeys);
  handle_menu_event(app, "tray_quit", MenuSource::kKeys);  // no exit hook: nothing happens
  handle_menu_event(app, "no_such_id", MenuSource::kKeys);
  ASSERT_EQ(events.events().size(), 1u);
  // The text is compared whole, so the order of the two keys is part of the check.
  EXPECT_EQ(events.events()[0].payload.dump(), R"({"id":"view_list","source":"keys"})");
}

TEST(MenuEvents, TrayIdsActInTheCoreAndOthersAreIgnored) {
  velmor::testing::FakeEventSink events;
  App app;
  app.events = &events;
  std::vector<int> exits;
  app.exit = [&](int code) { exits.push_back(code); };
  *app.flags.notification_shown = true;
  handle_menu_event(app, "tray_quit");
  handle_menu_event(app, "tray_toggle_window");  // no window: only the flag is cleared
  // Close to "tray_quit" but not an id, so it must not add a second exit code.
  handle_menu_event(app, "quit");
  handle_menu_event(app, "");
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_FALSE(*app.flags.notification_shown);
  EXPECT_TRUE(events.events().empty());
}

TEST(Notifications, BodyIsEscapedForTheServer) {
  EXPECT_EQ(escape_notification_body("<b>Disk</b> & \"USB\""),
            "&lt;b&gt;Disk&lt;/b&gt; &amp; &quot;USB&quot;");
}

}  // namespace
}  // namespace velmor::shell
