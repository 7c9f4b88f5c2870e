/*
 * Decides which paths a scan leaves out, and derives folder names, ancestor lists and extension
 * keys from path text. Rules are compared byte for byte with lower-case paths that use "/" between
 * components, so extra paths need the form normalize_excluded_path gives and scanned paths have to
 * be lowered first. excludes judges a whole path, while excludes_child judges the last step of a
 * walk whose parent folder has already been accepted. Both methods are const and work on rules
 * fixed at construction.
 */
#include "scanner/path_rules.h"

#include <algorithm>
#include <array>

#include "util/text.h"
#include "util/utf8.h"

namespace velmor::scanner {

namespace {

// Sorted, for binary search; the two-part entries are matched separately.
constexpr std::array<std::string_view, 31> kExcludedNames = [] {
  // Entries must be lower case, or they would never match a lowered path. The array size has to
  // equal the number of names: a spare slot would hold an empty name, which matches an empty path
  // component.
  std::array<std::string_view, 31> names = {".git",
                                            ".svn",
                                            ".hg",
                                            "node_modules",
                                            "target",
                                            ".idea",
                                            ".vscode",
                                            "$recycle.bin",
                                            "system volume information",
                                            "tmp",
                                            ".snapshots",
                                            "com.apple.timemachine.localsnapshots",
                                            ".volumes",
                                            ".mobilebackups",
                                            "mobilesync",
                                            "clouddocs",
                                            "callhistorytransactions",
                                            "callhistorydb",
                                            "knowledge",
                                            "fileprovider",
                                            "addressbook",
                                            "facetime",
                                            "differentialprivacy",
                                            "sharedfilelist",
                                            "launchservicestemplateapp.dv",
                                            "tcc",
                                            "frecents",
                                            "sirivocabulary",
                                            "daemon containers",
                                            "autosave information",
                                            "identityservices"};
  // The sort runs at compile time, so a new name can be added anywhere in the list.
  std::sort(names.begin(), names.end());
  return names;
}();

// These match two neighbouring components at any depth, so "users/x/library/caches" is excluded
// while a folder "caches" under another parent is not.
constexpr std::string_view kTwoPartNames[][2] = {{"library", "caches"}, {"library", "logs"}};
// These count only directly under the file-system root; a folder "users" deeper down, or in a scan
// of another root, is kept.
constexpr std::string_view kRootOnlyNames[] = {"applications", "library", "users"};

bool is_excluded_name(std::string_view piece) {
  return std::binary_search(kExcludedNames.begin(), kExcludedNames.end(), piece);
}

bool is_two_part(std::string_view first, std::string_view second) {
  for (const auto& pair : kTwoPartNames) {
    if (first == pair[0] && second == pair[1]) return true;
  }
  return false;
}

// Covers space and the range from tab to carriage return, which are the ASCII members of Unicode
// White_Space.
bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string lower_text(std::string_view text) {
  std::string out;
  append_lower_text(out, text);
  return out;
}

// Appends instead of returning, so a caller can build a longer path in one buffer. Pure ASCII text
// is lowered in place of a Unicode conversion.
void append_lower_text(std::string& out, std::string_view text) {
  if (util::is_ascii(text)) {
    for (char c : text) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    return;
  }
  out += util::unicode_lower(text);
}

std::optional<std::string> normalize_excluded_path(std::string_view text) {
  std::string s(text);
  std::replace(s.begin(), s.end(), '\\', '/');
  s = util::trim_unicode(s);
  std::string_view v = s;
  while (v.starts_with("./")) v.remove_prefix(2);
  while (!v.empty() && v.front() == '/') v.remove_prefix(1);
  while (!v.empty() && v.back() == '/') v.remove_suffix(1);
  if (v.empty()) return std::nullopt;
  return lower_text(v);
}

// True for "/" and spellings such as "//" or "/./", whose components are all empty or ".". The
// check is on text alone: ".." is not resolved, so "/a/.." is false, as is a relative path.
bool is_filesystem_root(std::string_view root_path) {
  if (root_path.empty() || root_path.front() != '/') return false;
  std::size_t start = 0;
  while (start <= root_path.size()) {
    std::size_t end = root_path.find('/', start);
    if (end == std::string_view::npos) end = root_path.size();
    std::string_view piece = root_path.substr(start, end - start);
    if (!piece.empty() && piece != ".") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> root_folder_name(std::string_view root_path) {
  // Trailing separators and "." components add nothing to a path's last name.
  while (true) {
    while (root_path.size() > 1 && root_path.back() == '/') root_path.remove_suffix(1);
    if (root_path.ends_with("/.")) {
      // Only the dot is removed; the slash is left to the loop above, which keeps a lone "/".
      // "/media/disk/./" thus shrinks to "/media/disk" and gives "disk", and "/." becomes "/".
      root_path.remove_suffix(1);
      continue;
    }
    break;
  }
  if (root_path == "." || root_path == "/") return std::nullopt;
  auto slash = root_path.rfind('/');
  std::string_view last = slash == std::string_view::npos ? root_path : root_path.substr(slash + 1);
  if (last.empty() || last == "..") return std::nullopt;
  return util::lossy_utf8(last);
}

ExclusionRules::ExclusionRules(bool root_is_filesystem_root, std::vector<std::string> extra_paths)
    : root_is_filesystem_root_(root_is_filesystem_root), extra_paths_(std::move(extra_paths)) {}

bool ExclusionRules::excludes_extra(std::string_view lower_rel) const {
  for (const auto& p : extra_paths_) {
    if (lower_rel == p) return true;
    // The slash must follow directly, so the rule "photos" covers "photos/a.jpg" but not
    // "photos2". The length test keeps the index inside the text.
    if (lower_rel.size() > p.size() && lower_rel.starts_with(p) && lower_rel[p.size()] == '/')
      return true;
  }
  return false;
}

// Checks every component, so a path below an excluded folder is excluded too: "a/tmp/b" is out
// because of "tmp", while "a/tmp2/b" stays. The scan root "." is never excluded.
bool ExclusionRules::excludes(std::string_view lower_rel) const {
  if (lower_rel == ".") return false;
  if (root_is_filesystem_root_ && lower_rel.find('/') == std::string_view::npos) {
    for (auto name : kRootOnlyNames) {
      if (lower_rel == name) return true;
    }
  }
  // Starts empty, which matches no first half of a pair.
  std::string_view previous;
  std::size_t start = 0;
  while (start <= lower_rel.size()) {
    std::size_t end = lower_rel.find('/', start);
    if (end == std::string_view::npos) end = lower_rel.size();
    std::string_view piece = lower_rel.substr(start, end - start);
    if (is_excluded_name(piece) || is_two_part(previous, piece)) return true;
    previous = piece;
    start = end + 1;
  }
  return excludes_extra(lower_rel);
}

// Relies on the folders above having been accepted: "node_modules/x" passes here, although
// excludes refuses it. The path must be relative, with no leading slash.
bool ExclusionRules::excludes_child(std::string_view lower_rel) const {
  auto slash = lower_rel.rfind('/');
  std::string_view name = slash == std::string_view::npos ? lower_rel : lower_rel.substr(slash + 1);
  if (is_excluded_name(name)) return true;
  if (slash == std::string_view::npos) {
    if (root_is_filesystem_root_) {
      for (auto root_name : kRootOnlyNames) {
        if (name == root_name) return true;
      }
    }
  } else {
    // Finds the slash before the parent's name, so only the last two components are compared as a
    // pair.
    auto before = lower_rel.rfind('/', slash - 1);
    std::string_view parent = before == std::string_view::npos
                                  ? lower_rel.substr(0, slash)
                                  : lower_rel.substr(before + 1, slash - before - 1);
    if (is_two_part(parent, name)) return true;
  }
  return !extra_paths_.empty() && excludes_extra(lower_rel);
}

// For "a/b/c.txt" gives "a", "a/b" and then ".", the root coming last. The path itself is not
// listed, and a name without a slash gives just ".".
std::vector<std::string> ancestor_folder_paths(std::string_view rel) {
  std::vector<std::string> out;
  std::size_t pos = rel.find('/');
  while (pos != std::string_view::npos) {
    out.emplace_back(rel.substr(0, pos));
    pos = rel.find('/', pos + 1);
  }
  out.emplace_back(".");
  return out;
}

std::string file_extension(std::string_view name) {
  if (name == "..") return {};
  auto dot = name.rfind('.');
  // A dot in first place marks a hidden name, not an extension: ".bashrc" gives an empty text,
  // while "archive.tar.GZ" gives "gz".
  if (dot == std::string_view::npos || dot == 0) return {};
  return lower_text(name.substr(dot + 1));
}

std::string extension_key(std::string_view extension) {
  std::string trimmed;
  if (util::is_ascii(extension)) {
    std::string_view v = extension;
    while (!v.empty() && is_ascii_space(v.front())) v.remove_prefix(1);
    while (!v.empty() && is_ascii_space(v.back())) v.remove_suffix(1);
    trimmed = v;
  } else {
    trimmed = util::trim_unicode(extension);
  }
  // Trimming comes first, so a blank extension also falls under "(none)", and " JPG " shares the
  // key "jpg".
  if (trimmed.empty()) return "(none)";
  return lower_text(trimmed);
}

}  // namespace velmor::scanner
