/*
 * Compares and rewrites paths by their parsed form, not as raw text. parse splits a path into a
 * prefix, a root flag and components; strip_mount_prefix matches two such forms from the front,
 * and join_under_mount builds text again in the mount's own style. rebase_root_path combines them,
 * trying its rules from the most exact to the loosest. Parsing keeps ".." as a component, and only
 * resolved_names applies it.
 */
#include "volumes/path_grammar.h"

#include <cctype>

#include "util/text.h"

namespace velmor::volumes {
namespace {

// E: and \\?\E: both become kDisk and so compare equal. The two share forms keep separate kinds,
// so \\?\UNC\server\share never matches \\server\share.
enum class PrefixKind { kNone, kDisk, kUnc, kVerbatimUnc, kVerbatim, kDevice };

struct Prefix {
  PrefixKind kind = PrefixKind::kNone;
  std::string text;  // drive letter upper-cased for kDisk, else the prefix text
};

enum class Kind { kCurDir, kParentDir, kName };

struct Component {
  Kind kind;
  std::string text;
};

struct ParsedPath {
  bool windows = false;
  Prefix prefix;
  bool has_root = false;
  std::vector<Component> parts;
  // A "." or ".." part, or an empty part between two separators.
  bool irregular = false;
};

bool is_drive(std::string_view s) {
  return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// The text up to the next separator, and the position after it.
std::string_view take_until(std::string_view s, std::size_t& pos, bool verbatim) {
  // The result is a view into s. pos stops on the separator, not after it, so the caller can still
  // see whether one is there.
  std::size_t start = pos;
  while (pos < s.size() && !(s[pos] == '\\' || (!verbatim && s[pos] == '/'))) ++pos;
  return s.substr(start, pos - start);
}

ParsedPath parse(std::string_view s) {
  ParsedPath p;
  std::size_t pos = 0;
  bool verbatim = false;
  if (s.starts_with("\\\\?\\")) {
    p.windows = verbatim = true;
    pos = 4;
    std::string_view rest = s.substr(pos);
    if (rest.starts_with("UNC\\")) {
      pos += 4;
      std::string server(take_until(s, pos, true));
      // Steps over the separator between server and share. For \\?\UNC\server\share\a the prefix
      // text becomes server\share and pos rests on the separator before a.
      if (pos < s.size()) ++pos;
      std::string share(take_until(s, pos, true));
      p.prefix = {PrefixKind::kVerbatimUnc, server + "\\" + share};
    } else if (is_drive(rest)) {
      p.prefix = {PrefixKind::kDisk, std::string(1, static_cast<char>(std::toupper(rest[0])))};
      pos += 2;
    } else {
      p.prefix = {PrefixKind::kVerbatim, std::string(take_until(s, pos, true))};
    }
  } else if (s.starts_with("\\\\.\\")) {
    p.windows = true;
    pos = 4;
    p.prefix = {PrefixKind::kDevice, std::string(take_until(s, pos, false))};
  } else if (s.starts_with("\\\\")) {
    p.windows = true;
    pos = 2;
    std::string server(take_until(s, pos, false));
    if (pos < s.size()) ++pos;
    std::string share(take_until(s, pos, false));
    p.prefix = {PrefixKind::kUnc, server + "\\" + share};
  } else if (is_drive(s)) {
    p.windows = true;
    p.prefix = {PrefixKind::kDisk, std::string(1, static_cast<char>(std::toupper(s[0])))};
    pos = 2;
  }
  auto is_sep = [&](char c) {
    if (verbatim) return c == '\\';
    return c == '/' || (p.windows && c == '\\');
  };
  // Looks just after the prefix: E:\Photos has a root, while E:Photos does not and is relative to
  // the drive.
  if (pos < s.size() && is_sep(s[pos])) p.has_root = true;
  // A share or device prefix always stands for a root.
  if (p.prefix.kind == PrefixKind::kUnc || p.prefix.kind == PrefixKind::kDevice) p.has_root = true;
  // A leading "." is kept just for a path with neither prefix nor root, so "./x" and "x" parse to
  // different parts. Other "." parts are dropped.
  bool at_start = p.prefix.kind == PrefixKind::kNone && !p.has_root;
  // In "/media//me" the empty part at position 0 belongs to the root, but the one at position 7
  // marks the path irregular. A single trailing separator is consumed with the name before it and
  // leaves no empty part.
  const std::size_t first = pos;
  while (pos < s.size()) {
    std::size_t start = pos;
    while (pos < s.size() && !is_sep(s[pos])) ++pos;
    std::string_view name = s.substr(start, pos - start);
    if (pos < s.size()) ++pos;
    if (name.empty()) {
      // The root's own separator starts the first part empty.
      if (start != first) p.irregular = true;
      continue;
    }
    if (name == "." || name == "..") p.irregular = true;
    if (name == ".") {
      if (at_start && p.parts.empty()) p.parts.push_back({Kind::kCurDir, "."});
      continue;
    }
    p.parts.push_back({name == ".." ? Kind::kParentDir : Kind::kName, std::string(name)});
  }
  return p;
}

bool same_prefix(const Prefix& a, const Prefix& b) { return a.kind == b.kind && a.text == b.text; }

bool same_component(const Component& a, const Component& b) {
  return a.kind == b.kind && (a.kind != Kind::kName || a.text == b.text);
}

}  // namespace

std::optional<std::vector<std::string>> strip_mount_prefix(std::string_view path,
                                                           std::string_view mount_point) {
  ParsedPath p = parse(path);
  ParsedPath m = parse(mount_point);
  // A relative path never lies below a rooted mount, even when the names agree.
  if (!same_prefix(p.prefix, m.prefix) || p.has_root != m.has_root) return std::nullopt;
  if (m.parts.size() > p.parts.size()) return std::nullopt;
  // Whole components are compared, so /media/usb does not cover /media/usb2.
  for (std::size_t i = 0; i < m.parts.size(); ++i) {
    if (!same_component(p.parts[i], m.parts[i])) return std::nullopt;
  }
  std::vector<std::string> rest;
  // A ".." below the mount is passed on as text; callers that need it applied must resolve it
  // themselves.
  for (std::size_t i = m.parts.size(); i < p.parts.size(); ++i) rest.push_back(p.parts[i].text);
  return rest;
}

std::string join_under_mount(std::string_view mount, const std::vector<std::string>& rest) {
  std::string out(mount);
  if (rest.empty()) return out;
  const bool windows = parse(mount).windows;
  const char sep = windows ? '\\' : '/';
  bool ends_in_sep = !out.empty() && (out.back() == '/' || (windows && out.back() == '\\'));
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i > 0 || !ends_in_sep) out += sep;
    out += rest[i];
  }
  return out;
}

bool is_normalized_absolute_path(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  const ParsedPath p = parse(path);
  if (p.irregular || !p.has_root) return false;
  return !p.windows || p.prefix.kind != PrefixKind::kNone;
}

bool is_catalog_relative_path(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    // With no further slash the count is npos and the part runs to the end. For "a/" the second
    // part starts at the very end, is empty, and rejects the path.
    const std::string_view part =
        path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::vector<std::string> path_name_components(std::string_view path) {
  std::vector<std::string> names;
  // The loop's reference to parts keeps the temporary ParsedPath alive until the loop ends.
  for (const auto& part : parse(path).parts) {
    if (part.kind == Kind::kName) names.push_back(part.text);
  }
  return names;
}

namespace {

// The names below a mount with "." and ".." resolved as the kernel would,
// never above the mount itself.
std::vector<std::string> resolved_names(const std::vector<Component>& parts, std::size_t from) {
  std::vector<std::string> names;
  for (std::size_t i = from; i < parts.size(); ++i) {
    switch (parts[i].kind) {
      case Kind::kCurDir:
        break;
      case Kind::kParentDir:
        // With no name left to remove, ".." is ignored; this is what keeps the result inside the
        // mount.
        if (!names.empty()) names.pop_back();
        break;
      case Kind::kName:
        names.push_back(parts[i].text);
        break;
    }
  }
  return names;
}

}  // namespace

std::string rebase_root_path(std::string_view root_path, std::string_view old_mount,
                             std::string_view new_mount) {
  const ParsedPath root = parse(root_path);
  // Only the yes or no counts here. The names are taken from the parsed root again, from the first
  // part below the old mount, because the stripped list may still hold "..".
  if (strip_mount_prefix(root_path, old_mount)) {
    return join_under_mount(new_mount, resolved_names(root.parts, parse(old_mount).parts.size()));
  }

  const std::vector<std::string> names = resolved_names(root.parts, 0);
  const ParsedPath old_parsed = parse(old_mount);
  if (!old_parsed.parts.empty() && old_parsed.parts.back().kind == Kind::kName) {
    std::string wanted = util::trim_unicode(old_parsed.parts.back().text);
    // A name made of white space trims to nothing and must not be used for matching.
    if (!wanted.empty()) {
      wanted = util::ascii_lower(wanted);
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (util::ascii_lower(names[i]) == wanted) {
          // The first match wins and is itself left out. From D:\Stuff\card\DCIM with the old
          // mount name "CARD ", the match is at index 1 and DCIM moves to the new mount.
          return join_under_mount(
              new_mount, {names.begin() + static_cast<std::ptrdiff_t>(i) + 1, names.end()});
        }
      }
    }
  }
  // Two names are needed because both are cut off; "/Volumes" alone stays as it is.
  if (names.size() >= 2 && util::ascii_lower(names[0]) == "volumes") {
    return join_under_mount(new_mount, {names.begin() + 2, names.end()});
  }
  return std::string(root_path);
}

}  // namespace velmor::volumes
