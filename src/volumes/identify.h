// Turns a folder path into the identity of the mounted volume that holds it.
// Keeps no state: each call takes its own snapshot of the mounts, so it may run
// on any thread, several at once (commands and the scanner do).
#pragma once

#include <cstdint>
#include <string>

#include "volumes/volume_services.h"

namespace velmor::volumes {

struct IdentifiedVolume {
  std::string uuid;
  std::string signature;  // the same text as uuid
  std::string name;       // trimmed label, or the mount point when blank
  std::string filesystem;
  std::string mount_point;
  std::string root_path;             // the resolved path
  std::int64_t total_space = 0;      // clamped to the signed range
  std::int64_t available_space = 0;  // the same; 0 when unknown
};

// Throws "Cannot resolve path {path}" (the path as given), "No mounted volume
// found for {resolved}" when the innermost mount over the path is not a kept
// disk, or "Installer or optical media volumes (.iso/CD-ROM) cannot be indexed".
IdentifiedVolume identify_volume(const VolumeServices& services, const std::string& path);

}  // namespace velmor::volumes
