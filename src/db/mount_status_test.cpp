/*
 * Tests the mount status update on a real catalog file in a temporary directory. The fixture seeds
 * volume rows through its own connection, builds the map of connected volumes by signature, and
 * reads the rows back after the call, which opens a separate connection. Seeded rows carry the
 * text 'old' as their times, so a changed updated_at shows that a row was written. Later tests
 * hold the write lock on another connection, or refuse an update by trigger, to check waiting and
 * rollback.
 */
#include "db/mount_status.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/volume_records.h"
#include "testing/temp_dir.h"
#include "util/time.h"

namespace velmor::db {
namespace {

using volumes::ConnectedVolume;
using volumes::ConnectedVolumeMap;

// Members are built in declaration order and destroyed in reverse: the directory must exist before
// the catalog opens in it, and must outlast the open connection.
class MountStatusTest : public ::testing::Test {
 protected:
  MountStatusTest()
      : catalog_(open_catalog(tmp_ / "velmor.sqlite3")), conn_(open_catalog_connection(catalog_)) {}

  // Uses the signature as uuid too, so each call in a test needs a new one: both columns are
  // UNIQUE. The name and filesystem differ from those live() gives, so the first update of a
  // connected row counts as a change, not as a mere refresh of times.
  std::int64_t add(const std::string& sig, const std::string& mount, const std::string& root,
                   const std::string& status = "mounted") {
    conn_.execute(
        "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, status, "
        "created_at, updated_at) VALUES (?1, ?1, 'Old', 'FAT', ?2, ?3, ?4, 'old', 'old')",
        sig, mount, root, status);
    return conn_.last_insert_rowid();
  }
  // Keys the map by signature, which is what the update looks rows up by. The size 4242 differs
  // from the column's default 0, so a stored 4242 must come from the update.
  static ConnectedVolumeMap live(
      std::initializer_list<std::pair<std::string, std::string>> entries) {
    ConnectedVolumeMap map;
    for (const auto& [sig, mount] : entries) {
      map[sig] = ConnectedVolume{sig, "Live", "exFAT", mount, 4242, 1};
    }
    return map;
  }
  Volume get(std::int64_t id) { return get_volume_record(conn_, id); }

  testing::TempDir tmp_;
  Catalog catalog_;
  sqlite::Connection conn_;
};

TEST_F(MountStatusTest, ConnectedVolumesTakeTheLiveIdentityAndARebasedRoot) {
  struct Case {
    const char* mount;
    const char* root;
    const char* new_mount;
    const char* new_root;
  } cases[] = {
      {"E:\\", "\\\\?\\E:\\", "F:\\", "F:\\"},
      {"E:\\", "\\\\?\\E:\\Photos", "G:\\", "G:\\Photos"},
      {"E:\\", "\\\\?\\E:\\Photos", "E:\\", "\\\\?\\E:\\Photos"},
      {"C:\\mnt\\cards\\", "\\\\?\\C:\\mnt\\cards\\DCIM", "H:\\", "H:\\DCIM"},
      {"G:\\", "/Volumes/Card/DCIM", "H:\\", "H:\\DCIM"},
      {"G:\\", "D:\\Data", "H:\\", "D:\\Data"},
      {"E:\\", "\\\\?\\E:\\Photos", "/media/me/USB", "/media/me/USB/Photos"},
      {"/media/me/OLD", "/media/me/OLD/a b", "/media/me/NEW", "/media/me/NEW/a b"},
      {"/media/me/OLD", "/media/me/OLD/vol/..", "/media/me/NEW", "/media/me/NEW"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new signature for each case avoids the UNIQUE constraint; rows of earlier cases are absent
    // from the next map and become unmounted.
    const std::string sig = "s" + std::to_string(n++);
    std::int64_t id = add(sig, c.mount, c.root, "unmounted");
    sync_mount_status(catalog_, live({{sig, c.new_mount}}));
    Volume v = get(id);
    EXPECT_EQ(v.root_path, c.new_root) << c.root;
    EXPECT_EQ(v.mount_point, c.new_mount);
    EXPECT_EQ(v.status, "mounted");
    EXPECT_EQ(v.name, "Live");
    EXPECT_EQ(v.filesystem, "exFAT");
    EXPECT_EQ(v.device_total_space, 4242);
    EXPECT_NE(v.updated_at, "old");
  }
}

TEST_F(MountStatusTest, AbsentVolumesBecomeUnmountedOnce) {
  std::int64_t mounted = add("a", "/m/a", "/m/a");
  // Already unmounted and still absent, so the plan leaves this row out and its time stays 'old'.
  std::int64_t gone = add("b", "/m/b", "/m/b", "unmounted");
  std::int64_t same = add("c", "/m/c", "/m/c");
  sync_mount_status(catalog_, live({{"C", "/m/c"}}));  // keys compare exactly
  EXPECT_EQ(get(mounted).status, "unmounted");
  EXPECT_NE(get(mounted).updated_at, "old");
  EXPECT_EQ(get(gone).updated_at, "old");
  EXPECT_EQ(get(same).status, "unmounted");
  EXPECT_EQ(get(same).root_path, "/m/c");
  EXPECT_EQ(get(same).name, "Old");
}

// The time is read once before the loop, so the mounted and the unmounted row get the same text.
TEST_F(MountStatusTest, AllVolumesOfOneCallShareItsTime) {
  std::int64_t a = add("a", "/m/a", "/m/a");
  std::int64_t b = add("b", "/m/b", "/m/b");
  sync_mount_status(catalog_, live({{"a", "/m/a"}}));
  EXPECT_EQ(get(a).updated_at, get(b).updated_at);
  EXPECT_EQ(get(a).status, "mounted");
}

TEST_F(MountStatusTest, EveryConnectedVolumeTakesEachUpdatesTime) {
  FakeWallClock clock;
  std::int64_t mounted = add("a", "/m/a", "/m/a");
  std::int64_t gone = add("b", "/m/b", "/m/b", "unmounted");
  std::int64_t edited = add("c", "/m/c", "/m/c", "unmounted");
  ASSERT_TRUE(sync_mount_status(catalog_, live({{"a", "/m/a"}}), clock));
  // An hour later the user edits a volume that is not connected, then lists
  // again: the connected one, unchanged, still comes first.
  clock.advance(std::chrono::hours(1));
  conn_.execute("UPDATE volumes SET updated_at = ?1 WHERE id = ?2", util::now_rfc3339(clock),
                edited);
  clock.advance(std::chrono::seconds(1));
  ASSERT_TRUE(sync_mount_status(catalog_, live({{"a", "/m/a"}}), clock));
  EXPECT_EQ(get(mounted).updated_at, util::now_rfc3339(clock));
  EXPECT_EQ(get(gone).updated_at, "old");
  std::vector<std::int64_t> order;
  for (const auto& v : list_volume_records(catalog_)) {
    // This row still holds 'old', which is no real time, so its place in the list means nothing
    // here.
    if (v.id != gone) order.push_back(v.id);
  }
  EXPECT_EQ(order, (std::vector<std::int64_t>{mounted, edited}));
}

TEST_F(MountStatusTest, ARefreshOfTimesNeverWaitsForAnotherWriter) {
  FakeWallClock clock;
  std::int64_t mounted = add("a", "/m/a", "/m/a");
  std::int64_t gone = add("b", "/m/b", "/m/b", "unmounted");
  // Stores the live identity first, so that the next call differs only in its time. Without this
  // step that call would count as a change and wait for the lock.
  sync_mount_status(catalog_, live({{"a", "/m/a"}}), clock);
  const std::string first = get(mounted).updated_at;
  ASSERT_NE(first, "old");
  // Another writer holds the lock: a listing that changes nothing but the
  // times gives up at once and writes nothing.
  clock.advance(std::chrono::seconds(5));
  auto other = open_catalog_connection(catalog_);
  other.exec("BEGIN IMMEDIATE");
  bool refreshed = true;
  EXPECT_NO_THROW(refreshed = sync_mount_status(catalog_, live({{"a", "/m/a"}}), clock));
  EXPECT_FALSE(refreshed);
  // Frees the write lock; the refresh below would otherwise give up again.
  other.exec("ROLLBACK");
  EXPECT_EQ(get(mounted).updated_at, first);
  EXPECT_EQ(get(gone).updated_at, "old");
  // The lock free again, the next listing refreshes.
  EXPECT_TRUE(sync_mount_status(catalog_, live({{"a", "/m/a"}}), clock));
  EXPECT_EQ(get(mounted).updated_at, util::now_rfc3339(clock));
  EXPECT_EQ(get(gone).updated_at, "old");
}

TEST_F(MountStatusTest, AChangeWaitsForAnotherWriter) {
  std::int64_t id = add("a", "/m/a", "/m/a", "unmounted");
  auto other = open_catalog_connection(catalog_);
  other.exec("BEGIN IMMEDIATE");
  other.execute("UPDATE volumes SET label = 'busy' WHERE id = ?1", id);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.exec("COMMIT");
  });
  // An exception must not leave the test here: destroying the thread before join() would end the
  // process.
  EXPECT_NO_THROW(sync_mount_status(catalog_, live({{"a", "/m/b"}})));
  release.join();
  EXPECT_EQ(get(id).status, "mounted");
  EXPECT_EQ(get(id).mount_point, "/m/b");
  // The other writer's label survives because the update sets only its own columns.
  EXPECT_EQ(get(id).label, std::optional<std::string>("busy"));
}

TEST_F(MountStatusTest, AFailingUpdateChangesNothing) {
  std::int64_t first = add("a", "/m/a", "/m/a");
  std::int64_t second = add("b", "/m/b", "/m/b");
  // ABORT undoes only the refused statement; an update already made to the other row is undone
  // because the transaction ends without a commit.
  conn_.exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON volumes WHEN OLD.signature = 'b' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  try {
    sync_mount_status(catalog_, live({{"a", "/new"}}));
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "refused");
  }
  EXPECT_EQ(get(first).mount_point, "/m/a");
  EXPECT_EQ(get(first).updated_at, "old");
  EXPECT_EQ(get(second).status, "mounted");
}

}  // namespace
}  // namespace velmor::db
