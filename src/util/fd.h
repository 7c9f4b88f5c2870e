// Fd: the owner of one open file descriptor, closed when the owner goes away.
// Move-only; an owner is used by one thread at a time.
#pragma once

#include <unistd.h>

#include <utility>

namespace velmor::util {

class Fd {
 public:
  explicit Fd(int fd = -1) noexcept : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }
  // Hands the descriptor to the caller, who closes it from now on.
  int release() noexcept { return std::exchange(fd_, -1); }
  // Closes the descriptor held so far and keeps `fd` instead.
  void reset(int fd = -1) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

}  // namespace velmor::util
