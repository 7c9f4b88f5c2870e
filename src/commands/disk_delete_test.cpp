/*
 * Checks deletion on real files, with a folder "vol" in a temporary directory as the volume root
 * and other folders beside it that must stay untouched. Each case runs once with openat2 tried
 * first and once with the openat walk forced, so both ways have to give the same results and error
 * texts. Refusals are followed by a look at the files that must have survived.
 */
#include "commands/disk_delete.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/temp_dir.h"
#include "util/error.h"

namespace fs = std::filesystem;

namespace velmor::commands {
namespace {

// The parameter is the force flag. That switch is shared by the whole process, so TearDown sets it
// back to false for whatever test runs next.
class DiskDelete : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { force_openat_walk_for_testing(GetParam()); }
  void TearDown() override { force_openat_walk_for_testing(false); }

  testing::TempDir dir;
  // Only names the path; a test makes the folder by writing below it or with create_directories.
  fs::path root() const { return dir / "vol"; }
};

TEST_P(DiskDelete, RefusesPathsNotInCatalogForm) {
  dir.write_file("vol/a/b.txt", "x");
  dir.write_file("outside.txt", "x");
  // "../outside.txt" would reach a real file beside the volume and "a//b.txt" a real one inside
  // it, so these are refused for their form and not for a missing target.
  for (const char* rel : {"", "/etc/passwd", "../outside.txt", "a/../../outside.txt", "a//b.txt",
                          "./a/b.txt", "a/.", ".", "a/"}) {
    EXPECT_THROW(remove_beneath(root(), rel, RemoveKind::kFile), Error) << rel;
    EXPECT_THROW(remove_beneath(root(), rel, RemoveKind::kTree), Error) << rel;
  }
  // The length 9 keeps the NUL in the string: seven characters of "a/b.txt", the NUL and "x". Cut
  // at the NUL, it would name an existing file.
  EXPECT_THROW(remove_beneath(root(), std::string("a/b.txt\0x", 9), RemoveKind::kFile), Error);
  EXPECT_TRUE(fs::exists(dir / "vol/a/b.txt"));
  EXPECT_TRUE(fs::exists(dir / "outside.txt"));
}

TEST_P(DiskDelete, NeverFollowsALinkOnTheWay) {
  dir.write_file("elsewhere/secret.txt", "x");
  fs::create_directories(root());
  fs::create_directory_symlink(dir / "elsewhere", root() / "link");
  EXPECT_THROW(remove_beneath(root(), "link/secret.txt", RemoveKind::kFile), Error);
  EXPECT_THROW(remove_beneath(root(), "link/secret.txt", RemoveKind::kTree), Error);
  EXPECT_TRUE(fs::exists(dir / "elsewhere/secret.txt"));
  // The link itself goes as a link; its target stays.
  EXPECT_TRUE(remove_beneath(root(), "link", RemoveKind::kTree));
  // symlink_status looks at the link itself, where exists on the plain path would look at its
  // target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "link")));
  EXPECT_TRUE(fs::exists(dir / "elsewhere/secret.txt"));
}

TEST_P(DiskDelete, RefusesARootThatIsNotItsOwnCanonicalPath) {
  dir.write_file("vol/keep.txt", "x");
  dir.write_file("other/keep.txt", "x");
  dir.write_file("other/sub/keep.txt", "x");
  fs::create_directory_symlink(dir / "other", dir / "swapped");
  // Points back at the temporary directory, so "/up/other" has its link in the middle of the path,
  // while "/swapped" has it at the end.
  fs::create_directory_symlink(dir.path(), dir / "up");
  // The temporary directory may itself lie behind a link; made canonical, it leaves the parts
  // added below as the only reason to refuse.
  const std::string base = fs::canonical(dir.path()).string();
  const std::vector<std::string> roots = {
      base + "/swapped",      base + "/up/other", base + "/vol/../other",
      base + "/./other",      base + "//other",   "other",
      base + "/other/sub/..",
  };
  for (const auto& r : roots) {
    for (auto kind : {RemoveKind::kFile, RemoveKind::kTree}) {
      // The real folder holds a fitting target for both kinds, a file and a folder, so a wrongly
      // accepted root could delete something.
      const char* rel = kind == RemoveKind::kFile ? "keep.txt" : "sub";
      try {
        remove_beneath(r, rel, kind);
        ADD_FAILURE() << r << " was accepted";
      } catch (const Error& e) {
        // rfind with position 0 can match only at the start, which makes this a prefix check.
        EXPECT_EQ(
            std::string(e.what()).rfind("Volume root " + r + " is not its own canonical path", 0),
            0u)
            << e.what();
      }
    }
  }
  EXPECT_TRUE(fs::exists(dir / "other/keep.txt"));
  EXPECT_TRUE(fs::exists(dir / "other/sub/keep.txt"));
  // The canonical root itself, with or without its trailing separator, is fine.
  EXPECT_TRUE(remove_beneath(base + "/other/", "keep.txt", RemoveKind::kFile));
  EXPECT_TRUE(remove_beneath(base + "/vol", "keep.txt", RemoveKind::kFile));
}

TEST_P(DiskDelete, RemovesATreeButNotWhatItsLinksPointAt) {
  dir.write_file("elsewhere/keep.txt", "x");
  dir.write_file("vol/photos/2024/a.jpg", "x");
  dir.write_file("vol/photos/b.jpg", "x");
  // Shares its first letters with "photos" and would be lost if names were matched by prefix.
  dir.write_file("vol/photosx/c.jpg", "x");
  fs::create_directory_symlink(dir / "elsewhere", root() / "photos/2024/link");
  EXPECT_TRUE(remove_beneath(root(), "photos", RemoveKind::kTree));
  EXPECT_FALSE(fs::exists(root() / "photos"));
  EXPECT_TRUE(fs::exists(root() / "photosx/c.jpg"));
  EXPECT_TRUE(fs::exists(dir / "elsewhere/keep.txt"));
}

TEST_P(DiskDelete, MissingTargetsAreNotAnError) {
  dir.write_file("vol/a/file.txt", "x");
  // These three miss at different depths: the last name, its parent folder, and the volume root
  // itself.
  EXPECT_FALSE(remove_beneath(root(), "a/gone.txt", RemoveKind::kFile));
  EXPECT_FALSE(remove_beneath(root(), "nope/gone", RemoveKind::kTree));
  EXPECT_FALSE(remove_beneath((dir / "unmounted").string(), "a/file.txt", RemoveKind::kFile));
  EXPECT_TRUE(remove_beneath(root(), "a/file.txt", RemoveKind::kFile));
  EXPECT_FALSE(fs::exists(root() / "a/file.txt"));
}

TEST_P(DiskDelete, WrongKindsFailWithTheSystemText) {
  dir.write_file("vol/folder/x.txt", "x");
  dir.write_file("vol/file.txt", "x");
  try {
    remove_beneath(root(), "file.txt", RemoveKind::kTree);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Not a directory");
  }
  try {
    remove_beneath(root(), "folder", RemoveKind::kFile);
    FAIL();
  } catch (const Error& e) {
    // This text comes from unlinkat's own failure, the one above from the S_ISDIR check in
    // remove_beneath.
    EXPECT_STREQ(e.what(), "Is a directory");
  }
  EXPECT_TRUE(fs::exists(root() / "file.txt"));
  EXPECT_TRUE(fs::exists(root() / "folder/x.txt"));
}

TEST_P(DiskDelete, NamesWithShellCharactersAreJustNames) {
  // A shell given this name would run the touch and leave a file "pwned" in the working directory,
  // which the last check looks for.
  const std::string name = "a b 'q' \"d\"; $(touch pwned) & `x`.txt";
  dir.write_file("vol/" + name, "x");
  EXPECT_TRUE(remove_beneath(root(), name, RemoveKind::kFile));
  EXPECT_FALSE(fs::exists(root() / name));
  EXPECT_FALSE(fs::exists("pwned"));
}

// Where openat2 is unavailable, the run named after it ends up in the walk as well.
INSTANTIATE_TEST_SUITE_P(OpenPaths, DiskDelete, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "openat_walk" : "openat2"; });

}  // namespace
}  // namespace velmor::commands
