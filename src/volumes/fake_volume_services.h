// A VolumeServices that holds its list of disks instead of reading the system,
// for tests and the headless driver. It replaces only the mount list, labels,
// file systems, serials and sizes: paths are still resolved with realpath and
// matched to the fake mount points like real ones. Thread-safe.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "volumes/volume_services.h"

namespace velmor::volumes {

// Reads a JSON array of {"mountPoint", "label", "filesystem", "serial",
// "total", "available", "optical"} objects ("mountPoint", "filesystem" and
// "serial" required). Throws "Cannot read fake volume list {path}" with the
// reason as cause.
std::vector<MountedDisk> load_fake_disk_list(const std::filesystem::path& path);

class FakeVolumeServices final : public VolumeServices {
 public:
  explicit FakeVolumeServices(std::vector<MountedDisk> disks = {});
  // Backed by a list file, read again whenever it changes (size, time or inode).
  static FakeVolumeServices from_file(std::filesystem::path path);

  FakeVolumeServices(FakeVolumeServices&& other) noexcept;

  void set_disks(std::vector<MountedDisk> disks);
  MountSnapshot snapshot() const override;

 private:
  mutable std::mutex mutex_;
  mutable std::vector<MountedDisk> disks_;
  std::optional<std::filesystem::path> file_;
  struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    std::int64_t mtime_ns = 0;
    bool operator==(const Stamp&) const = default;
  };
  mutable std::optional<Stamp> stamp_;
};

}  // namespace velmor::volumes
