/*
 * Resolves paths through realpath, wrapping each failure's cause in an error that names the path,
 * and reduces a snapshot to its disks.
 */
#include "volumes/volume_services.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "util/error.h"

namespace velmor::volumes {

std::string VolumeServices::resolve_path(const std::string& path) const {
  const std::string message = fmt::format("Cannot resolve path {}", path);
  // c_str() would end at the NUL, so realpath would resolve only the prefix.
  if (path.find('\0') != std::string::npos) throw Error(message, Error("Path contains a NUL byte"));
  std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
  if (!resolved) throw Error(message, Error(std::strerror(errno)));
  return resolved.get();
}

std::vector<MountedDisk> list_mounted_disks(const VolumeServices& services) {
  return services.snapshot().disks;
}

}  // namespace velmor::volumes
