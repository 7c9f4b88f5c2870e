#include "packages/package_file.h"

#include <fcntl.h>
#include <sys/mman.h>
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
    // A FIFO or device would be replaced by the rename: never export over one.
    if (!S_ISREG(st.st_mode)) {
      throw Error(fmt::format("{} is not a regular file", target.native()));
    }
    keep_mode = st.st_mode & 07777;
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

namespace {

// Reads into `out` up to `room` bytes; fewer only at the end of the file.
std::size_t read_up_to(int fd, char* out, std::size_t room) {
  std::size_t done = 0;
  while (done < room) {
    const ssize_t n = ::read(fd, out + done, room - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_errno(errno, "read");
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void append_rest(int fd, std::string& data) {
  char buf[1 << 16];
  while (const std::size_t n = read_up_to(fd, buf, sizeof buf)) data.append(buf, n);
}

void check_utf8(std::string_view data) {
  if (const std::size_t bad = util::first_invalid_utf8(data); bad != data.size()) {
    throw Error(fmt::format("stream did not contain valid UTF-8 (byte {})", bad));
  }
}

// Opens without blocking (a FIFO with no writer) and refuses what is not a
// regular file (a FIFO, /dev/zero) by the descriptor itself, so the file seen
// is the file read.
Fd open_regular_file(const std::filesystem::path& path, struct stat& st) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) throw_errno(errno, "open");
  if (::fstat(fd.get(), &st) != 0) throw_errno(errno, "fstat");
  if (!S_ISREG(st.st_mode)) throw Error(fmt::format("{} is not a regular file", path.native()));
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    throw_errno(errno, "fcntl");
  return fd;
}

// Files from this size on are read into memory of their own, which the
// parse gives back a chunk at a time as it goes.
constexpr std::size_t kReleasedReadSize = 64 << 20;
constexpr std::size_t kReleaseChunk = 16 << 20;

// The bytes of one package file. A large regular file lives in an anonymous
// mapping whose pages already parsed return to the system, so the text and
// the records read from it are not held whole at once.
class PackageText final : public PackageReader::Releasable {
 public:
  explicit PackageText(const std::filesystem::path& path) {
    struct stat st {};
    const Fd fd = open_regular_file(path, st);
    const std::size_t expected = static_cast<std::size_t>(st.st_size);
    if (expected >= kReleasedReadSize) {
      // One byte more than the file holds shows a file that grew meanwhile.
      map_size_ = expected + 1;
      void* map = ::mmap(nullptr, map_size_, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (map == MAP_FAILED) throw_errno(errno, "mmap");
      map_ = static_cast<char*>(map);
      size_ = read_up_to(fd.get(), map_, map_size_);
      if (size_ <= expected) {
        check_utf8(view());
        return;
      }
      text_.assign(map_, size_);
      unmap();
    } else if (expected > 0) {
      text_.reserve(expected);
    }
    append_rest(fd.get(), text_);
    check_utf8(text_);
  }
  ~PackageText() override { unmap(); }
  PackageText(const PackageText&) = delete;
  PackageText& operator=(const PackageText&) = delete;

  std::string_view view() const {
    return map_ ? std::string_view(map_, size_) : std::string_view(text_);
  }
  std::string take_text() && {
    if (map_) text_.assign(map_, size_);
    unmap();
    return std::move(text_);
  }

  void release_before(std::size_t offset) override {
    if (!map_) return;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(offset, size_) / page * page;
    if (end <= released_) return;
    ::madvise(map_ + released_, end - released_, MADV_DONTNEED);
    released_ = end;
  }

 private:
  void unmap() {
    if (map_) ::munmap(map_, map_size_);
    map_ = nullptr;
  }

  char* map_ = nullptr;
  std::size_t map_size_ = 0;
  std::size_t size_ = 0;
  std::size_t released_ = 0;
  std::string text_;
};

}  // namespace

std::string read_import_file(const std::filesystem::path& path) {
  return PackageText(path).take_text();
}

void check_import_file(std::string_view path_argument) {
  const std::filesystem::path path = resolve_path_argument(path_argument);
  struct stat st {};
  cannot_read_import_file_error(path, [&] { open_regular_file(path, st); });
}

namespace {

IndexPackage read_package_text(const std::filesystem::path& path) {
  std::optional<PackageText> text;
  cannot_read_import_file_error(path, [&] { text.emplace(path); });
  return cannot_parse_package_error(
      path, [&] { return deserialize_index_package(text->view(), *text, kReleaseChunk); });
}

}  // namespace

IndexPackage load_index_package(std::string_view path_argument) {
  const std::filesystem::path path = resolve_path_argument(path_argument);
  IndexPackage package = read_package_text(path);
  check_supported_package(package, path_argument);
  return package;
}

}  // namespace velmor::packages
