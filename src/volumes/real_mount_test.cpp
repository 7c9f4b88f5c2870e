// Tests against the machine's own mounts. The loop-device test needs a process
// that may mount (root with losetup, mkfs.ext4 and mount); elsewhere it skips.
#include <linux/magic.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "db/catalog.h"
#include "db/mount_status.h"
#include "db/volume_records.h"
#include "db/volume_registry.h"
#include "testing/temp_dir.h"
#include "util/error.h"
#include "volumes/connected_volumes.h"
#include "volumes/identify.h"
#include "volumes/linux_volume_services.h"

namespace velmor::volumes {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Returns the message of the Error thrown, or a fixed text when identification succeeds, so that a
// missing refusal shows up as a plain string mismatch.
std::string identify_error(const VolumeServices& services, const std::string& path) {
  try {
    identify_volume(services, path);
  } catch (const Error& e) {
    return e.message();
  }
  return "(no error)";
}

TEST(RealMounts, PathsOnMountsThatAreNotDisksAreRefused) {
  LinuxVolumeServices services;
  // /proc/self is a link to the folder of the running process. The error names the resolved path,
  // so the expected text has to be built from it.
  const std::string proc = fs::canonical("/proc/self").string();
  EXPECT_EQ(identify_error(services, "/proc/self"), "No mounted volume found for " + proc);

  struct statfs st {};
  // The second half needs a writable tmpfs at this path. The /proc check above has already run
  // when the test skips here.
  if (statfs("/dev/shm", &st) != 0 || st.f_type != TMPFS_MAGIC || access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "/dev/shm is not a writable tmpfs here";
  }
  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char tmpl[] = "/dev/shm/velmor-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = fs::canonical(tmpl).string();
  EXPECT_EQ(identify_error(services, dir), "No mounted volume found for " + dir);
  // Once the folder is gone the same path fails earlier, at resolving, and gives a different
  // message.
  fs::remove(dir);
  EXPECT_EQ(identify_error(services, dir), "Cannot resolve path " + dir);
}

// Returns the trimmed standard output, or an empty string when the pipe cannot be opened or the
// command exits with a failure. An empty result can also mean a success that printed nothing.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  if (pclose(pipe) != 0) return {};
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// An ext4 image on a loop device; unmounted and detached whatever happens.
class LoopDisk {
 public:
  explicit LoopDisk(const fs::path& image) {
    // truncate and mkfs.ext4 -q may succeed without output, so the final echo is what tells
    // success from failure.
    if (run("truncate -s 32M '" + image.string() + "' && mkfs.ext4 -q -F -L VelmorTest '" +
            image.string() + "' && echo ok") != "ok") {
      return;
    }
    device_ = run("losetup -f --show '" + image.string() + "'");
  }
  // The file system must leave the mount tree before its loop device is detached.
  ~LoopDisk() {
    unmount();
    if (!device_.empty()) run("losetup -d " + device_);
  }
  bool ready() const { return !device_.empty(); }
  // Holds one mount at a time: an earlier one is released first. On failure errno is still that of
  // mount, which the caller prints.
  bool mount_at(const std::string& dir) {
    unmount();
    if (::mount(device_.c_str(), dir.c_str(), "ext4", 0, nullptr) != 0) return false;
    mounted_ = dir;
    return true;
  }
  void unmount() {
    // MNT_DETACH removes the mount from the tree at once, even if something still has a file open
    // on it.
    if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
    mounted_.clear();
  }

 private:
  // Empty until losetup has attached the image; ready() and the destructor rely on this.
  std::string device_;
  std::string mounted_;
};

TEST(RealMounts, LoopDiskIsListedIdentifiedRegisteredAndFollowedAcrossMounts) {
  if (geteuid() != 0 || run("losetup -f").empty() || run("command -v mkfs.ext4").empty()) {
    GTEST_SKIP() << "needs root with a free loop device and mkfs.ext4 to mount a test disk";
  }
  // Declared before the disk, so it is destroyed after it: the image is unmounted and detached
  // while its folder still exists.
  TempDir tmp;
  LoopDisk loop(tmp / "disk.img");
  if (!loop.ready()) GTEST_SKIP() << "could not make and attach an ext4 image";
  const std::string first = fs::canonical(tmp.make_dir("first")).string();
  const std::string second = fs::canonical(tmp.make_dir("second")).string();
  ASSERT_TRUE(loop.mount_at(first)) << "mount failed: " << std::strerror(errno);

  LinuxVolumeServices services;
  // Points into disks, which must stay unchanged while listed is used.
  const MountedDisk* listed = nullptr;
  auto disks = list_mounted_disks(services);
  for (const auto& d : disks) {
    if (d.mount_point == first) listed = &d;
  }
  ASSERT_NE(listed, nullptr) << "the mounted image is not listed";
  struct statfs sfs {};
  struct statvfs svfs {};
  ASSERT_EQ(statfs(first.c_str(), &sfs), 0);
  ASSERT_EQ(statvfs(first.c_str(), &svfs), 0);
  EXPECT_EQ(listed->label, "VelmorTest");
  EXPECT_EQ(listed->filesystem, "ext4");
  EXPECT_EQ(listed->serial, static_cast<std::uint32_t>(sfs.f_fsid.__val[0]));
  // statvfs counts f_blocks in units of f_frsize, so the product is the size in bytes.
  EXPECT_EQ(listed->total_space, static_cast<std::uint64_t>(svfs.f_blocks) * svfs.f_frsize);
  // The image is 32 MiB, but ext4 keeps part of it for its own structures, so the test asks for
  // more than 20 MiB and not an exact size.
  EXPECT_GT(listed->total_space, 20u * 1024 * 1024);
  EXPECT_GT(listed->available_space, 0u);
  EXPECT_LE(listed->available_space, listed->total_space);

  // Created after mounting, so the folders lie on the test disk and reappear wherever it is
  // mounted next.
  fs::create_directories(first + "/Photos/2019");
  IdentifiedVolume id = identify_volume(services, first + "/Photos");
  EXPECT_EQ(id.mount_point, first);
  EXPECT_EQ(id.root_path, first + "/Photos");
  EXPECT_EQ(id.name, "VelmorTest");
  EXPECT_EQ(id.filesystem, "ext4");
  // A deeper folder on the same disk must give the same uuid.
  EXPECT_EQ(identify_volume(services, first + "/Photos/2019").uuid, id.uuid);

  db::Catalog catalog = db::open_catalog(tmp / "catalog/velmor.sqlite3");
  db::AddVolumeResult added = db::register_volume(catalog, {}, id);
  EXPECT_FALSE(added.already_indexed);

  FakeClock clock;
  ConnectedVolumeCache cache;
  // The cache and clock live outside the lambda, so successive calls share one cache and see time
  // move on by two seconds.
  auto refresh = [&] {
    clock.advance(std::chrono::seconds(2));
    db::sync_mount_status(catalog, enumerate_connected_volumes(services, cache, clock));
    return db::get_volume_scan_target(catalog, id.uuid);
  };
  // The catalog holds one volume here; at(0) throws if there is none.
  auto status = [&] { return db::list_volume_records(catalog).at(0); };
  refresh();
  EXPECT_EQ(status().status, "mounted");

  loop.unmount();
  refresh();
  EXPECT_EQ(status().status, "unmounted");
  // While the disk is away, the record keeps its last known root path.
  EXPECT_EQ(status().root_path, first + "/Photos");

  ASSERT_TRUE(loop.mount_at(second));
  refresh();
  db::Volume back = status();
  EXPECT_EQ(back.status, "mounted");
  EXPECT_EQ(back.mount_point, second);
  // The root has followed the disk: the part below the old mount, Photos, now hangs below the new
  // one.
  EXPECT_EQ(back.root_path, second + "/Photos");
  EXPECT_EQ(back.name, "VelmorTest");

  // Registering from the new mount point must find the existing record, with the same id and uuid,
  // instead of adding a second one.
  db::AddVolumeResult again =
      db::register_volume(catalog, {}, identify_volume(services, second + "/Photos"));
  EXPECT_TRUE(again.already_indexed);
  EXPECT_EQ(again.volume.id, added.volume.id);
  EXPECT_EQ(again.volume.uuid, added.volume.uuid);
}

}  // namespace
}  // namespace velmor::volumes
