/*
 * Checks the contents of a parsed package for values that contradict each other or cannot be
 * valid, and throws an Error at the first one found. Each volume bundle gets its own checker,
 * which first tests single values such as paths, counts and scan indexes, and then compares
 * folders and files with what their paths imply. That order matters, because the comparisons split
 * paths that must already have passed the form checks. Nothing is changed or stored, and bundles
 * are not compared with one another.
 */
#include "packages/package_checks.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include <fmt/format.h>

#include "util/error.h"
#include "volumes/path_grammar.h"

namespace velmor::packages {

namespace {

// Holds references and a view into the caller's data rather than copies, so the bundle and the
// path text must outlive it.
class Checker {
 public:
  Checker(std::string_view path_argument, const ExportVolumeBundle& bundle)
      : path_(path_argument), bundle_(bundle), uuid_(bundle.volume.uuid) {}

  void run() {
    const ExportVolume& v = bundle_.volume;
    absolute("root path", v.root_path);
    absolute("mount point", v.mount_point);
    // An empty result means the root is not below the mount point. Both paths have passed
    // absolute() by now.
    if (!volumes::strip_mount_prefix(v.root_path, v.mount_point)) {
      fail(fmt::format("root path {} does not lie under its mount point {}", v.root_path,
                       v.mount_point));
    }
    count(v.device_total_space, "device size");
    count(v.file_count, "file count");
    count(v.folder_count, "folder count");
    count(v.total_size, "total size");
    for (const auto& scan : bundle_.scans) {
      count(scan.scanned_files, "scanned file count");
      count(scan.scanned_folders, "scanned folder count");
      count(scan.scanned_bytes, "scanned byte count");
    }
    // The views point into the bundle's own strings, which must not change while the set is in
    // use. Paths are compared byte for byte, so "A" and "a" are two folders.
    std::set<std::string_view> folders;
    for (const auto& folder : bundle_.folders) {
      folder_path("folder", folder.relative_path);
      if (folder.parent_relative_path) folder_path("parent folder", *folder.parent_relative_path);
      scan_index("folder", folder.relative_path, folder.last_seen_scan_index);
      once(folders, "folder", folder.relative_path);
    }
    std::set<std::string_view> files;
    for (const auto& file : bundle_.files) {
      relative("file", file.relative_path);
      folder_path("folder", file.folder_relative_path);
      if (file.size_bytes < 0) fail(fmt::format("file {} has a negative size", file.relative_path));
      scan_index("file", file.relative_path, file.last_seen_scan_index);
      once(files, "file", file.relative_path);
    }
    // These run as separate loops since folder_agrees needs checked paths and file_agrees needs
    // the complete folder set.
    for (const auto& folder : bundle_.folders) folder_agrees(folder);
    for (const auto& file : bundle_.files) file_agrees(file, folders);
    std::set<std::string_view> folder_notes;
    for (const auto& note : bundle_.folder_notes) {
      folder_path("folder note", note.relative_path);
      once(folder_notes, "folder note of", note.relative_path);
    }
    std::set<std::string_view> file_notes;
    for (const auto& note : bundle_.file_notes) {
      relative("file note", note.relative_path);
      once(file_notes, "file note of", note.relative_path);
    }
    // Tags are not passed to once(), as one path may carry several.
    for (const auto& tag : bundle_.folder_tags) folder_path("folder tag", tag.relative_path);
    for (const auto& tag : bundle_.file_tags) relative("file tag", tag.relative_path);
  }

 private:
  // Never returns, so callers can treat the code after a failed check as unreachable.
  [[noreturn]] void fail(const std::string& what) const {
    throw Error(fmt::format("Invalid .velmor file {}: volume {}: {}", path_, uuid_, what));
  }
  void absolute(const char* what, const std::string& path) const {
    if (!volumes::is_normalized_absolute_path(path)) {
      fail(fmt::format("{} {} is not an absolute path in plain form", what, path));
    }
  }
  void relative(const char* what, const std::string& path) const {
    if (!volumes::is_catalog_relative_path(path)) {
      fail(fmt::format("{} path {} is not a path inside the volume", what, path));
    }
  }
  // "." is the root folder.
  void folder_path(const char* what, const std::string& path) const {
    if (path != ".") relative(what, path);
  }
  void count(std::int64_t value, const char* what) const {
    if (value < 0) fail(fmt::format("negative {} {}", what, value));
  }
  void scan_index(const char* what, const std::string& path, const ScanIndex& index) const {
    // Indexes count from zero: with 2 scans, 0 and 1 pass and 2 fails. An absent index is
    // accepted.
    if (index && *index >= bundle_.scans.size()) {
      fail(fmt::format("{} {} names scan {} of {}", what, path, *index, bundle_.scans.size()));
    }
  }
  void once(std::set<std::string_view>& seen, const char* what, const std::string& path) const {
    if (!seen.insert(path).second) fail(fmt::format("{} {} is listed more than once", what, path));
  }

  // The catalog finds an entry by its path but shows and deletes it by its
  // name and folder: all of them must say the same.
  void folder_agrees(const ExportFolder& folder) const {
    const std::string& path = folder.relative_path;
    // The root has no parent and depth 0, which the slash counting below could not give: "." would
    // come out as depth 1.
    if (path == ".") {
      agree("folder", path, "parent", folder.parent_relative_path, std::optional<std::string>());
      agree("folder", path, "depth", folder.depth, std::int64_t{0});
      return;  // the root folder's name is the volume's, not its path's
    }
    // For "a/b/c" the parent must be "a/b", the name "c" and the depth 3, two slashes plus one. A
    // top-level folder must state "." as its parent; leaving it out fails.
    agree("folder", path, "parent", folder.parent_relative_path,
          std::optional<std::string>(parent_path(path)));
    agree("folder", path, "name", folder.name, last_name(path));
    agree("folder", path, "depth", folder.depth,
          static_cast<std::int64_t>(std::count(path.begin(), path.end(), '/') + 1));
  }
  void file_agrees(const ExportFile& file, const std::set<std::string_view>& folders) const {
    const std::string& path = file.relative_path;
    // A folder that is not in the bundle is the import's own refusal.
    if (folders.contains(file.folder_relative_path)) {
      agree("file", path, "folder", file.folder_relative_path, parent_path(path));
    }
    agree("file", path, "name", file.name, last_name(path));
  }
  // Paths here passed relative(): "/"-separated with no empty part.
  static std::string parent_path(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A path without a slash lies directly in the root, so "x.txt" gives ".".
    return slash == std::string::npos ? "." : path.substr(0, slash);
  }
  static std::string last_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  // Both values share one T, which is why callers wrap or cast the expected value to the field's
  // exact type. The matching shown() overload then prints it.
  template <typename T>
  void agree(const char* what, const std::string& path, const char* field, const T& given,
             const T& expected) const {
    if (given == expected) return;
    fail(fmt::format("{} {} has {} {} but its path gives {}", what, path, field, shown(given),
                     shown(expected)));
  }
  static std::string shown(const std::string& text) { return text; }
  static std::string shown(std::int64_t value) { return std::to_string(value); }
  static std::string shown(const std::optional<std::string>& text) { return text ? *text : "none"; }

  std::string_view path_;
  const ExportVolumeBundle& bundle_;
  const std::string& uuid_;
};

}  // namespace

void check_package_contents(const IndexPackage& package, std::string_view path_argument) {
  // Stops at the first bad bundle, so later ones stay unchecked. A package without volumes passes.
  for (const auto& bundle : package.volumes) Checker(path_argument, bundle).run();
}

}  // namespace velmor::packages
