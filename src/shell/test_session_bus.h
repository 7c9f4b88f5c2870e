// Test fixture: a D-Bus session bus of the test's own (dbus-daemon), with
// python-dbusmock stand-ins for desktop services started on it. Tests only;
// main thread.
#pragma once

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace velmor::shell::testing {

inline pid_t spawn(std::vector<std::string> args, int out_fd = -1) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

class SessionBusTest : public ::testing::Test {
 protected:
  // One daemon for the whole test program: GIO keeps its session connection
  // for the life of the process, so a second daemon would never be seen.
  void SetUp() override {
    static const std::string address = [] {
      int fds[2];
      if (pipe(fds) != 0) return std::string();
      const pid_t bus =
          spawn({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, fds[1]);
      close(fds[1]);
      std::string text;
      char c;
      while (read(fds[0], &c, 1) == 1 && c != '\n') text.push_back(c);
      close(fds[0]);
      static pid_t daemon_pid = bus;
      std::atexit([] { stop(daemon_pid); });
      return text;
    }();
    ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  void TearDown() override {
    for (pid_t pid : mocks_) stop(pid);
    // Let the bus see the names go before the next test asks for them.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus) {
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
  }

  // Starts `python3 -m dbusmock ARGS...` and waits until it owns `name`.
  void start_mock(const std::string& name, std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/python3", "-m", "dbusmock"});
    mocks_.push_back(spawn(std::move(args)));
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_TRUE(bus);
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
      GVariant* r = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
          G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (r) {
        gboolean owned = FALSE;
        g_variant_get(r, "(b)", &owned);
        g_variant_unref(r);
        up = owned;
      }
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    g_object_unref(bus);
    ASSERT_TRUE(up) << name << " did not start";
  }

  // The argument tuples of every `method` call the mock at `name`/`path` received
  // (owned by the caller), or null.
  GVariant* method_calls(const char* name, const char* path, const char* method) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariant* r = g_dbus_connection_call_sync(
        bus, name, path, "org.freedesktop.DBus.Mock", "GetMethodCalls",
        g_variant_new("(s)", method), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    g_object_unref(bus);
    if (!r) return nullptr;
    GVariant* calls = g_variant_get_child_value(r, 0);
    g_variant_unref(r);
    return calls;
  }

  std::vector<pid_t> mocks_;
};

}  // namespace velmor::shell::testing
