#include "shell/watcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace velmor::shell {
namespace {

// Fake disks and desktop: what the watcher lists, whether the user looks at
// the window, and what it notified, emitted and logged.
struct Desk {
  ConnectedVolumeNames disks;
  bool list_fails = false;
  bool looking = false;
  bool notify_fails = false;
  std::vector<std::string> notes;
  int events = 0;
  int shown = 0;
  std::vector<std::string> log;

  VolumeWatcher watcher() {
    WatcherPorts p;
    p.list = [this] {
      if (list_fails) throw std::runtime_error("Cannot read volume information for /media/usb");
      return disks;
    };
    p.user_is_looking = [this] { return looking; };
    p.notify = [this](const std::string& title, const std::string& body) {
      if (notify_fails) throw std::runtime_error("No notification server");
      notes.push_back(title + " / " + body);
    };
    p.emit_changed = [this] { ++events; };
    p.notification_shown = [this] { ++shown; };
    p.log = [this](const std::string& line) { log.push_back(line); };
    return VolumeWatcher(std::move(p));
  }
};

TEST(Watcher, FirstCycleOnlyRecords) {
  Desk d;
  d.disks = {{"a", "Photos"}, {"b", "Backup"}};
  VolumeWatcher w = d.watcher();
  w.cycle();
  w.cycle();
  EXPECT_TRUE(d.notes.empty());
  EXPECT_EQ(d.events, 0);
}

TEST(Watcher, NewDiskWhileHiddenIsNotifiedOnce) {
  Desk d;
  VolumeWatcher w = d.watcher();
  w.cycle();
  d.disks = {{"a", "Photos"}, {"b", "Backup"}};
  w.cycle();
  EXPECT_EQ(d.notes, (std::vector<std::string>{"Disk connected / Photos is now connected.",
                                               "Disk connected / Backup is now connected."}));
  EXPECT_EQ(d.events, 1);
  EXPECT_EQ(d.shown, 2);
  w.cycle();
  EXPECT_EQ(d.events, 1);
}

TEST(Watcher, UserLookingGetsTheEventOnly) {
  Desk d;
  VolumeWatcher w = d.watcher();
  w.cycle();
  d.looking = true;
  d.disks = {{"a", "Photos"}};
  w.cycle();
  EXPECT_TRUE(d.notes.empty());
  EXPECT_EQ(d.events, 1);
}

TEST(Watcher, RemovalAndSwapWithinOnePause) {
  Desk d;
  d.disks = {{"a", "Photos"}, {"b", "Backup"}};
  VolumeWatcher w = d.watcher();
  w.cycle();
  d.disks = {{"a", "Photos"}};
  w.cycle();
  EXPECT_TRUE(d.notes.empty());
  EXPECT_EQ(d.events, 1);
  d.disks = {{"c", "Camera"}};
  w.cycle();
  EXPECT_EQ(d.notes, (std::vector<std::string>{"Disk connected / Camera is now connected."}));
  EXPECT_EQ(d.events, 2);
}

TEST(Watcher, FailedListingKeepsThePreviousSet) {
  Desk d;
  d.disks = {{"a", "Photos"}};
  VolumeWatcher w = d.watcher();
  w.cycle();
  d.list_fails = true;
  w.cycle();
  EXPECT_EQ(d.log,
            (std::vector<std::string>{
                "Cannot poll connected volumes: Cannot read volume information for /media/usb"}));
  d.list_fails = false;
  w.cycle();
  EXPECT_EQ(d.events, 0);
  EXPECT_TRUE(d.notes.empty());
}

TEST(Watcher, FailedNotificationIsLoggedAndNotAnnouncedAgain) {
  Desk d;
  VolumeWatcher w = d.watcher();
  w.cycle();
  d.notify_fails = true;
  d.disks = {{"a", "Photos"}};
  w.cycle();
  EXPECT_EQ(
      d.log,
      (std::vector<std::string>{"Cannot send native disk notification: No notification server"}));
  EXPECT_EQ(d.shown, 0);
  EXPECT_EQ(d.events, 1);
  d.notify_fails = false;
  w.cycle();
  EXPECT_EQ(d.events, 1);
}

}  // namespace
}  // namespace velmor::shell
