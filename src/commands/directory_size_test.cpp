/*
 * Builds small trees in a temporary folder and compares the sum with known byte counts, then
 * checks that a folder closed to reading gives an error.
 */
#include "commands/directory_size.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "util/error.h"

namespace fs = std::filesystem;

namespace velmor::commands {
namespace {

TEST(DirectorySize, SumsFilesAndCountsLinksByTheirOwnLength) {
  testing::TempDir d;
  d.write_file("app/velmor.sqlite3", std::string(1000, 'x'));
  d.write_file("app/sub/deeper/x", std::string(24, 'x'));
  d.write_file("big/huge", std::string(100000, 'x'));
  fs::create_directory_symlink(d / "big", d / "app/link");
  struct stat lst {};
  ASSERT_EQ(::lstat((d / "app/link").c_str(), &lst), 0);
  // 1000 + 24 bytes of files plus the link's own length; following the link would add the 100000
  // bytes behind it.
  EXPECT_EQ(directory_size(d / "app"), 1024u + static_cast<std::uint64_t>(lst.st_size));
  EXPECT_EQ(directory_size(d / "missing"), 0u);
  EXPECT_EQ(directory_size(d / "app/velmor.sqlite3"), 0u);
}

TEST(DirectorySize, AnUnreadableFolderIsAnError) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  testing::TempDir d;
  d.write_file("app/locked/x", "abc");
  fs::permissions(d / "app/locked", fs::perms::none);
  EXPECT_THROW(directory_size(d / "app"), Error);
  // Without access again, the folder's content could not be listed or removed.
  fs::permissions(d / "app/locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace velmor::commands
