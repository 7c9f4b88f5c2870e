#include "shell/mount_changes.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace velmor::shell {
namespace {

using std::chrono::milliseconds;

// In a child with a mount namespace of its own, so the machine's mounts are
// left alone; needs a process that may mount (root), otherwise it skips.
// Exit codes: 0 passed, 77 cannot mount here, others the failed check.
int mount_and_unmount_in_own_namespace() {
  if (unshare(CLONE_NEWNS) != 0) return 77;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
  char dir[] = "/tmp/velmor-mount-watch-XXXXXX";
  if (!mkdtemp(dir)) return 77;
  MountTableWatch watch;
  int code = 0;
  if (watch.wait(milliseconds(0))) code = 1;  // nothing changed yet
  if (code == 0 && mount("velmor", dir, "tmpfs", 0, "size=1m") != 0) code = 77;
  if (code == 0 && !watch.wait(milliseconds(5000))) code = 2;  // the mount wakes it
  if (code == 0 && watch.wait(milliseconds(0))) code = 3;      // once
  if (code == 0 && umount(dir) != 0) code = 77;
  if (code == 0 && !watch.wait(milliseconds(5000))) code = 4;  // the unmount too
  umount(dir);
  rmdir(dir);
  return code;
}

TEST(MountTableWatch, WakesOnMountAndUnmount) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(mount_and_unmount_in_own_namespace());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "this process may not mount";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace velmor::shell
