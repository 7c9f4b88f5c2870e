/*
 * Drives VolumeWatcher with in-memory ports, calling cycle() or step() directly so that no thread
 * or real pause is needed. Desk's ports read its fields at call time: a test changes the disks or
 * a failure flag between cycles, then checks the recorded notes, events and log. The last test
 * instead lists through connected_volume_names with fake disks, a cache and a fake clock, to check
 * what the fresh flag changes.
 */
#include "shell/watcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "shell/setup.h"
#include "util/clock.h"
#include "volumes/connected_volumes.h"
#include "volumes/fake_volume_services.h"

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

  // The ports capture this, so the Desk must outlive the watcher and must not move.
  // wait_for_change stays empty, which would make step() sleep for the whole interval; tests built
  // on Desk therefore call cycle().
  VolumeWatcher watcher() {
    WatcherPorts p;
    p.list = [this](bool) {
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
  // The second listing holds the same two ids, so cycle() returns before it notifies or emits.
  w.cycle();
  EXPECT_TRUE(d.notes.empty());
  EXPECT_EQ(d.events, 0);
}

TEST(Watcher, NewDiskWhileHiddenIsNotifiedOnce) {
  Desk d;
  VolumeWatcher w = d.watcher();
  // Records the empty set as the baseline. Without this cycle the two disks below would themselves
  // become the baseline and go unannounced.
  w.cycle();
  d.disks = {{"a", "Photos"}, {"b", "Backup"}};
  w.cycle();
  // The map is walked in key order, so "a" is announced before "b". The two notifications share a
  // single event, while shown counts both.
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
  // The set goes from {a} to {c}: the size stays 1, but the ids differ, so there is one event, and
  // a note for c alone.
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
  // The failed attempt still stored {a}, so this cycle finds no difference and does not try the
  // notification again.
  w.cycle();
  EXPECT_EQ(d.events, 1);
}

// The unmount wakes the watcher through the mount table, and the listing it
// then reads must be the disks' own, not the cached one a command left
// moments before; the commands that share the cache see the change as well.
TEST(Watcher, AMountTableChangeIsListedPastTheCache) {
  volumes::MountedDisk stick;
  stick.label = "Photos";
  stick.filesystem = "ext4";
  stick.mount_point = "/media/u/Photos";
  stick.serial = 7;
  stick.total_space = 1000;
  volumes::FakeVolumeServices disks({stick});
  volumes::ConnectedVolumeCache cache;
  FakeClock clock;
  bool changed = false;
  int events = 0;
  WatcherPorts p;
  p.list = [&](bool fresh) { return connected_volume_names(disks, fresh, cache, clock); };
  // Returns at once and resets the flag, so one change makes one step() fresh.
  p.wait_for_change = [&](std::chrono::milliseconds) { return std::exchange(changed, false); };
  // With the user looking, notify_new() returns early, so the notify and notification_shown ports
  // can stay empty.
  p.user_is_looking = [] { return true; };
  p.emit_changed = [&] { ++events; };
  p.log = [](const std::string&) {};
  VolumeWatcher w(std::move(p));
  w.cycle();

  clock.advance(std::chrono::milliseconds(300));
  EXPECT_EQ(volumes::enumerate_connected_volumes(disks, cache, clock).size(), 1u);
  disks.set_disks({});
  changed = true;
  w.step();
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(volumes::enumerate_connected_volumes(disks, cache, clock).empty());

  // Without a change the pause alone may still be answered from the cache.
  disks.set_disks({stick});
  // The stick is back, but cycle() defaults to fresh = false and the clock has not moved since the
  // last fresh listing, so the cached empty listing still answers and no event follows.
  w.cycle();
  EXPECT_EQ(events, 1);
  changed = true;
  w.step();
  EXPECT_EQ(events, 2);
}

}  // namespace
}  // namespace velmor::shell
