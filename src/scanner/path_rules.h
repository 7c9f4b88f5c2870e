// Path texts of a scan: the exclusion rules of the tree walk, the extension
// of a file name and the ancestors of a relative path. Pure functions and an immutable rule set;
// any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::scanner {

// Lower case with the full Unicode mapping; ASCII text takes a fast path.
std::string lower_text(std::string_view text);
void append_lower_text(std::string& out, std::string_view text);

// One element of a request's extra excluded paths in the form the rules
// compare: backslashes to "/", trimmed, "./" prefixes and outer "/" removed,
// lower-cased. Absent when nothing is left.
std::optional<std::string> normalize_excluded_path(std::string_view text);

// True for a root path that is the file system's root ("/", "//", "/.").
bool is_filesystem_root(std::string_view root_path);

// The final name component of a root path, absent for "/" or a path ending in "..".
std::optional<std::string> root_folder_name(std::string_view root_path);

class ExclusionRules {
 public:
  ExclusionRules(bool root_is_filesystem_root, std::vector<std::string> extra_paths);

  // Whether an entry with the lower-cased relative path lower_rel (not ".")
  // is excluded; checks every piece of the path.
  bool excludes(std::string_view lower_rel) const;
  // The same answer for an entry whose parent folder was visited, looking
  // only at what the entry's own name adds.
  bool excludes_child(std::string_view lower_rel) const;

 private:
  bool excludes_extra(std::string_view lower_rel) const;

  bool root_is_filesystem_root_;
  std::vector<std::string> extra_paths_;
};

// The folders that hold a file or folder at rel: "a/b/c.txt" gives a, a/b, ".".
std::vector<std::string> ancestor_folder_paths(std::string_view rel);

// The lower-cased text after the last "." of a file name; empty when the name
// has no ".", only a leading one, or is "..".
std::string file_extension(std::string_view name);

// The statistics key of an extension: "(none)" when blank, else the trimmed
// text lower-cased.
std::string extension_key(std::string_view extension);

}  // namespace velmor::scanner
