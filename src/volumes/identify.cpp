#include "volumes/identify.h"

#include <fmt/format.h>

#include "util/error.h"
#include "util/text.h"
#include "volumes/path_grammar.h"
#include "volumes/volume_identity.h"

namespace velmor::volumes {

IdentifiedVolume identify_volume(const VolumeServices& services, const std::string& path) {
  const std::string resolved = services.resolve_path(path);
  const MountSnapshot snap = services.snapshot();

  // The innermost mount over the path; a later mount at the same place covers
  // an earlier one. "/" lies over everything, so this must count every mount,
  // not only the kept disks.
  const MountLine* innermost = nullptr;
  for (const auto& line : snap.lines) {
    if (!strip_mount_prefix(resolved, line.mount_point)) continue;
    if (!innermost || line.mount_point.size() >= innermost->mount_point.size()) innermost = &line;
  }
  if (!innermost || !innermost->disk || *innermost->disk >= snap.disks.size()) {
    throw Error(fmt::format("No mounted volume found for {}", resolved));
  }
  const MountedDisk& disk = snap.disks[*innermost->disk];
  if (disk.optical)
    throw Error("Installer or optical media volumes (.iso/CD-ROM) cannot be indexed");

  IdentifiedVolume v;
  v.filesystem = filesystem_name(disk.filesystem);
  v.uuid = volume_uuid(signature_text(disk.serial, v.filesystem, disk.total_space));
  v.signature = v.uuid;
  v.name = util::trim_unicode(disk.label);
  if (v.name.empty()) v.name = disk.mount_point;
  v.mount_point = disk.mount_point;
  v.root_path = resolved;
  v.total_space = clamp_to_int64(disk.total_space);
  v.available_space = clamp_to_int64(disk.available_space);
  return v;
}

}  // namespace velmor::volumes
