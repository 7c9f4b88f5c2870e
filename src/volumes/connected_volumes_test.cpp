#include "volumes/connected_volumes.h"

#include <atomic>

#include <gtest/gtest.h>

#include "util/error.h"
#include "volumes/fake_volume_services.h"
#include "volumes/volume_identity.h"

namespace velmor::volumes {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

MountedDisk disk(std::string mount, std::string label = "USB", std::uint32_t serial = 7) {
  MountedDisk d;
  d.mount_point = std::move(mount);
  d.label = std::move(label);
  d.filesystem = "NTFS";
  d.serial = serial;
  d.total_space = 500;
  d.available_space = 200;
  return d;
}

// Counts listings and can be told to fail.
class CountingServices final : public VolumeServices {
 public:
  MountSnapshot snapshot() const override {
    ++listings;
    if (fail) throw Error("Cannot read mount list /proc/self/mountinfo");
    return fake.snapshot();
  }
  FakeVolumeServices fake;
  mutable std::atomic<int> listings{0};
  bool fail = false;
};

class ConnectedVolumesTest : public ::testing::Test {
 protected:
  ConnectedVolumeMap list() { return enumerate_connected_volumes(services_, cache_, clock_); }
  CountingServices services_;
  ConnectedVolumeCache cache_;
  FakeClock clock_;
};

TEST_F(ConnectedVolumesTest, EntriesAreKeyedByUuidWithTheLaterMountWinning) {
  MountedDisk cd = disk("/media/cd", "CD", 99);
  cd.optical = true;
  services_.fake.set_disks(
      {disk("/media/a"), disk("/media/blank", " \t", 8), cd, disk("/mnt/a-again")});
  ConnectedVolumeMap map = list();
  ASSERT_EQ(map.size(), 2u);
  const std::string uuid = volume_uuid("windows-serial:7|NTFS|500");
  ASSERT_TRUE(map.count(uuid));
  EXPECT_EQ(map[uuid], (ConnectedVolume{uuid, "USB", "NTFS", "/mnt/a-again", 500, 200}));
  EXPECT_EQ(map[volume_uuid("windows-serial:8|NTFS|500")].name, "/media/blank");
  EXPECT_EQ(
      to_json(map[uuid]).dump(),
      R"({"signature":")" + uuid +
          R"(","name":"USB","filesystem":"NTFS","mountPoint":"/mnt/a-again","deviceTotalSpace":500,)"
          R"("deviceAvailableSpace":200})");
}

TEST_F(ConnectedVolumesTest, SizesAreClamped) {
  MountedDisk big = disk("/big");
  big.total_space = big.available_space = 18446744073709551615ULL;
  services_.fake.set_disks({big});
  auto map = list();
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.begin()->first, volume_uuid("windows-serial:7|NTFS|18446744073709551615"));
  EXPECT_EQ(map.begin()->second.total_space, 9223372036854775807LL);
  EXPECT_EQ(map.begin()->second.available_space, 9223372036854775807LL);
}

TEST_F(ConnectedVolumesTest, AnswersFromTheCacheForLessThanOnePointTwoSeconds) {
  services_.fake.set_disks({disk("/a")});
  EXPECT_EQ(list().size(), 1u);
  services_.fake.set_disks({disk("/a"), disk("/b", "B", 2)});
  clock_.advance(milliseconds(1000));
  EXPECT_EQ(list().size(), 1u);
  EXPECT_EQ(services_.listings, 1);
  clock_.advance(milliseconds(300));
  EXPECT_EQ(list().size(), 2u);
  EXPECT_EQ(services_.listings, 2);
}

TEST_F(ConnectedVolumesTest, AgeBoundary) {
  EXPECT_TRUE(list().empty());  // an empty map is cached like any other
  clock_.advance(nanoseconds(1'199'999'999));
  list();
  EXPECT_EQ(services_.listings, 1);
  clock_.advance(nanoseconds(1));
  list();
  EXPECT_EQ(services_.listings, 2);
}

TEST_F(ConnectedVolumesTest, AFailedListingLeavesTheCacheAsItWas) {
  services_.fake.set_disks({disk("/a")});
  list();
  clock_.advance(milliseconds(1300));
  services_.fail = true;
  EXPECT_THROW(list(), Error);
  services_.fail = false;
  services_.fake.set_disks({});
  // The old map is stale, so the next call lists again.
  EXPECT_TRUE(list().empty());

  clock_.advance(milliseconds(1300));
  services_.fake.set_disks({disk("/a")});
  list();
  services_.fail = true;
  clock_.advance(milliseconds(500));
  EXPECT_EQ(list().size(), 1u);  // still fresh: no listing, no error
}

TEST_F(ConnectedVolumesTest, CallersGetTheirOwnCopies) {
  services_.fake.set_disks({disk("/a")});
  auto first = list();
  first.clear();
  EXPECT_EQ(list().size(), 1u);
}

}  // namespace
}  // namespace velmor::volumes
