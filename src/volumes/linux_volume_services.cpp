/*
 * Builds a MountSnapshot from the kernel's mount list. snapshot() parses the list and, for each
 * line, finds the block device, drops what is not a wanted disk, gathers the type, label and uuid,
 * and derives display name, serial and sizes. Rejected lines stay in the snapshot without a disk,
 * because they can still cover a folder of a disk below them. Reader prefixes system paths with
 * the sysroot, while statfs and statvfs take the mount point as it stands. No state is kept but
 * the sysroot.
 */
#include "volumes/linux_volume_services.h"

#include <blkid/blkid.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <fmt/format.h>

#include "util/error.h"
#include "volumes/mountinfo.h"

namespace velmor::volumes {
namespace {

// Reads until the end instead of asking for a size, since files under /proc report a size of zero.
// Absent means the file could not be opened; an empty file gives an empty text.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Returns the link's text without following it further; callers use just its last component.
// readlink adds no terminating NUL, so the returned length sets the end. Absent when the path is
// missing or is not a link.
std::optional<std::string> read_link(const std::string& path) {
  char buf[4096];
  ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
  if (n < 0) return std::nullopt;
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string base_name(std::string_view path) {
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The values read from sysfs end in a newline. The casts matter because isspace is undefined for
// negative char values.
std::string trim_ascii(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t b = 0;
  while (b < text.size() && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  return text.substr(b);
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// What is known of the file system on a device.
struct DeviceInfo {
  std::string type;
  std::string version;
  std::string uuid;
  std::string label;
  bool cdrom = false;
  bool known = false;  // type, uuid and label came from an authoritative source
};

// Finds key=value in a comma-separated list; the first match wins. The '=' must follow the key
// directly, so with "rw,subvolid=256,subvol=/@home" the key "subvol" skips "subvolid" and yields
// "/@home".
std::optional<std::string> option_value(std::string_view options, std::string_view key) {
  std::size_t pos = 0;
  while (pos <= options.size()) {
    std::size_t end = options.find(',', pos);
    if (end == std::string_view::npos) end = options.size();
    std::string_view opt = options.substr(pos, end - pos);
    if (starts_with(opt, key) && opt.size() > key.size() && opt[key.size()] == '=') {
      return std::string(opt.substr(key.size() + 1));
    }
    pos = end + 1;
  }
  return std::nullopt;
}

class Reader {
 public:
  explicit Reader(const std::string& sysroot) : root_(sysroot) {}

  // Plain concatenation: path must begin with '/', and the constructor of LinuxVolumeServices has
  // already removed trailing slashes from the root.
  std::string at(std::string_view path) const { return root_ + std::string(path); }

  // The kernel name of the block device behind a mount line ("sda1") and its
  // device numbers ("8:1"), or absent when the line is not block-backed.
  std::optional<std::pair<std::string, std::string>> block_device(const MountInfoLine& line) const {
    if (line.major != 0) {
      std::string numbers = fmt::format("{}:{}", line.major, line.minor);
      // The link's last component is the kernel name. If the link is missing, the source field
      // below gets a second chance.
      auto target = read_link(at("/sys/dev/block/" + numbers));
      if (target) return std::make_pair(base_name(*target), numbers);
    }
    // btrfs and a few others report an anonymous device; the source names the disk.
    if (!starts_with(line.source, "/dev/")) return std::nullopt;
    std::string name = base_name(line.source);
    // A source under /dev may itself be a link to the kernel's node, so the name comes from the
    // target when there is one.
    if (auto target = read_link(at(line.source))) name = base_name(*target);
    // These are the disk's real numbers, not the anonymous ones of the mount line; device_info
    // needs them to find the udev record. Without this file the line counts as having no disk.
    auto numbers = read_file(at("/sys/class/block/" + name + "/dev"));
    if (!numbers) return std::nullopt;
    return std::make_pair(name, trim_ascii(*numbers));
  }

  bool scsi_optical(const std::string& name) const {
    auto type = read_file(at("/sys/class/block/" + name + "/device/type"));
    return type && trim_ascii(*type) == "5";
  }

  // Asks three sources in turn: the udev record, libblkid, then the /dev/disk links. A udev record
  // with a type is final, even if it has no label or uuid. The links supply only label and uuid,
  // so a FAT volume known through them alone is named "FAT".
  DeviceInfo device_info(const std::string& name, const std::string& numbers) const {
    DeviceInfo info;
    if (auto data = read_file(at("/run/udev/data/b" + numbers))) {
      std::map<std::string, std::string> env;
      std::istringstream lines(*data);
      std::string l;
      while (std::getline(lines, l)) {
        if (!starts_with(l, "E:")) continue;
        auto eq = l.find('=');
        if (eq == std::string::npos) continue;
        // For "E:ID_FS_TYPE=ext4" the '=' is at 12, so the key is the 10 characters from 2.
        // Splitting at the first '=' keeps later ones in the value.
        env[l.substr(2, eq - 2)] = l.substr(eq + 1);
      }
      // Set before the type is looked at, so an optical mark survives when the later sources have
      // to fill in the rest.
      info.cdrom = env.count("ID_CDROM") && env["ID_CDROM"] == "1";
      if (env.count("ID_FS_TYPE")) {
        info.known = true;
        info.type = env["ID_FS_TYPE"];
        info.version = env["ID_FS_VERSION"];
        info.uuid = env["ID_FS_UUID"];
        // The encoded label is preferred because the plain one has characters replaced, such as
        // "Data_Disk" for "Data Disk".
        info.label = env.count("ID_FS_LABEL_ENC") ? decode_udev_escapes(env["ID_FS_LABEL_ENC"])
                                                  : env["ID_FS_LABEL"];
        return info;
      }
    }
    if (probe_blkid(name, info)) return info;
    info.label = link_for(name, "/dev/disk/by-label");
    info.uuid = link_for(name, "/dev/disk/by-uuid");
    return info;
  }

 private:
  // The decoded name of the link in `dir` that points at the device, or "".
  std::string link_for(const std::string& name, const char* dir) const {
    struct Closer {
      void operator()(DIR* d) const { closedir(d); }
    };
    std::unique_ptr<DIR, Closer> d(opendir(at(dir).c_str()));
    if (!d) return {};
    while (dirent* e = readdir(d.get())) {
      std::string entry = e->d_name;
      if (entry == "." || entry == "..") continue;
      auto target = read_link(at(dir) + "/" + entry);
      if (target && base_name(*target) == name) return decode_udev_escapes(entry);
    }
    return {};
  }

  // Reads the superblock of the device node itself. Returns false when the node cannot be opened
  // or no type is found, and the caller then turns to the links.
  bool probe_blkid(const std::string& name, DeviceInfo& info) const {
    std::string dev = at("/dev/" + name);
    blkid_probe pr = blkid_new_probe_from_filename(dev.c_str());
    if (!pr) return false;
    // Frees the probe on every return below. The looked-up values point into it, so the lambda
    // copies them into strings.
    std::unique_ptr<std::remove_pointer_t<blkid_probe>, decltype(&blkid_free_probe)> guard(
        pr, &blkid_free_probe);
    blkid_probe_enable_superblocks(pr, 1);
    blkid_probe_set_superblocks_flags(
        pr, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE | BLKID_SUBLKS_VERSION);
    // Nonzero covers an error, nothing found and an ambiguous result alike; none of them gives a
    // type to rely on.
    if (blkid_do_safeprobe(pr) != 0) return false;
    auto value = [&](const char* key) {
      const char* data = nullptr;
      std::size_t len = 0;
      if (blkid_probe_lookup_value(pr, key, &data, &len) != 0 || !data) return std::string();
      return std::string(data);  // NUL-terminated; len counts the NUL
    };
    info.type = value("TYPE");
    info.version = value("VERSION");
    info.uuid = value("UUID");
    info.label = value("LABEL");
    info.known = !info.type.empty();
    return info.known;
  }

  std::string root_;
};

bool is_boot_mount(std::string_view mp) {
  return mp == "/boot" || mp == "/boot/efi" || mp == "/efi";
}

// Applied to loop devices only: a loop-mounted ext4 file system is still kept as a disk.
bool is_image_fs(std::string_view fs) {
  return fs == "iso9660" || fs == "udf" || fs == "squashfs" || fs == "erofs";
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::uint64_t> parse_hex(std::string_view text) {
  // Sixteen digits fill 64 bits exactly, so the shifts below cannot push any out.
  if (text.empty() || text.size() > 16) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    int h = hex_value(c);
    if (h < 0) return std::nullopt;
    v = (v << 4) | static_cast<std::uint64_t>(h);
  }
  return v;
}

// The first word of the file system id that the kernel reports for the mounted folder, so the
// mount point must be reachable on the running system.
std::optional<std::uint32_t> statfs_serial(const std::string& mount_point) {
  struct statfs st {};
  if (statfs(mount_point.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint32_t>(st.f_fsid.__val[0]);
}

}  // namespace

std::string decode_udev_escapes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An incomplete or non-hex escape is copied as it stands. "\x2f" gives 2 * 16 + 15 = 47, which
    // is '/'; the index then moves past the three extra characters.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
        hex_value(text[i + 2]) >= 0 && hex_value(text[i + 3]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 2]) * 16 + hex_value(text[i + 3]));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string linux_filesystem_display_name(std::string_view fstype, std::string_view probed_type,
                                          std::string_view version) {
  std::string_view fs = fstype;
  // fuseblk names only the driver layer, so the type found on the device replaces it when known.
  // The result becomes part of the volume's identity, so changing a name here changes uuids.
  if (fs == "fuseblk" && !probed_type.empty()) fs = probed_type;
  if (fs == "vfat" || fs == "msdos") return version == "FAT32" ? "FAT32" : "FAT";
  if (fs == "exfat") return "exFAT";
  if (fs == "ntfs" || fs == "ntfs3") return "NTFS";
  if (fs == "udf") return "UDF";
  return std::string(fs);
}

std::optional<std::uint32_t> serial_from_fs_uuid(std::string_view display_fs,
                                                 std::string_view uuid) {
  if (display_fs == "FAT32" || display_fs == "FAT" || display_fs == "exFAT") {
    if (uuid.size() != 9 || uuid[4] != '-') return std::nullopt;
    auto hi = parse_hex(uuid.substr(0, 4));
    auto lo = parse_hex(uuid.substr(5, 4));
    if (!hi || !lo) return std::nullopt;
    // "ABCD-1234" becomes 0xABCD << 16 | 0x1234 = 0xABCD1234.
    return static_cast<std::uint32_t>((*hi << 16) | *lo);
  }
  if (display_fs == "NTFS") {
    auto v = parse_hex(uuid);
    // parse_hex also accepts shorter texts, hence the length check. "0123456789ABCDEF" keeps its
    // low half, 0x89ABCDEF.
    if (!v || uuid.size() != 16) return std::nullopt;
    return static_cast<std::uint32_t>(*v & 0xffffffffu);
  }
  std::string digits;
  for (char c : uuid) {
    if (c != '-') digits += c;
  }
  if (digits.size() != 32) return std::nullopt;
  auto hi = parse_hex(std::string_view(digits).substr(0, 16));
  auto lo = parse_hex(std::string_view(digits).substr(16, 16));
  if (!hi || !lo) return std::nullopt;
  // For 00112233-4455-6677-8899-aabbccddeeff the low halves are 0x44556677 and 0xccddeeff, and
  // their XOR is 0x88888888.
  return static_cast<std::uint32_t>((*hi ^ *lo) & 0xffffffffu);
}

LinuxVolumeServices::LinuxVolumeServices(std::filesystem::path sysroot) {
  // "/" becomes "", so that joining it with "/proc/..." gives no double slash.
  sysroot_ = sysroot.string();
  while (!sysroot_.empty() && sysroot_.back() == '/') sysroot_.pop_back();
}

MountSnapshot LinuxVolumeServices::snapshot() const {
  Reader reader(sysroot_);
  const std::string file = reader.at("/proc/self/mountinfo");
  auto contents = read_file(file);
  if (!contents) {
    throw Error(fmt::format("Cannot read mount list {}", file), Error(std::strerror(errno)));
  }
  MountSnapshot snap;
  for (const auto& line : parse_mountinfo(*contents)) {
    MountLine out{line.mount_point, std::nullopt};
    // A lambda, so that each early return rejects the disk but not the mount line.
    auto disk = [&]() -> std::optional<MountedDisk> {
      auto dev = reader.block_device(line);
      if (!dev) return std::nullopt;
      const auto& [name, numbers] = *dev;
      if (starts_with(name, "ram") || starts_with(name, "zram") || starts_with(name, "sr")) {
        return std::nullopt;
      }
      if (starts_with(name, "loop") && is_image_fs(line.fstype)) return std::nullopt;
      if (line.root != "/") {
        // A btrfs subvolume mounts a folder of its file system; a bind mount of one does not.
        auto subvol = option_value(line.super_options, "subvol");
        // Root "/@home" with subvol=/@home is the whole subvolume and is kept; root "/@home/me"
        // with the same option is a bind mount and is dropped.
        if (line.fstype != "btrfs" || !subvol || *subvol != line.root) return std::nullopt;
      }
      if (is_boot_mount(line.mount_point)) return std::nullopt;
      if (reader.scsi_optical(name)) return std::nullopt;
      DeviceInfo info = reader.device_info(name, numbers);
      if (info.cdrom) return std::nullopt;

      MountedDisk d;
      d.mount_point = line.mount_point;
      d.label = info.label;
      d.filesystem = linux_filesystem_display_name(line.fstype, info.type, info.version);
      std::optional<std::uint32_t> serial;
      if (line.fstype == "ext2" || line.fstype == "ext3" || line.fstype == "ext4" ||
          line.fstype == "btrfs") {
        serial = statfs_serial(line.mount_point);
      } else {
        serial = serial_from_fs_uuid(d.filesystem, info.uuid);
      }
      // The serial is part of the identity, so a disk without one is left out instead of getting a
      // made-up value.
      if (!serial) return std::nullopt;
      d.serial = *serial;
      struct statvfs vfs {};
      if (statvfs(line.mount_point.c_str(), &vfs) == 0) {
        // Both block counts are in units of f_frsize; the casts make the products 64-bit. If
        // statvfs fails, the disk is kept with its default sizes.
        d.total_space = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
        d.available_space = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
      }
      return d;
    }();
    if (disk) {
      // Taken before the push, the size is the index the new disk will have; identify_volume
      // follows it from the line to the disk.
      out.disk = snap.disks.size();
      snap.disks.push_back(std::move(*disk));
    }
    snap.lines.push_back(std::move(out));
  }
  return snap;
}

}  // namespace velmor::volumes
