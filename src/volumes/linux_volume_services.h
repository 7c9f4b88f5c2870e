// The Linux VolumeServices: the mounts of /proc/self/mountinfo in file order,
// kept when backed by a real disk (no optical drives, RAM disks, mounted
// images, sub-folder binds, boot partitions), with labels and file-system
// details from udev's records, its /dev/disk links or libblkid, the serial
// rules that match what Windows reports for FAT, exFAT and NTFS, and statvfs
// sizes. All system paths but the mount points are read below `sysroot`, so
// tests can feed fixture trees. Stateless; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "volumes/volume_services.h"

namespace velmor::volumes {

class LinuxVolumeServices final : public VolumeServices {
 public:
  explicit LinuxVolumeServices(std::filesystem::path sysroot = "/");
  // Throws "Cannot read mount list {file}" when mountinfo cannot be read.
  MountSnapshot snapshot() const override;

 private:
  std::string sysroot_;  // "" for the real root
};

// The display name of a Linux file-system type; `version` is the probed
// version ("FAT32", "FAT16", ...) and `probed_type` the type found on the
// device (used for fuseblk).
std::string linux_filesystem_display_name(std::string_view fstype, std::string_view probed_type,
                                          std::string_view version);

// The serial of a volume from its file-system UUID text: FAT/exFAT "XXXX-XXXX"
// as one hex number, NTFS the low 32 bits of its 64-bit serial, other kinds
// the low 32 bits of the XOR of the UUID's two halves. Absent when the text
// has the wrong form.
std::optional<std::uint32_t> serial_from_fs_uuid(std::string_view display_fs,
                                                 std::string_view uuid);

// Decodes udev's \xNN escapes (labels in /dev/disk/by-label and ID_FS_LABEL_ENC).
std::string decode_udev_escapes(std::string_view text);

}  // namespace velmor::volumes
