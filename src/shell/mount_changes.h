// Wakes the connected-volume watcher when the mount table of this process
// changes: the kernel marks /proc/self/mountinfo with POLLPRI on every mount
// and unmount. One thread waits on an instance at a time.
#pragma once

#include <chrono>

namespace velmor::shell {

class MountTableWatch {
 public:
  // Without a readable mount table, wait() only sleeps.
  MountTableWatch();
  ~MountTableWatch();
  MountTableWatch(const MountTableWatch&) = delete;
  MountTableWatch& operator=(const MountTableWatch&) = delete;

  // Waits up to `limit`; true as soon as the table changed since the last
  // wait (or since opening).
  bool wait(std::chrono::milliseconds limit);

 private:
  int fd_ = -1;
};

}  // namespace velmor::shell
