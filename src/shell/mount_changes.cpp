/*
 * Waits for a change in the process's mount table by polling /proc/self/mountinfo, where the
 * kernel signals one as POLLPRI. Without a usable descriptor, wait just sleeps for the limit and
 * returns false.
 */
#include "shell/mount_changes.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <thread>

namespace velmor::shell {

MountTableWatch::MountTableWatch() : fd_(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {}

MountTableWatch::~MountTableWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool MountTableWatch::wait(std::chrono::milliseconds limit) {
  if (fd_ < 0) {
    std::this_thread::sleep_for(limit);
    return false;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + limit;
  for (;;) {
    // Recomputed on each pass, so a poll interrupted by a signal continues with the time left.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    pollfd p{fd_, POLLPRI, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    if (n > 0 && (p.revents & POLLNVAL)) {
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) {
      // Sleeping out the remainder keeps a caller that loops on wait from spinning.
      std::this_thread::sleep_for(std::max(left, std::chrono::milliseconds(0)));
      return false;
    }
  }
}

}  // namespace velmor::shell
