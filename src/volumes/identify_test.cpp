/*
 * Runs identify_volume over real folders in a temporary directory, with the mounts supplied by a
 * FakeVolumeServices. The folders must exist because the path is resolved on disk before it is
 * compared with the mount points. The tests follow that order: resolving, choosing the innermost
 * mount, then naming, sizing and identifying the disk, with a failure for each stage that can
 * refuse.
 */
#include "volumes/identify.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "testing/message_of.h"
#include "testing/temp_dir.h"
#include "util/error.h"
#include "volumes/fake_volume_services.h"
#include "volumes/volume_identity.h"

namespace velmor::volumes {
namespace {

using testing::message_of;
using testing::TempDir;

// The file system is the same for every disk made here, so two of them differ in uuid only through
// serial or total.
MountedDisk disk(std::string mount, std::string label = "USB", std::uint32_t serial = 7,
                 std::uint64_t total = 1000) {
  MountedDisk d;
  d.mount_point = std::move(mount);
  d.label = std::move(label);
  d.filesystem = "exFAT";
  d.serial = serial;
  d.total_space = total;
  d.available_space = total / 2;
  return d;
}

class IdentifyTest : public ::testing::Test {
 protected:
  // Creates the folder and returns its canonical path, the form a resolved path has, so expected
  // values can be compared as plain text.
  std::string real(const std::string& rel) {
    return std::filesystem::canonical(tmp_.make_dir(rel)).string();
  }
  TempDir tmp_;
};

TEST_F(IdentifyTest, FolderBelowAMountPointBelongsToItsDisk) {
  const std::string mount = real("media/usb");
  real("media/usb/Photos/2019");
  FakeVolumeServices fake({disk(mount, "  Holiday  ")});

  IdentifiedVolume root = identify_volume(fake, mount);
  IdentifiedVolume sub = identify_volume(fake, mount + "/Photos/2019");
  EXPECT_EQ(root.mount_point, mount);
  EXPECT_EQ(root.root_path, mount);
  EXPECT_EQ(sub.root_path, mount + "/Photos/2019");
  EXPECT_EQ(sub.uuid, root.uuid);
  EXPECT_EQ(sub.signature, sub.uuid);
  // The identity text is made of serial, file system and total; label and mount point play no part
  // in it.
  EXPECT_EQ(sub.uuid, volume_uuid("windows-serial:7|exFAT|1000"));
  EXPECT_EQ(sub.name, "Holiday");
  EXPECT_EQ(sub.filesystem, "exFAT");
  EXPECT_EQ(sub.total_space, 1000);
}

TEST_F(IdentifyTest, PathIsResolvedBeforeMatching) {
  const std::string mount = real("media/usb");
  real("media/usb/Docs");
  std::filesystem::create_directory_symlink(mount + "/Docs", tmp_ / "link");
  FakeVolumeServices fake({disk(mount)});
  const std::string given = (tmp_ / "link").string() + "/./";
  EXPECT_EQ(identify_volume(fake, given).root_path, mount + "/Docs");
}

TEST_F(IdentifyTest, InnerMountWinsAndTiesGoToTheLaterDisk) {
  const std::string outer = real("data");
  const std::string inner = real("data/backup");
  real("data/backup/x");
  FakeVolumeServices fake(
      {disk(outer, "Outer", 1), disk(inner, "Inner", 2), disk(outer, "Outer2", 3)});
  // Every mount lies over inner/x, and the longest mount point wins. At outer itself, two mounts
  // tie in length and the later one covers the earlier.
  EXPECT_EQ(identify_volume(fake, inner + "/x").name, "Inner");
  EXPECT_EQ(identify_volume(fake, outer).name, "Outer2");
  // A sibling whose name only starts like the mount point is not below it.
  const std::string sibling = real("database");
  EXPECT_EQ(message_of([&] { identify_volume(fake, sibling); }),
            "No mounted volume found for " + sibling);
}

TEST_F(IdentifyTest, BlankLabelFallsBackToTheMountPoint) {
  const std::string mount = real("m");
  // The last label is the UTF-8 form of U+3000, the ideographic space, which a trim limited to
  // ASCII would leave in place.
  for (const char* label : {"", "   ", "\xE3\x80\x80"}) {
    FakeVolumeServices fake({disk(mount, label)});
    EXPECT_EQ(identify_volume(fake, mount).name, mount);
  }
}

TEST_F(IdentifyTest, ClonesShareTheirUuidAndHugeTotalsAreClamped) {
  const std::string a = real("a");
  const std::string b = real("b");
  FakeVolumeServices fake(
      {disk(a, "A", 9, 18446744073709551615ULL), disk(b, "B", 9, 18446744073709551615ULL)});
  auto va = identify_volume(fake, a);
  EXPECT_EQ(va.uuid, identify_volume(fake, b).uuid);
  // The uuid is computed from the full unsigned total; clamping to the signed 64-bit maximum
  // affects only the reported size.
  EXPECT_EQ(va.uuid, volume_uuid("windows-serial:9|exFAT|18446744073709551615"));
  EXPECT_EQ(va.total_space, 9223372036854775807LL);
}

TEST_F(IdentifyTest, Failures) {
  const std::string mount = real("disk");
  const std::string other = real("elsewhere");
  MountedDisk cd = disk(real("cdrom"));
  cd.optical = true;
  FakeVolumeServices fake({disk(mount), cd});
  const std::string missing = (tmp_ / "nope").string() + "/x";
  EXPECT_EQ(message_of([&] { identify_volume(fake, missing); }), "Cannot resolve path " + missing);
  EXPECT_EQ(message_of([&] { identify_volume(fake, "E:\\Photos"); }),
            "Cannot resolve path E:\\Photos");
  try {
    // The explicit length keeps the NUL inside the path. The expected message needs one too: 20
    // characters of prefix plus 3 of path make 23.
    identify_volume(fake, std::string("a\0b", 3));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), std::string("Cannot resolve path a\0b", 23));
  }
  EXPECT_EQ(message_of([&] { identify_volume(fake, other); }),
            "No mounted volume found for " + other);
  // The disc is found as the innermost mount and then refused, so its message differs from that of
  // a folder no mount covers.
  EXPECT_EQ(message_of([&] { identify_volume(fake, cd.mount_point); }),
            "Installer or optical media volumes (.iso/CD-ROM) cannot be indexed");
}

TEST_F(IdentifyTest, ResolveFailureKeepsTheSystemErrorAsCause) {
  FakeVolumeServices fake;
  try {
    identify_volume(fake, "/no/such/folder");
    FAIL();
  } catch (const Error& e) {
    // Must stop the test on failure, as the next line dereferences the cause.
    ASSERT_NE(e.cause(), nullptr);
    EXPECT_EQ(std::string(e.cause()->what()), "No such file or directory");
  }
}

}  // namespace
}  // namespace velmor::volumes
