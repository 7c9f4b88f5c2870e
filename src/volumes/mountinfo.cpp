/*
 * Turns mount table text into records in one pass. parse_mountinfo cuts the text into lines,
 * split_fields cuts a line at runs of spaces, and decode_mount_escapes turns the wanted text
 * fields into strings the record owns. Splitting comes before decoding, so an escaped space inside
 * a mount point cannot break its field in two.
 */
#include "volumes/mountinfo.h"

#include <charconv>

namespace velmor::volumes {
namespace {

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
    if (pos > start) fields.push_back(line.substr(start, pos - start));
  }
  return fields;
}

bool is_octal(char c) { return c >= '0' && c <= '7'; }

}  // namespace

std::string decode_mount_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && is_octal(text[i + 1]) && is_octal(text[i + 2]) &&
        is_octal(text[i + 3])) {
      // Three octal digits make one byte: \040 gives (0 << 6) | (4 << 3) | 0 = 32, a space. A
      // backslash without three octal digits after it is copied as it stands.
      out += static_cast<char>(((text[i + 1] - '0') << 6) | ((text[i + 2] - '0') << 3) |
                               (text[i + 3] - '0'));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<MountInfoLine> parse_mountinfo(std::string_view contents) {
  std::vector<MountInfoLine> lines;
  std::size_t pos = 0;
  while (pos < contents.size()) {
    std::size_t end = contents.find('\n', pos);
    if (end == std::string_view::npos) end = contents.size();
    std::string_view raw = contents.substr(pos, end - pos);
    // Moved on before the checks, so a continue below goes to the next line instead of reading
    // this one again.
    pos = end + 1;

    auto f = split_fields(raw);
    // id parent maj:min root mount options [optional...] - fstype source super
    std::size_t dash = 6;
    while (dash < f.size() && f[dash] != "-") ++dash;
    // With no optional fields the "-" sits at index 6. The file system type and source must follow
    // it; super options may be absent.
    if (f.size() < 6 || dash + 2 >= f.size()) continue;

    MountInfoLine line;
    std::string_view dev = f[2];
    auto colon = dev.find(':');
    if (colon == std::string_view::npos) continue;
    auto r1 = std::from_chars(dev.data(), dev.data() + colon, line.major);
    auto r2 = std::from_chars(dev.data() + colon + 1, dev.data() + dev.size(), line.minor);
    if (r1.ec != std::errc() || r2.ec != std::errc()) continue;
    line.root = decode_mount_escapes(f[3]);
    line.mount_point = decode_mount_escapes(f[4]);
    while (line.mount_point.size() > 1 && line.mount_point.back() == '/')
      line.mount_point.pop_back();
    line.fstype = decode_mount_escapes(f[dash + 1]);
    line.source = decode_mount_escapes(f[dash + 2]);
    if (dash + 3 < f.size()) line.super_options = decode_mount_escapes(f[dash + 3]);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace velmor::volumes
