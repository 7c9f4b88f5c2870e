/*
 * Reads a regular file whole and returns it as Base64 with a media type and a size. read_preview
 * looks the path up, opens it, measures the open file and checks the limit before it reserves
 * memory. The media type comes from the name alone; the content is not inspected. No state is
 * shared between calls except a constant type table.
 */
#include "commands/preview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

#include <fmt/format.h>

#include "util/base64.h"
#include "util/error.h"
#include "util/fd.h"
#include "util/text.h"

namespace velmor::commands {

namespace {

std::string system_text(int err) { return std::system_category().message(err); }

// A C string ends at its first NUL, so "a.txt\0x" would be looked up as "a.txt"; such paths are
// refused first. False stands for any failure of stat, including a folder that may not be
// searched, and st is meaningful only after true.
bool stat_path(const std::string& path, struct stat& st) {
  if (path.find('\0') != std::string::npos) return false;
  return ::stat(path.c_str(), &st) == 0;
}

using util::Fd;

}  // namespace

std::uint64_t preview_limit(std::optional<std::uint64_t> max_bytes) {
  std::uint64_t limit = max_bytes.value_or(kDefaultPreviewBytes);
  if (limit == 0) limit = 1;
  if (limit > kMaxPreviewBytes) limit = kMaxPreviewBytes;
  return limit;
}

std::optional<std::string> path_extension(const std::string& path) {
  // Trailing slashes are dropped so that "dir.png/" counts as "dir.png". A lone "/" is kept and
  // then yields an empty name.
  std::string_view p = path;
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  const auto slash = p.rfind('/');
  std::string_view name = slash == std::string_view::npos ? p : p.substr(slash + 1);
  // ".." needs its own test: its last dot is at index 1, so it would otherwise give an empty
  // extension.
  if (name.empty() || name == "..") return std::nullopt;
  const auto dot = name.rfind('.');
  // A dot at index 0 marks a hidden name, not an extension. In ".hidden.gif" the last dot is at
  // index 7, so "gif" is found.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return std::string(name.substr(dot + 1));
}

std::string media_type_for(const std::string& path) {
  // Keys must be lower case, because the extension is lowered before the lookup.
  static const std::map<std::string, const char*, std::less<>> kTypes = {
      {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},     {"png", "image/png"},
      {"gif", "image/gif"},        {"webp", "image/webp"},     {"bmp", "image/bmp"},
      {"svg", "image/svg+xml"},    {"tif", "image/tiff"},      {"tiff", "image/tiff"},
      {"avif", "image/avif"},      {"heic", "image/heic"},     {"heif", "image/heic"},
      {"mp4", "video/mp4"},        {"mov", "video/quicktime"}, {"m4v", "video/x-m4v"},
      {"mkv", "video/x-matroska"}, {"webm", "video/webm"},     {"avi", "video/x-msvideo"},
      {"mp3", "audio/mpeg"},       {"wav", "audio/wav"},       {"ogg", "audio/ogg"},
      {"aac", "audio/aac"},        {"flac", "audio/flac"},     {"m4a", "audio/mp4"},
      {"aiff", "audio/aiff"},      {"pdf", "application/pdf"},
  };
  auto ext = path_extension(path);
  if (ext) {
    auto it = kTypes.find(util::ascii_lower(*ext));
    if (it != kTypes.end()) return it->second;
  }
  return "application/octet-stream";
}

bool path_exists(const std::string& path) {
  struct stat st {};
  return stat_path(path, st);
}

PreviewData read_preview(const std::string& path, std::optional<std::uint64_t> max_bytes) {
  struct stat st {};
  if (!stat_path(path, st)) throw Error(fmt::format("Path not found: {}", path));
  // Checked before opening, since opening a pipe for reading could block until a writer appears.
  if (!S_ISREG(st.st_mode)) throw Error(fmt::format("Path is not a file: {}", path));
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw Error(system_text(errno));
  // The size is taken again from the open descriptor, because the path may have changed since the
  // first stat.
  if (::fstat(fd.get(), &st) != 0) throw Error(system_text(errno));
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t limit = preview_limit(max_bytes);
  // Refusing here, before the resize, keeps the buffer within the limit.
  if (size > limit) {
    throw Error(fmt::format("File too large for preview ({} bytes > max {})", size, limit));
  }
  std::string data;
  data.resize(size);
  std::size_t got = 0;
  // One read may return less than asked, so reading continues from got. Bytes appended after fstat
  // are left out.
  while (got < size) {
    const ssize_t n = ::read(fd.get(), data.data() + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(system_text(errno));
    }
    // The file became shorter than measured; the resize below cuts off the unfilled zero bytes.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  data.resize(got);
  return PreviewData{media_type_for(path), util::base64_encode(data), size};
}

}  // namespace velmor::commands
