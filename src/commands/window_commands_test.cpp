/*
 * Checks the window, tray, dock and notification commands against a test app that records each
 * successful port call by name. Names put in its failing set make those operations throw without
 * being recorded, so the recorded list shows both the order of steps and where a command stopped.
 * Flags that reach no port are read from the shared state instead.
 */
#include <gtest/gtest.h>

#include "testing/test_dispatch.h"

namespace velmor::commands {
namespace {

using Calls = std::vector<std::string>;

TEST(WindowCommands, ShowSetsIconShowsRestoresAndFocuses) {
  TestDispatch t;
  EXPECT_EQ(t.text("show_main_window"), "null");
  EXPECT_EQ(t.app.calls, (Calls{"set_icon", "show", "unminimize", "focus"}));
}

TEST(WindowCommands, ShowIgnoresIconFailureButNotShowFailure) {
  TestDispatch t;
  t.app.failing = {"set_icon", "unminimize"};
  EXPECT_EQ(t.text("show_main_window"), "null");
  // The two failing steps are absent from the list, and the steps after each of them still ran.
  EXPECT_EQ(t.app.calls, (Calls{"show", "focus"}));

  t.app.calls.clear();
  t.app.failing = {"show"};
  EXPECT_EQ(t.text("show_main_window"), "ERR \"runtime error: window system is gone\"");
  // A failed show ends the command: the icon was set before it, but restore and focus were not
  // tried.
  EXPECT_EQ(t.app.calls, (Calls{"set_icon"}));
}

TEST(WindowCommands, ToggleMaximizeAndFullscreenAlternate) {
  // Both names must behave alike; each gets its own dispatcher, so the window starts out not
  // maximized.
  for (const char* command : {"toggle_main_window_maximize", "toggle_main_window_fullscreen"}) {
    TestDispatch t;
    EXPECT_EQ(t.text(command), "null");
    EXPECT_TRUE(t.app.maximized);
    EXPECT_EQ(t.text(command), "null");
    EXPECT_FALSE(t.app.maximized);
    // Every toggle asks the window first, which gives two calls per command.
    EXPECT_EQ(t.app.calls, (Calls{"is_maximized", "maximize", "is_maximized", "unmaximize"}));
    t.app.failing = {"is_maximized"};
    EXPECT_EQ(t.text(command), "ERR \"runtime error: window system is gone\"");
  }
}

TEST(WindowCommands, MissingWindowOrTray) {
  TestDispatch t;
  t.app.has_window = false;
  t.app.has_tray = false;
  for (const char* command : {"show_main_window", "minimize_main_window", "hide_main_window",
                              "toggle_main_window_maximize", "toggle_main_window_fullscreen"}) {
    EXPECT_EQ(t.text(command), "ERR \"Main window not found\"") << command;
  }
  EXPECT_EQ(t.text("set_tray_icon_visible", R"({"visible": false})"),
            "ERR \"Tray icon not found\"");
  // Nothing was recorded, so no command touched a port before finding its target missing.
  EXPECT_TRUE(t.app.calls.empty());
}

TEST(WindowCommands, MinimizeHideAndTray) {
  TestDispatch t;
  EXPECT_EQ(t.text("minimize_main_window"), "null");
  EXPECT_EQ(t.text("hide_main_window"), "null");
  EXPECT_EQ(t.text("set_tray_icon_visible", R"({"visible": false})"), "null");
  EXPECT_EQ(t.app.calls, (Calls{"minimize", "hide", "tray_hide"}));
  // Window and tray commands leave the notification flag alone.
  EXPECT_FALSE(t.state->notification_shown->load());
}

TEST(WindowCommands, DockFlag) {
  TestDispatch t;
  EXPECT_EQ(t.text("set_dock_icon_visible", R"({"visible": false})"), "null");
  EXPECT_FALSE(t.state->dock_icon_visible->load());
  EXPECT_EQ(t.text("set_dock_icon_preference", R"({"visible": true})"), "null");
  EXPECT_TRUE(t.state->dock_icon_visible->load());
  // Both dock commands change the same flag and make no port call.
  EXPECT_TRUE(t.app.calls.empty());
}

TEST(WindowCommands, NotificationSetsFlagOnlyWhenShown) {
  TestDispatch t;
  t.app.failing = {"notify"};
  t.app.fail_reason = "no notification server";
  // An empty body is a valid argument: the error here comes from the notifier, in its own words.
  EXPECT_EQ(t.text("send_system_notification", R"({"title": "T", "body": ""})"),
            "ERR \"no notification server\"");
  EXPECT_FALSE(t.state->notification_shown->load());
  t.app.failing.clear();
  EXPECT_EQ(t.text("send_system_notification", R"({"title": "T", "body": ""})"), "null");
  EXPECT_TRUE(t.state->notification_shown->load());
  // The failed attempt left no entry; the text after the last colon is the empty body.
  EXPECT_EQ(t.app.calls, (Calls{"notify:T:"}));
  // Leaving the body out is refused, unlike sending it empty.
  EXPECT_EQ(t.text("send_system_notification", R"({"title": "T"})"),
            "ERR \"invalid args `body` for command `send_system_notification`: command "
            "send_system_notification missing required key body\"");
}

}  // namespace
}  // namespace velmor::commands
