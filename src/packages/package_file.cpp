#include "packages/package_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <system_error>

#include <fmt/format.h>

#include "packages/package_errors.h"
#include "packages/package_reader.h"
#include "packages/package_writer.h"
#include "packages/path_argument.h"
#include "util/error.h"
#include "util/fd.h"
#include "util/utf8.h"

namespace velmor::packages {
namespace {

[[noreturn]] void throw_errno(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// The path without its last component: none for "" and "/", empty for a bare
// name. Trailing slashes do not make a component.
std::optional<std::filesystem::path> parent_of(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  if (end == 0 || (end == 1 && path[0] == '/')) return std::nullopt;
  const std::size_t slash = path.rfind('/', end - 1);
  if (slash == std::string::npos) return std::filesystem::path();
  std::size_t parent_end = slash;
  while (parent_end > 0 && path[parent_end - 1] == '/') --parent_end;
  if (parent_end == 0) return std::filesystem::path("/");
  return std::filesystem::path(path.substr(0, parent_end));
}

using util::Fd;

void write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_errno(errno, "write");
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string temporary_name(const std::string& filename) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  // Keep the name within NAME_MAX whatever the target's length.
  return fmt::format(".{}.{:016x}.tmp", filename.substr(0, 128), rng());
}

void replace_file(const std::filesystem::path& requested, std::string_view text) {
  if (requested.empty()) throw_errno(ENOENT, "open");
  std::filesystem::path target = requested;
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace what the link points to, not the link.
    target = std::filesystem::weakly_canonical(target);
  }
  const std::string filename = target.filename().native();
  if (filename.empty() || filename == "." || filename == "..") throw_errno(EISDIR, "open");
  std::optional<mode_t> keep_mode;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw_errno(EISDIR, "open");
    if (S_ISREG(st.st_mode)) keep_mode = st.st_mode & 07777;
  }
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";

  std::filesystem::path temp;
  int raw_fd = -1;
  for (int attempt = 0; attempt < 100 && raw_fd < 0; ++attempt) {
    temp = dir / temporary_name(filename);
    raw_fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw_fd < 0 && errno != EEXIST) throw_errno(errno, "open");
  }
  if (raw_fd < 0) throw_errno(EEXIST, "open");
  Fd fd(raw_fd);
  try {
    if (keep_mode && ::fchmod(fd.get(), *keep_mode) != 0) throw_errno(errno, "fchmod");
    write_all(fd.get(), text);
    if (::fsync(fd.get()) != 0) throw_errno(errno, "fsync");
    if (::close(fd.release()) != 0) throw_errno(errno, "close");
    if (::rename(temp.c_str(), target.c_str()) != 0) throw_errno(errno, "rename");
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  // Make the rename itself durable; the file is in place either way.
  Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.get() >= 0) ::fsync(dir_fd.get());
}

}  // namespace

void write_index_package(std::string_view path_argument, const IndexPackage& package) {
  const std::filesystem::path path = resolve_path_argument(path_argument);
  if (auto parent = parent_of(path.native()); parent && !parent->empty()) {
    cannot_create_export_directory_error(*parent,
                                         [&] { std::filesystem::create_directories(*parent); });
  }
  const std::string text = serialize_index_package(package);
  cannot_write_export_file_error(path, [&] { replace_file(path, text); });
}

std::string read_import_file(const std::filesystem::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw_errno(errno, "open");
  std::string data;
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    data.reserve(static_cast<std::size_t>(st.st_size));
  }
  char buf[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_errno(errno, "read");
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  if (const std::size_t bad = util::first_invalid_utf8(data); bad != data.size()) {
    throw Error(fmt::format("stream did not contain valid UTF-8 (byte {})", bad));
  }
  return data;
}

IndexPackage load_index_package(std::string_view path_argument) {
  const std::filesystem::path path = resolve_path_argument(path_argument);
  const std::string bytes =
      cannot_read_import_file_error(path, [&] { return read_import_file(path); });
  IndexPackage package =
      cannot_parse_package_error(path, [&] { return deserialize_index_package(bytes); });
  check_supported_package(package, path_argument);
  return package;
}

}  // namespace velmor::packages
