/*
 * Loads made-up disks from JSON and checks that fields arrive unchanged, that bad files give an
 * error whose cause names the fault, and that a services object built from a file notices when the
 * file is replaced. The first two tests call load_fake_disk_list directly; the last goes through
 * identify_volume and snapshot. Each test writes into its own temporary folder.
 */
#include "volumes/fake_volume_services.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "util/error.h"
#include "volumes/identify.h"

namespace velmor::volumes {
namespace {

using testing::TempDir;

// Joins a message and its cause so that one comparison covers both levels. A call that returns
// normally yields "(no error)", so a missing throw fails the comparison.
std::string message_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Error& e) {
    return e.cause() ? e.message() + " / " + e.cause()->message() : e.message();
  }
  return "(no error)";
}

TEST(FakeDiskList, ReadsEveryField) {
  TempDir tmp;
  auto file = tmp.write_file("disks.json", R"([
    {"mountPoint": "/media/a", "label": "A", "filesystem": "NTFS", "serial": 4294967295,
     "total": 18446744073709551615, "available": 5, "optical": false},
    {"mountPoint": "/media/cd", "filesystem": "UDF", "serial": 0, "optical": true, "extra": 1}
  ])");
  auto disks = load_fake_disk_list(file);
  ASSERT_EQ(disks.size(), 2u);
  // Values go by position: label, file system, mount point, serial, total, available, optical.
  // Serial and total are the largest unsigned 32-bit and 64-bit numbers, which a detour through a
  // signed or floating type would spoil.
  MountedDisk a{"A", "NTFS", "/media/a", 4294967295u, 18446744073709551615ULL, 5, false};
  EXPECT_EQ(disks[0], a);
  EXPECT_EQ(disks[1].label, "");
  EXPECT_EQ(disks[1].total_space, 0u);
  EXPECT_TRUE(disks[1].optical);
}

TEST(FakeDiskList, BadFilesAreClearErrors) {
  TempDir tmp;
  struct Case {
    const char* json;
    const char* cause;
  } cases[] = {
      {"{", "Not valid JSON"},
      {"{}", "Expected a JSON array"},
      {"[1]", "Every entry must be an object"},
      {R"([{"filesystem": "NTFS", "serial": 1}])", "Missing \"mountPoint\""},
      {R"([{"mountPoint": "/a", "serial": 1}])", "Missing \"filesystem\""},
      {R"([{"mountPoint": "/a", "filesystem": "NTFS"}])", "Missing \"serial\""},
      {R"([{"mountPoint": "/a", "filesystem": "NTFS", "serial": 4294967296}])",
       "\"serial\" must be a whole number from 0 to 4294967295"},
      {R"([{"mountPoint": "/a", "filesystem": "NTFS", "serial": 1, "total": -1}])",
       "\"total\" must be a whole number from 0 to 18446744073709551615"},
      {R"([{"mountPoint": 3, "filesystem": "NTFS", "serial": 1}])",
       "\"mountPoint\" must be a text"},
      {R"([{"mountPoint": "/a", "filesystem": "NTFS", "serial": 1, "optical": "yes"}])",
       "\"optical\" must be true or false"},
  };
  for (const auto& c : cases) {
    auto file = tmp.write_file("bad.json", c.json);
    EXPECT_EQ(message_of([&] { load_fake_disk_list(file); }),
              "Cannot read fake volume list " + file.string() + " / " + c.cause)
        << c.json;
  }
  EXPECT_EQ(message_of([&] { load_fake_disk_list(tmp / "none.json"); }),
            "Cannot read fake volume list " + (tmp / "none.json").string() +
                " / No such file or directory");
}

TEST(FakeVolumeServices, FileIsReadAgainWhenItChanges) {
  TempDir tmp;
  // Canonical, because mount points are compared as text with the resolved path; a symlink in the
  // temporary folder's own path would otherwise prevent the match.
  const std::string a = std::filesystem::canonical(tmp.make_dir("a")).string();
  const std::string b = std::filesystem::canonical(tmp.make_dir("a/b")).string();
  auto file = tmp / "disks.json";
  auto write = [&](const std::string& json) {
    const std::string next = (tmp / "next.json").string();
    // The temporary stream closes at the end of this statement, so the text is complete before the
    // rename.
    std::ofstream(next) << json;
    std::filesystem::rename(next, file);  // a new inode, as editors and the driver's tests do
  };
  write(R"([{"mountPoint": ")" + a +
        R"(", "filesystem": "exFAT", "serial": 1, "label": "Outer"}])");
  FakeVolumeServices fake = FakeVolumeServices::from_file(file);
  EXPECT_EQ(identify_volume(fake, b).name, "Outer");
  write(R"([{"mountPoint": ")" + a + R"(", "filesystem": "exFAT", "serial": 1, "label": "Outer"},
            {"mountPoint": ")" +
        b + R"(", "filesystem": "exFAT", "serial": 2, "label": "Inner"}])");
  // The same object answers again. b now lies below both mounts, and the longer mount point wins.
  EXPECT_EQ(identify_volume(fake, b).name, "Inner");
  EXPECT_EQ(fake.snapshot().disks.size(), 2u);
}

}  // namespace
}  // namespace velmor::volumes
