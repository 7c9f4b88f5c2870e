/*
 * Checks that with an empty App the window and tray come back null, while events and notifications
 * fail only when used.
 */
#include "shell/app_ports.h"

#include <gtest/gtest.h>

#include "util/error.h"

namespace velmor::shell {
namespace {

TEST(AppPorts, MissingWindowTrayAndPageAreReported) {
  App app;
  ShellAppHandle handle(app);
  EXPECT_EQ(handle.main_window(), nullptr);
  EXPECT_EQ(handle.tray(), nullptr);
  EXPECT_THROW(handle.events().emit("velmor://menu-action", "new_disk"), Error);
  EXPECT_THROW(handle.notifier().notify("Disk connected", "x"), Error);
}

}  // namespace
}  // namespace velmor::shell
