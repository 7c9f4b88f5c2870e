/*
 * Deletes one entry below a volume root by working from open folder descriptors instead of full
 * paths. remove_beneath checks the relative path, opens the root, opens the target's parent
 * beneath it, then examines and unlinks the last name relative to that parent, so a path changed
 * meanwhile does not move the later steps to another folder. Both openings try openat2 first and
 * can fall back to opening part by part. An invalid Fd means a missing folder and becomes a false
 * result.
 */
#include "commands/disk_delete.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "util/error.h"
#include "util/fd.h"
#include "volumes/path_grammar.h"

namespace velmor::commands {

namespace {

// Read by both opening functions on each call; true makes them skip openat2.
std::atomic<bool> g_force_walk{false};

using util::Fd;

[[noreturn]] void throw_errno(int err) { throw Error(std::system_category().message(err)); }

// Keeps empty parts: "a/b" gives {"a", "b"}, "other/" gives {"other", ""} and "" gives {""}. The
// result therefore has at least one element, and back() is valid for the caller.
std::vector<std::string> split(const std::string& rel) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    auto slash = rel.find('/', start);
    parts.push_back(rel.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

[[noreturn]] void refuse_link(const std::string& rel) {
  throw Error(fmt::format("Path {} passes through a link and is not deleted", rel));
}

// Opens the folder `parts` beneath root_fd. Returns an invalid Fd when a part
// does not exist. Refuses a link or a non-folder on the way.
Fd open_parent(int root_fd, const std::vector<std::string>& parts, const std::string& rel) {
  // The target lies directly in the root. The caller gets a duplicate it can close while root_fd
  // stays open.
  if (parts.empty()) {
    Fd fd(::fcntl(root_fd, F_DUPFD_CLOEXEC, 0));
    if (fd.get() < 0) throw_errno(errno);
    return fd;
  }
  std::string joined;
  for (const auto& p : parts) joined += (joined.empty() ? "" : "/") + p;
  if (!g_force_walk.load()) {
    open_how how{};
    how.flags = O_DIRECTORY | O_RDONLY | O_CLOEXEC | O_NOFOLLOW;
    // O_NOFOLLOW looks only at the last part; RESOLVE_NO_SYMLINKS covers the ones before it too.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd = ::syscall(SYS_openat2, root_fd, joined.c_str(), &how, sizeof(how));
    if (fd >= 0) return Fd(static_cast<int>(fd));
    const int err = errno;
    if (err == ENOENT) return Fd();
    if (err == ELOOP || err == EXDEV || err == ENOTDIR) refuse_link(rel);
    if (err != ENOSYS && err != EPERM && err != E2BIG && err != EINVAL) throw_errno(err);
    // openat2 is unavailable here (old kernel or a filter): walk by hand.
  }
  Fd cur(::fcntl(root_fd, F_DUPFD_CLOEXEC, 0));
  if (cur.get() < 0) throw_errno(errno);
  for (const auto& p : parts) {
    Fd next(::openat(cur.get(), p.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (next.get() < 0) {
      const int err = errno;
      if (err == ENOENT) return Fd();
      // With O_DIRECTORY and O_NOFOLLOW together, Linux can report a link as ENOTDIR, just like a
      // plain file, so both codes are refused alike.
      if (err == ELOOP || err == ENOTDIR) refuse_link(rel);
      throw_errno(err);
    }
    cur = std::move(next);
  }
  return cur;
}

[[noreturn]] void refuse_root(const std::string& root) {
  throw Error(fmt::format(
      "Volume root {} is not its own canonical path (it passes through a link or holds a "
      "relative part); nothing is deleted",
      root));
}

// Opens the volume's root folder without following any link on its way, so
// that a root replaced by a link cannot send the deletion elsewhere. An
// invalid Fd when it does not exist.
Fd open_root(const std::string& root) {
  if (root.empty() || root.front() != '/' || !volumes::is_normalized_absolute_path(root))
    refuse_root(root);
  if (!g_force_walk.load()) {
    open_how how{};
    how.flags = O_DIRECTORY | O_RDONLY | O_CLOEXEC | O_NOFOLLOW;
    // RESOLVE_BENEATH is left out because it would refuse an absolute path.
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd = ::syscall(SYS_openat2, AT_FDCWD, root.c_str(), &how, sizeof(how));
    if (fd >= 0) return Fd(static_cast<int>(fd));
    const int err = errno;
    if (err == ENOENT) return Fd();
    if (err == ELOOP || err == ENOTDIR) refuse_root(root);
    if (err != ENOSYS && err != EPERM && err != E2BIG && err != EINVAL) throw_errno(err);
  }
  Fd cur(::open("/", O_DIRECTORY | O_RDONLY | O_CLOEXEC));
  if (cur.get() < 0) throw_errno(errno);
  for (const auto& part : split(root.substr(1))) {
    if (part.empty()) continue;  // "/" itself, or the one trailing separator
    Fd next(::openat(cur.get(), part.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (next.get() < 0) {
      const int err = errno;
      if (err == ENOENT) return Fd();
      if (err == ELOOP || err == ENOTDIR) refuse_root(root);
      throw_errno(err);
    }
    cur = std::move(next);
  }
  return cur;
}

// Empties the folder open as dir_fd (on device dev), not following links.
void remove_contents(int dir_fd, dev_t dev) {
  // closedir also closes the descriptor given to fdopendir, so a duplicate is handed over and
  // dir_fd stays usable for the calls below.
  Fd dup(::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0));
  if (dup.get() < 0) throw_errno(errno);
  DIR* dir = ::fdopendir(dup.release());
  if (dir == nullptr) throw_errno(errno);
  // Names are gathered and the listing closed before anything is unlinked, so removals do not
  // disturb the reading and no stream stays open through the recursion.
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure; errno, cleared first, tells them apart.
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  // Saved now because closedir can change errno.
  const int read_err = errno;
  ::closedir(dir);
  if (read_err != 0) throw_errno(read_err);
  for (const auto& name : names) {
    struct stat st {};
    if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      throw_errno(errno);
    }
    if (S_ISDIR(st.st_mode)) {
      // A different device number marks a mount point. Names that came earlier in the listing are
      // already gone by then.
      if (st.st_dev != dev) throw Error(fmt::format("Another file system is mounted at {}", name));
      Fd sub(::openat(dir_fd, name.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
      if (sub.get() < 0) throw_errno(errno);
      remove_contents(sub.get(), dev);
      // AT_REMOVEDIR takes only an empty folder, hence the contents first.
      if (::unlinkat(dir_fd, name.c_str(), AT_REMOVEDIR) != 0) throw_errno(errno);
    } else if (::unlinkat(dir_fd, name.c_str(), 0) != 0 && errno != ENOENT) {
      throw_errno(errno);
    }
  }
}

}  // namespace

void force_openat_walk_for_testing(bool force) { g_force_walk = force; }

void check_catalog_relative_path(const std::string& rel) {
  if (!volumes::is_catalog_relative_path(rel)) {
    throw Error(fmt::format("Path {} is not a catalog path inside the volume", rel));
  }
}

bool remove_beneath(const std::string& root, const std::string& rel, RemoveKind kind) {
  // Has to come first: the openat walk would open a ".." part like any other name.
  check_catalog_relative_path(rel);
  Fd root_fd = open_root(root);
  if (root_fd.get() < 0) return false;
  auto parts = split(rel);
  const std::string name = parts.back();
  parts.pop_back();
  Fd parent = open_parent(root_fd.get(), parts, rel);
  if (parent.get() < 0) return false;

  struct stat st {};
  if (::fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return false;
    throw_errno(errno);
  }
  // Without AT_REMOVEDIR, unlinkat removes a link itself and fails on a folder, which is how kFile
  // turns a folder down.
  if (kind == RemoveKind::kFile || S_ISLNK(st.st_mode)) {
    if (::unlinkat(parent.get(), name.c_str(), 0) != 0) throw_errno(errno);
    return true;
  }
  if (!S_ISDIR(st.st_mode)) throw_errno(ENOTDIR);
  struct stat parent_st {};
  if (::fstat(parent.get(), &parent_st) != 0) throw_errno(errno);
  // Compared with the parent because a mount point has the same device number as its own contents,
  // so remove_contents, given st_dev, could not notice that the target itself is one.
  if (st.st_dev != parent_st.st_dev) {
    throw Error(fmt::format("Another file system is mounted at {}", rel));
  }
  Fd dir(::openat(parent.get(), name.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (dir.get() < 0) throw_errno(errno);
  remove_contents(dir.get(), st.st_dev);
  if (::unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) != 0) throw_errno(errno);
  return true;
}

}  // namespace velmor::commands
