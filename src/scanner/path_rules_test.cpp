/*
 * Pins down the path handling of a scan with tables of literal inputs and expected results. The
 * exclusion tests run each path through the full check and, where its parent is not excluded,
 * through the shorter child check as well, so the two cannot drift apart. The remaining tests
 * cover root paths, ancestors, extensions and the replacement of ill-formed UTF-8. The functions
 * are called with plain values, so the tests need no file system and no fixture.
 */
#include "scanner/path_rules.h"

#include <gtest/gtest.h>

#include "util/utf8.h"

namespace velmor::scanner {
namespace {

TEST(NormalizeExcludedPath, FollowsTheSteps) {
  struct Case {
    const char* in;
    std::optional<std::string> out;
  };
  // The first row needs several steps at once: trimming, backslashes to slashes, the "./" prefix,
  // the outer slash and lower case. "././a/" shows that the prefix is removed repeatedly, not
  // once.
  const Case cases[] = {
      {" .\\Photos\\2019\\ ", "photos/2019"},
      {"././a/", "a"},
      {"./", std::nullopt},
      {"   ", std::nullopt},
      {"\\Photos\\", "photos"},
      {"//", std::nullopt},
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},  // full Unicode lower case
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_excluded_path(c.in), c.out) << c.in;
}

TEST(ExclusionRules, NamesAtAnyDepthAndTwoPartNames) {
  ExclusionRules rules(false, {"photos/2019"});
  struct Case {
    const char* lower_rel;
    bool excluded;
  };
  // Two-part names match only as adjacent pieces: "library/caches" is excluded, while "library",
  // "caches" and "library/x/caches" are not. An extra path must end at a piece boundary, so
  // "photos/2019/x.jpg" is excluded and "photos/20190" is not.
  const Case cases[] = {
      {"node_modules", true},
      {"a/b/node_modules", true},
      {"a/node_modules/x.js", true},
      {"node_modules.txt", false},
      {"my.git", false},
      {".git", true},
      {"$recycle.bin", true},
      {"system volume information", true},
      {"library", false},
      {"library/caches", true},
      {"x/library/logs/today.log", true},
      {"caches", false},
      {"library/x/caches", false},
      {"photos/2019", true},
      {"photos/2019/x.jpg", true},
      {"photos/20190", false},
      {"photos", false},
      {"users", false},
      {".", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules.excludes(c.lower_rel), c.excluded) << c.lower_rel;
    // The walk asks only about entries whose folder was visited.
    std::string_view rel = c.lower_rel;
    auto slash = rel.rfind('/');
    // For "a/node_modules/x.js" the parent is already excluded, so the child check is not asked.
    // For "library/caches" the parent "library" passes, so both checks must agree.
    if (slash == std::string_view::npos || !rules.excludes(rel.substr(0, slash))) {
      EXPECT_EQ(rules.excludes_child(c.lower_rel), c.excluded) << c.lower_rel;
    }
  }
}

TEST(ExclusionRules, TopLevelNamesOnlyUnderTheFileSystemRoot) {
  // With no extra paths, the results come from the built-in names alone. The rules above had the
  // flag false and let "users" through; here it is excluded, but only as the first piece.
  ExclusionRules fs_root(true, {});
  EXPECT_TRUE(fs_root.excludes("users"));
  EXPECT_TRUE(fs_root.excludes_child("applications"));
  EXPECT_TRUE(fs_root.excludes_child("library"));
  EXPECT_FALSE(fs_root.excludes("home/users"));
  EXPECT_FALSE(fs_root.excludes_child("home/users"));
  EXPECT_TRUE(is_filesystem_root("/"));
  EXPECT_TRUE(is_filesystem_root("//"));
  EXPECT_TRUE(is_filesystem_root("/."));
  EXPECT_FALSE(is_filesystem_root("/mnt"));
}

TEST(RootFolderName, LastComponentOrNone) {
  EXPECT_EQ(root_folder_name("/media/disk"), "disk");
  EXPECT_EQ(root_folder_name("/media/disk/"), "disk");
  EXPECT_EQ(root_folder_name("/media/disk/."), "disk");
  EXPECT_EQ(root_folder_name("/"), std::nullopt);
  EXPECT_EQ(root_folder_name("/media/.."), std::nullopt);
}

TEST(AncestorFolderPaths, PrefixesThenRoot) {
  EXPECT_EQ(ancestor_folder_paths("a/b/c.txt"), (std::vector<std::string>{"a", "a/b", "."}));
  EXPECT_EQ(ancestor_folder_paths("c.txt"), (std::vector<std::string>{"."}));
  EXPECT_EQ(ancestor_folder_paths(""), (std::vector<std::string>{"."}));
}

// A leading dot starts no extension when it is the only one, as in ".gitignore", but in "..a" the
// last dot is the second character, so "a" counts.
TEST(FileExtension, LastDotRules) {
  const std::pair<const char*, const char*> cases[] = {
      {"archive.tar.gz", "gz"},
      {"Photo.JPG", "jpg"},
      {".gitignore", ""},
      {"README", ""},
      {"..", ""},
      {"name.", ""},
      {"..a", "a"},
      {"x.\xC3\x89", "\xC3\xA9"},
  };
  for (const auto& [name, ext] : cases) EXPECT_EQ(file_extension(name), ext) << name;
}

TEST(ExtensionKey, BlankIsNone) {
  EXPECT_EQ(extension_key(""), "(none)");
  EXPECT_EQ(extension_key("  "), "(none)");
  EXPECT_EQ(extension_key(" Jpg "), "jpg");
}

// E2 82 is a valid start of a sequence and collapses into one U+FFFD. ED A0 can never begin one,
// so each of its three bytes is replaced separately.
TEST(LossyUtf8, ReplacesIllFormedSequences) {
  EXPECT_EQ(util::lossy_utf8("plain"), "plain");
  EXPECT_EQ(util::lossy_utf8("caf\xC3\xA9"), "caf\xC3\xA9");
  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one.
  EXPECT_EQ(util::lossy_utf8("a\xFF"
                             "b"),
            "a\xEF\xBF\xBD"
            "b");
  // A truncated three-byte sequence is one replacement, not two.
  EXPECT_EQ(util::lossy_utf8("a\xE2\x82"
                             "b"),
            "a\xEF\xBF\xBD"
            "b");
  // Surrogates encoded in UTF-8 are ill-formed.
  EXPECT_EQ(util::lossy_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace velmor::scanner
