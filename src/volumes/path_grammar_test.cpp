/*
 * Pins down the path grammar with tables of inputs and expected results, run through the public
 * functions alone. The stripping and joining tables cover the two halves that rebasing is built
 * from, and the rebasing table then checks which rule wins. Backslashes are doubled in these
 * literals, so "\\\\?\\E:\\" is the path \\?\E:\. A new case is one more row; the loops print the
 * inputs of a row that fails.
 */
#include "volumes/path_grammar.h"

#include <gtest/gtest.h>

namespace velmor::volumes {
namespace {

using Names = std::vector<std::string>;

// The rows pair near misses with matches: a longer name, another letter case, a missing root or
// another prefix kind must each stop the match. The row with ".." shows that stripping compares
// parts as written and does not resolve them.
TEST(StripMountPrefix, PosixAndWindowsPaths) {
  struct Case {
    const char* path;
    const char* mount;
    // An empty list means the path is the mount point itself; nullopt means the mount does not
    // cover the path. The two must not be confused, since rebasing treats the first as a match.
    std::optional<Names> rest;
  } cases[] = {
      // POSIX: "/" is the only separator; names compare byte for byte.
      {"/media/usb/Photos/2019", "/media/usb", Names{"Photos", "2019"}},
      {"/media/usb", "/media/usb", Names{}},
      {"/media/usb/", "/media/usb/", Names{}},
      {"/media//usb/./a", "/media/usb", Names{"a"}},
      {"/", "/", Names{}},
      {"/home/me", "/", Names{"home", "me"}},
      {"/media/usb2", "/media/usb", std::nullopt},
      {"/media/USB/a", "/media/usb", std::nullopt},
      {"/media", "/media/usb", std::nullopt},
      {"media/usb/a", "/media/usb", std::nullopt},
      {"/media/a\\b/c", "/media/a\\b", Names{"c"}},
      {"/media/a\\b", "/media/a", std::nullopt},
      {"/a/../b", "/a", Names{"..", "b"}},
      // Windows: drive letters ignore case; E: and \\?\E: are one drive.
      {"\\\\?\\E:\\Photos\\2019", "E:\\", Names{"Photos", "2019"}},
      {"\\\\?\\E:\\", "E:\\", Names{}},
      {"E:\\Photos", "\\\\?\\e:\\", Names{"Photos"}},
      {"e:/Photos/x", "E:\\Photos\\", Names{"x"}},
      {"F:\\Photos", "E:\\", std::nullopt},
      {"E:Photos", "E:\\", std::nullopt},
      {"\\\\?\\C:\\mnt\\cards\\DCIM", "C:\\mnt\\cards\\", Names{"DCIM"}},
      {"\\\\?\\E:\\a/b", "E:\\", Names{"a/b"}},  // after \\?\ only "\" separates
      {"C:\\Photos", "/", std::nullopt},
      {"/Volumes/Card/DCIM", "/Volumes/Card", Names{"DCIM"}},
      {"/Volumes/Card/DCIM", "G:\\", std::nullopt},
      // Shares and other prefixes match only their own kind and text.
      {"\\\\server\\share\\a", "\\\\server\\share\\", Names{"a"}},
      {"\\\\server\\share\\a", "\\\\Server\\share\\", std::nullopt},
      {"\\\\?\\UNC\\server\\share\\a", "\\\\server\\share\\", std::nullopt},
      {"\\\\?\\UNC\\server\\share\\a", "\\\\?\\UNC\\server\\share\\", Names{"a"}},
      {"\\\\server\\share", "\\\\server\\share\\", Names{}},
      {"\\\\?\\Volume{x}\\a", "\\\\?\\Volume{x}\\", Names{"a"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strip_mount_prefix(c.path, c.mount), c.rest) << c.path << " under " << c.mount;
  }
}

// An empty rest gives the mount back unchanged, with or without a trailing separator. The row
// C:\mnt\x/ shows that a Windows mount may end in "/" and gets no second separator.
TEST(JoinUnderMount, UsesTheMountsOwnSeparator) {
  struct Case {
    const char* mount;
    Names rest;
    const char* joined;
  } cases[] = {
      {"/media/b", {"DCIM", "100"}, "/media/b/DCIM/100"},
      {"/media/b", {}, "/media/b"},
      {"/", {"home"}, "/home"},
      {"/media/b/", {"x"}, "/media/b/x"},
      {"H:\\", {"DCIM"}, "H:\\DCIM"},
      {"H:\\", {}, "H:\\"},
      {"C:\\mnt\\x", {"a", "b"}, "C:\\mnt\\x\\a\\b"},
      {"C:\\mnt\\x/", {"a"}, "C:\\mnt\\x/a"},
  };
  for (const auto& c : cases) EXPECT_EQ(join_under_mount(c.mount, c.rest), c.joined) << c.mount;
}

TEST(PathNameComponents, LeavesOutPrefixesRootsAndDots) {
  // The ".." is left out but not applied, so b stays in the list. Resolving it would give a and c.
  EXPECT_EQ(path_name_components("\\\\?\\E:\\a\\.\\b\\..\\c"), (Names{"a", "b", "c"}));
  EXPECT_EQ(path_name_components("/Volumes/Card/"), (Names{"Volumes", "Card"}));
  EXPECT_EQ(path_name_components("./x"), (Names{"x"}));
  // A bare drive root has a prefix and a root but no names.
  EXPECT_EQ(path_name_components("E:\\"), Names{});
}

// The groups follow the order in which the rules are tried. In the ".." rows, steps above the
// mount are dropped: /media/me/OLD/../../etc leaves just etc below the new mount. Resolution also
// comes before the Volumes rule, so Card/x/../DCIM ends as DCIM.
TEST(RebaseRootPath, RulesInOrder) {
  struct Case {
    const char* root;
    const char* old_mount;
    const char* new_mount;
    const char* rebased;
  } cases[] = {
      // Prefix rule.
      {"\\\\?\\E:\\", "E:\\", "F:\\", "F:\\"},
      {"\\\\?\\E:\\Photos", "E:\\", "G:\\", "G:\\Photos"},
      {"\\\\?\\C:\\mnt\\cards\\DCIM", "C:\\mnt\\cards\\", "H:\\", "H:\\DCIM"},
      {"/Volumes/Card/DCIM", "/Volumes/Card", "H:\\", "H:\\DCIM"},
      {"/media/me/OLD/Photos/2019", "/media/me/OLD", "/media/me/NEW", "/media/me/NEW/Photos/2019"},
      {"/media/me/OLD", "/media/me/OLD", "/mnt/x", "/mnt/x"},
      {"E:\\Photos", "E:\\", "/media/me/USB", "/media/me/USB/Photos"},
      // Mount-name rule: the old mount's last name, trimmed and ASCII-folded.
      {"D:\\Stuff\\card\\DCIM", "/Volumes/CARD ", "/media/c", "/media/c/DCIM"},
      {"/run/media/x/Card", "/Volumes/card", "H:\\", "H:\\"},
      // Volumes-folder rule.
      {"/Volumes/Card/DCIM", "G:\\", "H:\\", "H:\\DCIM"},
      {"/Volumes/Card", "G:\\", "H:\\", "H:\\"},
      {"/volumes/Card/a/b", "G:\\", "/media/n", "/media/n/a/b"},
      // "." and ".." are resolved, never above the new mount point.
      {"/media/me/OLD/vol/..", "/media/me/OLD", "/media/me/NEW", "/media/me/NEW"},
      {"/media/me/OLD/a/./b/../c", "/media/me/OLD", "/media/me/NEW", "/media/me/NEW/a/c"},
      {"/media/me/OLD/../../etc", "/media/me/OLD", "/media/me/NEW", "/media/me/NEW/etc"},
      {"E:\\Photos\\..\\..\\Windows", "E:\\", "/media/u", "/media/u/Windows"},
      {"/Volumes/Card/x/../DCIM", "G:\\", "H:\\", "H:\\DCIM"},
      // Nothing applies.
      {"D:\\Data", "G:\\", "H:\\", "D:\\Data"},
      {"/Volumes", "G:\\", "H:\\", "/Volumes"},
  };
  for (const auto& c : cases) {
    // The message carries all three inputs because the same root can give different results for
    // different old mounts.
    EXPECT_EQ(rebase_root_path(c.root, c.old_mount, c.new_mount), c.rebased)
        << c.root << " from " << c.old_mount << " to " << c.new_mount;
  }
}

// The two forms differ on a trailing separator: an absolute path may end in one, a catalog path
// may not. Names that merely contain dots, such as "..a", are valid in a catalog path.
TEST(PathForms, NormalisedAbsoluteAndCatalogRelative) {
  using namespace std::string_literals;
  // The paths are std::string rather than C strings so that the s literals keep their embedded
  // NUL. As a plain char pointer, "/media/me\0/x" would end at the NUL and pass as an ordinary
  // absolute path.
  const std::vector<std::pair<std::string, bool>> absolute = {
      {"/", true},
      {"/media/me/USB", true},
      {"/media/me/USB/", true},
      {"E:\\", true},
      {"E:\\Photos", true},
      {"C:\\mnt\\cards\\", true},
      {"\\\\?\\E:\\Photos", true},
      {"\\\\server\\share\\x", true},
      {"", false},
      {"media/me", false},
      {"E:", false},
      {"E:Photos", false},
      {"/media/me/vol/..", false},
      {"/media/./me", false},
      {"/media//me", false},
      {"//media", false},
      {"E:\\Photos\\..\\Windows", false},
      {"E:\\Photos\\\\x", false},
      {"/media/me\0/x"s, false},
  };
  for (const auto& [path, ok] : absolute) EXPECT_EQ(is_normalized_absolute_path(path), ok) << path;
  const std::vector<std::pair<std::string, bool>> relative = {
      {"a", true},     {"a/b c/d.txt", true}, {"..a/b..", true}, {"", false},
      {".", false},    {"..", false},         {"/a", false},     {"a/", false},
      {"a//b", false}, {"a/./b", false},      {"a/../b", false}, {"a\0b"s, false},
  };
  // The same NUL reasoning applies here: cut short, "a\0b" would be the valid name "a".
  for (const auto& [path, ok] : relative) EXPECT_EQ(is_catalog_relative_path(path), ok) << path;
}

}  // namespace
}  // namespace velmor::volumes
