/*
 * Tests the parsing and naming helpers on plain text, then the whole snapshot against a made-up
 * system tree. Fixture collects devices, udev records, links and mount lines, and services()
 * writes the mount list and returns an object that reads below that tree. The mount points are
 * real folders outside it, because sizes and some serials are asked of the running kernel. Later
 * tests carry the snapshot on into enumerate_connected_volumes and identify_volume.
 */
#include "volumes/linux_volume_services.h"

#include <sys/statfs.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "util/error.h"
#include "volumes/connected_volumes.h"
#include "volumes/identify.h"
#include "volumes/mountinfo.h"

namespace velmor::volumes {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(Mountinfo, ParsesFieldsAndDecodesEscapes) {
  const std::string text =
      "36 35 98:0 /mnt1 /mnt/parent\\040with\\011tab\\134 rw,noatime master:1 - ext3 /dev/root "
      "rw,errors=continue\n"
      "37 35 0:31 / /media/usb/ rw shared:2 master:3 - vfat /dev/sdb1 rw,fmask=0022\n"
      "garbage line\n"
      "38 35 8:1 / /x rw - ext4\n";
  // Two lines survive: the garbage has no fields to read, and the last line ends after its type,
  // without source or options. The good lines have one and two optional fields before the "-", so
  // later fields cannot be found at a fixed position.
  auto lines = parse_mountinfo(text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].major, 98u);
  EXPECT_EQ(lines[0].minor, 0u);
  EXPECT_EQ(lines[0].root, "/mnt1");
  // The octal escapes \040, \011 and \134 stand for space, tab and backslash.
  EXPECT_EQ(lines[0].mount_point, "/mnt/parent with\ttab\\");
  EXPECT_EQ(lines[0].fstype, "ext3");
  EXPECT_EQ(lines[0].source, "/dev/root");
  EXPECT_EQ(lines[0].super_options, "rw,errors=continue");
  // The trailing slash of the listed path is gone.
  EXPECT_EQ(lines[1].mount_point, "/media/usb");
  EXPECT_EQ(lines[1].fstype, "vfat");
  // An escape needs three digits; the short one at the end stays as text.
  EXPECT_EQ(decode_mount_escapes("a\\040b\\04"), "a b\\04");
}

TEST(LinuxFilesystemNames, FollowWhatWindowsReports) {
  struct Case {
    const char *fstype, *probed, *version, *name;
  } cases[] = {
      {"vfat", "vfat", "FAT32", "FAT32"},
      {"vfat", "vfat", "FAT16", "FAT"},
      {"vfat", "", "", "FAT"},
      {"exfat", "", "", "exFAT"},
      {"ntfs", "", "", "NTFS"},
      {"ntfs3", "ntfs", "", "NTFS"},
      {"fuseblk", "ntfs", "", "NTFS"},
      {"udf", "", "", "UDF"},
      {"ext4", "ext4", "1.0", "ext4"},
      {"btrfs", "", "", "btrfs"},
      {"xfs", "", "", "xfs"},
  };
  // The version decides only between FAT32 and FAT, and an unknown version gives FAT. The probed
  // type matters only for fuseblk, so ntfs3 needs none.
  for (const auto& c : cases) {
    EXPECT_EQ(linux_filesystem_display_name(c.fstype, c.probed, c.version), c.name) << c.fstype;
  }
}

TEST(SerialFromFsUuid, Rules) {
  EXPECT_EQ(serial_from_fs_uuid("FAT32", "ABCD-1234"), 0xABCD1234u);
  EXPECT_EQ(serial_from_fs_uuid("exFAT", "1a2b-3c4d"), 0x1A2B3C4Du);
  // Without the dash the text has eight characters instead of nine, so it is refused although its
  // digits are valid.
  EXPECT_EQ(serial_from_fs_uuid("FAT", "ABCD1234"), std::nullopt);
  EXPECT_EQ(serial_from_fs_uuid("NTFS", "0123456789ABCDEF"), 0x89ABCDEFu);
  // Eight digits would fit the 32-bit result, but an NTFS serial must be given as all sixteen.
  EXPECT_EQ(serial_from_fs_uuid("NTFS", "89ABCDEF"), std::nullopt);
  EXPECT_EQ(serial_from_fs_uuid("xfs", "00112233-4455-6677-8899-aabbccddeeff"), 0x88888888u);
  EXPECT_EQ(serial_from_fs_uuid("xfs", ""), std::nullopt);
  EXPECT_EQ(serial_from_fs_uuid("xfs", "not-a-uuid"), std::nullopt);
  // The escapes for space and '/' are decoded, while the one without hex digits is left alone.
  EXPECT_EQ(decode_udev_escapes("My\\x20Disk\\x2f2\\xZZ"), "My Disk/2\\xZZ");
}

// Writes a path the way the mount list does, the reverse of decode_mount_escapes. The backslash
// has to be escaped as well, or a folder name containing one could be read back as an escape.
std::string escape_mount(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ')
      out += "\\040";
    else if (c == '\t')
      out += "\\011";
    else if (c == '\n')
      out += "\\012";
    else if (c == '\\')
      out += "\\134";
    else
      out += c;
  }
  return out;
}

// A sysroot with block devices, udev records and /dev/disk links, and mount
// points that are real folders (statfs and statvfs read them).
class Fixture {
 public:
  Fixture() : sysroot_(tmp_.make_dir("sysroot")) {}

  // Lies beside the sysroot, not in it, because statfs and statvfs get the mount point without the
  // prefix. Canonical, so that it equals the resolved paths identify_volume compares.
  std::string mount_dir(const std::string& rel) {
    return fs::canonical(tmp_.make_dir("mnt/" + rel)).string();
  }
  // A block device known to sysfs as `name` with numbers maj:min.
  void device(const std::string& name, const std::string& numbers,
              const std::map<std::string, std::string>& udev = {}) {
    fs::create_directories(sysroot_ / "sys/dev/block");
    // The target need not exist; the code reads the link's text and takes its last component as
    // the device name.
    fs::create_symlink("../../devices/virtual/block/" + name, sysroot_ / "sys/dev/block" / numbers);
    write("sys/class/block/" + name + "/dev", numbers + "\n");
    // With no properties there is no record at all, which sends device_info on to libblkid and the
    // links.
    if (!udev.empty()) {
      // A line of another kind, which the reader has to skip.
      std::string data = "S:disk/by-id/x\n";
      for (const auto& [k, v] : udev) data += "E:" + k + "=" + v + "\n";
      write("run/udev/data/b" + numbers, data);
    }
  }
  void link(const std::string& dir, const std::string& entry, const std::string& name) {
    fs::create_directories(sysroot_ / dir);
    fs::create_symlink("../../" + name, sysroot_ / dir / entry);
  }
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((sysroot_ / rel).parent_path());
    std::ofstream(sysroot_ / rel) << text;
  }
  // Only adds a line to the text in memory; the list reaches the disk when services() is called.
  // Mounts added after that stay unseen until the next call.
  void mount(const std::string& numbers, const std::string& root, const std::string& mount_point,
             const std::string& fstype, const std::string& source,
             const std::string& super = "rw") {
    mountinfo_ += fmt::format("{} 1 {} {} {} rw,relatime shared:1 - {} {} {}\n", ++id_, numbers,
                              escape_mount(root), escape_mount(mount_point), fstype, source, super);
  }
  // The returned object reads files inside the fixture's temporary folder, so the fixture must
  // outlive its use.
  LinuxVolumeServices services() {
    write("proc/self/mountinfo", mountinfo_);
    return LinuxVolumeServices(sysroot_);
  }

  // Must be declared before sysroot_, whose initializer creates a folder in it; members are
  // initialized in declaration order.
  TempDir tmp_;
  fs::path sysroot_;
  std::string mountinfo_;
  int id_ = 20;
};

// Expected serials for ext4 and btrfs cannot be fixed numbers, as they depend on the file system
// that holds the temporary folder. This reads the same field as the code under test, so it checks
// which folder was asked, not the rule itself.
std::uint32_t fsid_of(const std::string& path) {
  struct statfs st {};
  EXPECT_EQ(statfs(path.c_str(), &st), 0);
  return static_cast<std::uint32_t>(st.f_fsid.__val[0]);
}

TEST(LinuxVolumeServices, KeepsRealDisksInMountOrder) {
  Fixture f;
  const std::string data = f.mount_dir("data");
  const std::string data2 = f.mount_dir("data again");
  // Space, tab and backslash in one name take the path through both escaping and decoding.
  const std::string fat = f.mount_dir("My Disk\tx\\y");
  const std::string card = f.mount_dir("card");
  const std::string ex = f.mount_dir("ex");
  const std::string nt = f.mount_dir("nt");
  const std::string fuse = f.mount_dir("fuse");
  const std::string xfs = f.mount_dir("xfs");
  const std::string home = f.mount_dir("home");
  const std::string img = f.mount_dir("img");

  // Both label forms are present, and the expected "Data Disk" shows that the encoded one wins.
  f.device(
      "sda1", "8:1",
      {{"ID_FS_TYPE", "ext4"}, {"ID_FS_LABEL_ENC", "Data\\x20Disk"}, {"ID_FS_LABEL", "Data_Disk"}});
  f.device("sdb1", "8:17",
           {{"ID_FS_TYPE", "vfat"}, {"ID_FS_VERSION", "FAT32"}, {"ID_FS_UUID", "ABCD-1234"}});
  f.device("mmcblk0p1", "179:1");  // no udev record: labels and uuids from the links
  f.link("dev/disk/by-label", "CARD\\x20X", "mmcblk0p1");
  // Serves two checks: the card must not pick up another device's label, and sdb1 stays without a
  // label because its udev record, once it has a type, is final.
  f.link("dev/disk/by-label", "OTHER", "sdb1");
  f.link("dev/disk/by-uuid", "1A2B-3C4D", "mmcblk0p1");
  f.device("sdc1", "8:33", {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "0000-0001"}});
  f.device("sdd1", "8:49",
           {{"ID_FS_TYPE", "ntfs"}, {"ID_FS_UUID", "0123456789ABCDEF"}, {"ID_FS_LABEL", "Win"}});
  f.device("sde1", "8:65", {{"ID_FS_TYPE", "ntfs"}, {"ID_FS_UUID", "1111111122222222"}});
  f.device("sdf1", "8:81",
           {{"ID_FS_TYPE", "xfs"}, {"ID_FS_UUID", "00112233-4455-6677-8899-aabbccddeeff"}});
  // The mount line for this disk reports 0:45, so the device is reached through its source,
  // /dev/sdg2, and sysfs then gives 8:98 for the udev lookup.
  f.device("sdg2", "8:98", {{"ID_FS_TYPE", "btrfs"}});
  f.link("dev", "sdg2", "sdg2");  // /dev/sdg2 itself, as devtmpfs has it
  // A loop device with an ordinary file system is kept; only image file systems on loop devices
  // are dropped.
  f.device("loop2", "7:2", {{"ID_FS_TYPE", "ext4"}});

  f.mount("8:1", "/", data, "ext4", "/dev/sda1");
  f.mount("0:22", "/", "/proc", "proc", "proc");
  f.mount("8:17", "/", fat, "vfat", "/dev/sdb1");
  f.mount("179:1", "/", card, "vfat", "/dev/mmcblk0p1");
  f.mount("8:33", "/", ex, "exfat", "/dev/sdc1");
  f.mount("8:49", "/", nt, "ntfs3", "/dev/sdd1");
  f.mount("8:65", "/", fuse, "fuseblk", "/dev/sde1");
  f.mount("8:81", "/", xfs, "xfs", "/dev/sdf1");
  // The root is not "/", but it equals the subvol option. The subvolid option before it begins
  // with the same letters and must not be taken for it.
  f.mount("0:45", "/@home", home, "btrfs", "/dev/sdg2",
          "rw,space_cache=v2,subvolid=256,subvol=/@home");
  f.mount("7:2", "/", img, "ext4", "/dev/loop2");
  f.mount("8:1", "/", data2, "ext4", "/dev/sda1");

  MountSnapshot snap = f.services().snapshot();
  EXPECT_EQ(snap.lines.size(), 11u);
  std::vector<std::tuple<std::string, std::string, std::string, std::uint32_t>> got;
  for (const auto& d : snap.disks) got.emplace_back(d.mount_point, d.label, d.filesystem, d.serial);
  using T = std::tuple<std::string, std::string, std::string, std::uint32_t>;
  std::vector<T> want = {
      T{data, "Data Disk", "ext4", fsid_of(data)},
      T{fat, "", "FAT32", 0xABCD1234u},
      T{card, "CARD X", "FAT", 0x1A2B3C4Du},
      T{ex, "", "exFAT", 1u},
      T{nt, "Win", "NTFS", 0x89ABCDEFu},
      T{fuse, "", "NTFS", 0x22222222u},
      T{xfs, "", "xfs", 0x88888888u},
      T{home, "", "btrfs", fsid_of(home)},
      T{img, "", "ext4", fsid_of(img)},
      T{data2, "Data Disk", "ext4", fsid_of(data2)},
  };
  EXPECT_EQ(got, want);
  EXPECT_FALSE(snap.lines[1].disk.has_value());
  EXPECT_EQ(snap.lines[10].disk, 9u);
  // Sizes come from the file system under the temporary folder, so only their bounds can be
  // checked.
  for (const auto& d : snap.disks) {
    EXPECT_GT(d.total_space, 0u) << d.mount_point;
    EXPECT_LE(d.available_space, d.total_space);
    EXPECT_FALSE(d.optical);
  }

  // One disk at two paths: one connected volume, at the later mount point.
  ConnectedVolumeCache cache;
  auto connected = enumerate_connected_volumes(f.services(), cache);
  std::set<std::tuple<std::uint32_t, std::string, std::uint64_t>> identities;
  // The mount folders share one real file system, so the ext4 entries can agree in serial and
  // total and count as one volume. The expected count is therefore computed from the snapshot.
  for (const auto& d : snap.disks) identities.emplace(d.serial, d.filesystem, d.total_space);
  EXPECT_EQ(connected.size(), identities.size());
  bool found_data2 = false;
  for (const auto& [key, v] : connected) {
    // data and data2 have the same identity, and the later mount replaces the earlier one.
    EXPECT_NE(v.mount_point, data);
    found_data2 |= v.mount_point == data2;
  }
  EXPECT_TRUE(found_data2);
}

// Gives each rejected mount one reason to fail and otherwise plausible data, then adds a single
// good disk. If a rule is lost, the number of kept disks rises above one.
TEST(LinuxVolumeServices, LeavesOutEverythingThatIsNotADiskToCatalogue) {
  Fixture f;
  struct Excluded {
    const char* why;
    std::string name, numbers, root, fstype, super;
    std::map<std::string, std::string> udev;
    const char* mount_rel;
  };
  std::vector<Excluded> cases = {
      {"optical by name", "sr0", "11:0", "/", "ext4", "rw", {{"ID_FS_TYPE", "ext4"}}, "sr"},
      {"optical by udev",
       "sdh",
       "8:112",
       "/",
       "ext4",
       "rw",
       {{"ID_FS_TYPE", "ext4"}, {"ID_CDROM", "1"}},
       "cd"},
      {"optical by SCSI type", "sdi", "8:128", "/", "ext4", "rw", {{"ID_FS_TYPE", "ext4"}}, "scsi"},
      {"RAM disk", "ram0", "1:0", "/", "ext4", "rw", {{"ID_FS_TYPE", "ext4"}}, "ram"},
      {"compressed RAM disk",
       "zram0",
       "252:0",
       "/",
       "ext4",
       "rw",
       {{"ID_FS_TYPE", "ext4"}},
       "zram"},
      {"disc image", "loop0", "7:0", "/", "iso9660", "rw", {{"ID_FS_TYPE", "iso9660"}}, "iso"},
      {"squashfs image",
       "loop1",
       "7:1",
       "/",
       "squashfs",
       "rw",
       {{"ID_FS_TYPE", "squashfs"}},
       "snap"},
      {"erofs image", "loop3", "7:3", "/", "erofs", "rw", {{"ID_FS_TYPE", "erofs"}}, "erofs"},
      {"bind mount of a sub-folder",
       "sdj1",
       "8:145",
       "/sub",
       "ext4",
       "rw",
       {{"ID_FS_TYPE", "ext4"}},
       "bind"},
      {"btrfs bind below a subvolume",
       "sdk1",
       "8:161",
       "/@home/me",
       "btrfs",
       "rw,subvol=/@home",
       {{"ID_FS_TYPE", "btrfs"}},
       "bbind"},
      {"FAT without a uuid",
       "sdl1",
       "8:177",
       "/",
       "vfat",
       "rw",
       {{"ID_FS_TYPE", "vfat"}},
       "nouuid"},
      {"NTFS with a bad serial",
       "sdm1",
       "8:193",
       "/",
       "ntfs3",
       "rw",
       {{"ID_FS_TYPE", "ntfs"}, {"ID_FS_UUID", "XYZ"}},
       "badntfs"},
  };
  for (const auto& c : cases) {
    f.device(c.name, c.numbers, c.udev);
    // Each case has its own folder, so no mount hides or replaces another.
    f.mount(c.numbers, c.root, f.mount_dir(c.mount_rel), c.fstype, "/dev/" + c.name, c.super);
  }
  // Only this device has a type file; for the others a missing file means not optical. Writing it
  // after the loop is fine, as nothing is read before snapshot().
  f.write("sys/class/block/sdi/device/type", "5\n");
  // Never block-backed, and devices sysfs does not know.
  f.mount("0:30", "/", f.mount_dir("tmp"), "tmpfs", "tmpfs");
  // Major number 0 and a source outside /dev leave no way to a block device.
  f.mount("0:50", "/", f.mount_dir("nfs"), "nfs4", "server:/export");
  f.mount("0:51", "/", f.mount_dir("overlay"), "overlay", "overlay");
  // Here the source does look like a device, but sysfs has neither a link for 9:9 nor an entry
  // named "gone".
  f.mount("9:9", "/", f.mount_dir("gone"), "ext4", "/dev/gone");
  // Boot partitions of a real disk.
  f.device("sda1", "8:1", {{"ID_FS_TYPE", "vfat"}, {"ID_FS_UUID", "AAAA-BBBB"}});
  f.device("sda2", "8:2", {{"ID_FS_TYPE", "ext4"}});
  // The literal paths are needed because the rule compares them exactly. They are not touched on
  // the running system, since the rejection comes before statfs and statvfs.
  f.mount("8:2", "/", "/boot", "ext4", "/dev/sda2");
  f.mount("8:1", "/", "/boot/efi", "vfat", "/dev/sda1");
  f.mount("8:1", "/", "/efi", "vfat", "/dev/sda1");

  // The one disk of the fixture that is kept, to show the others fail for their own reason.
  const std::string control = f.mount_dir("control");
  f.device("sdz1", "65:145", {{"ID_FS_TYPE", "ext4"}});
  f.mount("65:145", "/", control, "ext4", "/dev/sdz1");

  MountSnapshot snap = f.services().snapshot();
  // The eight are four mounts without a device, three boot mounts and the control. Rejected mounts
  // still have their lines.
  EXPECT_EQ(snap.lines.size(), cases.size() + 8);
  // Must stop the test on failure, as the next line indexes the list.
  ASSERT_EQ(snap.disks.size(), 1u);
  EXPECT_EQ(snap.disks[0].mount_point, control);
}

TEST(LinuxVolumeServices, MissingMountListIsAnError) {
  TempDir tmp;
  // The folder is empty, so there is no mount list below it. The error names the path with the
  // sysroot in front, not the system's own /proc.
  LinuxVolumeServices services(tmp.path());
  try {
    services.snapshot();
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.message(),
              "Cannot read mount list " + (tmp.path() / "proc/self/mountinfo").string());
  }
}

TEST(LinuxVolumeServices, InnermostMountDecidesTheIdentification) {
  Fixture f;
  const std::string data = f.mount_dir("data");
  const std::string cache = f.mount_dir("data/cache");
  const std::string photos = f.mount_dir("data/photos");
  f.device("sda1", "8:1", {{"ID_FS_TYPE", "ext4"}, {"ID_FS_LABEL", "Data"}});
  f.mount("8:1", "/", data, "ext4", "/dev/sda1");
  // A memory file system mounted inside the disk's folder: it has a line but no disk.
  f.mount("0:30", "/", cache, "tmpfs", "tmpfs");
  LinuxVolumeServices services = f.services();

  // photos is a plain folder, so data is the only mount over it and supplies name and mount point,
  // while the root path stays the folder asked for.
  IdentifiedVolume v = identify_volume(services, photos);
  EXPECT_EQ(v.mount_point, data);
  EXPECT_EQ(v.root_path, photos);
  EXPECT_EQ(v.name, "Data");
  // The folder has to exist, or the call would fail while resolving the path, with a different
  // message.
  f.mount_dir("data/cache/x");
  try {
    // Both mounts lie over this path, and the longer one has no disk. The result must be an error,
    // not a fall back to data, whose disk does not hold these files.
    identify_volume(services, cache + "/x");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "No mounted volume found for " + cache + "/x");
  }
}

}  // namespace
}  // namespace velmor::volumes
