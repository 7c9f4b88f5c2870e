#include "packages/path_argument.h"

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "util/error.h"
#include "util/text.h"
#include "util/utf8.h"

namespace velmor::packages {
namespace {

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_alnum(char c) { return is_ascii_alpha(c) || (c >= '0' && c <= '9'); }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_digit(text[i + 1]);
      const int lo = hex_digit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

bool is_single_dot(std::string_view s) {
  return s == "." || util::ascii_equals_ignore_case(s, "%2e");
}
bool is_double_dot(std::string_view s) {
  return s == ".." || util::ascii_equals_ignore_case(s, ".%2e") ||
         util::ascii_equals_ignore_case(s, "%2e.") || util::ascii_equals_ignore_case(s, "%2e%2e");
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The local path a file: URL names, following the URL Standard's parsing of
// special URLs; nullopt when the text is not such a URL or names another host.
// Sets `has_nul` when a decoded segment holds a NUL byte.
std::optional<std::string> file_url_to_path(std::string_view trimmed, bool& has_nul) {
  // The URL parser drops leading and trailing C0 controls and spaces and every
  // tab and line break inside.
  std::size_t b = 0;
  std::size_t e = trimmed.size();
  while (b < e && static_cast<unsigned char>(trimmed[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(trimmed[e - 1]) <= 0x20) --e;
  std::string input;
  for (char c : trimmed.substr(b, e - b)) {
    if (c != '\t' && c != '\n' && c != '\r') input.push_back(c);
  }

  // Scheme: an ASCII letter, then letters, digits, "+", "-" or ".", then ":".
  if (input.empty() || !is_ascii_alpha(input[0])) return std::nullopt;
  std::size_t i = 1;
  while (i < input.size() &&
         (is_ascii_alnum(input[i]) || input[i] == '+' || input[i] == '-' || input[i] == '.')) {
    ++i;
  }
  if (i >= input.size() || input[i] != ':') return std::nullopt;
  if (!util::ascii_equals_ignore_case(std::string_view(input).substr(0, i), "file"))
    return std::nullopt;
  std::string_view rest = std::string_view(input).substr(i + 1);

  // Query and fragment take no part.
  rest = rest.substr(0, rest.find_first_of("?#"));

  // Host: present after two slashes, up to the next slash.
  if (rest.size() >= 2 && is_separator(rest[0]) && is_separator(rest[1])) {
    rest.remove_prefix(2);
    std::size_t host_end = 0;
    while (host_end < rest.size() && !is_separator(rest[host_end])) ++host_end;
    const std::string host = percent_decode(rest.substr(0, host_end));
    if (!host.empty() && !util::ascii_equals_ignore_case(host, "localhost")) return std::nullopt;
    rest.remove_prefix(host_end);
  }
  if (!rest.empty() && is_separator(rest[0])) rest.remove_prefix(1);

  // Path segments, with "." and ".." resolved as the parser does.
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    const std::string_view segment = rest.substr(start, end - start);
    const bool last = end >= rest.size();
    if (is_double_dot(segment)) {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (is_single_dot(segment)) {
      if (last) segments.emplace_back();
    } else {
      std::string decoded = percent_decode(segment);
      if (!util::is_valid_utf8(decoded)) return std::nullopt;
      if (decoded.find('\0') != std::string::npos) has_nul = true;
      segments.push_back(std::move(decoded));
    }
    if (last) break;
    start = end + 1;
  }

  if (segments.empty()) return std::string(1, '/');
  std::string path;
  for (const auto& segment : segments) {
    path.push_back('/');
    path.append(segment);
  }
  return path;
}

}  // namespace

std::filesystem::path resolve_path_argument(std::string_view argument) {
  auto not_found = [&] { return Error(fmt::format("Path not found: {}", argument)); };
  if (argument.find('\0') != std::string_view::npos) throw not_found();
  const std::string trimmed = util::trim_unicode(argument);
  bool has_nul = false;
  if (auto path = file_url_to_path(trimmed, has_nul)) {
    if (has_nul) throw not_found();
    return std::filesystem::path(std::move(*path));
  }
  return std::filesystem::path(trimmed);
}

}  // namespace velmor::packages
