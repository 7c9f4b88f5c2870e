// Reading /proc/self/mountinfo: one entry per line in file order, with the
// kernel's octal escapes (\040 for a space, ...) decoded. Pure parsing; any
// thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmor::volumes {

struct MountInfoLine {
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;         // the folder of the file system mounted here
  std::string mount_point;  // without a trailing "/" ("/" for the root)
  std::string fstype;       // e.g. "ext4", "fuseblk"
  std::string source;       // e.g. "/dev/sda1", "tmpfs"
  std::string super_options;
};

// Decodes \ooo octal escapes; other bytes stay as they are.
std::string decode_mount_escapes(std::string_view text);

// Parses the whole file; malformed lines are skipped.
std::vector<MountInfoLine> parse_mountinfo(std::string_view contents);

}  // namespace velmor::volumes
