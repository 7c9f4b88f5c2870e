// VolumeServices is the port through which the core sees mounted disks: one
// consistent snapshot of every mount and of the disks kept for cataloguing,
// and the resolution of a path. LinuxVolumeServices reads the system; the fake
// holds a list for tests and the headless driver. Implementations are safe to
// call from several threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::volumes {

// One kept disk at one mount point (a disk mounted twice gives two entries).
struct MountedDisk {
  std::string label;        // possibly empty
  std::string filesystem;   // display name: "NTFS", "FAT32", "exFAT", "ext4", ...
  std::string mount_point;  // "/" or a path without trailing "/"
  std::uint32_t serial = 0;
  std::uint64_t total_space = 0;      // 0 when unknown
  std::uint64_t available_space = 0;  // 0 when unknown
  bool optical = false;

  bool operator==(const MountedDisk&) const = default;
};

// Every mount point in mount order; `disk` indexes MountSnapshot::disks when
// the mount is a kept disk.
struct MountLine {
  std::string mount_point;
  std::optional<std::size_t> disk;
};

struct MountSnapshot {
  std::vector<MountLine> lines;
  std::vector<MountedDisk> disks;
};

class VolumeServices {
 public:
  virtual ~VolumeServices() = default;

  // A fresh snapshot; throws velmor::Error when the mount list cannot be read.
  virtual MountSnapshot snapshot() const = 0;

  // The canonical absolute form of an existing path (links resolved).
  // Throws "Cannot resolve path {path}" with the system's error as cause.
  virtual std::string resolve_path(const std::string& path) const;
};

// The kept disks of a fresh snapshot, in mount order.
std::vector<MountedDisk> list_mounted_disks(const VolumeServices& services);

}  // namespace velmor::volumes
