/*
 * Walks a folder tree depth first with an explicit stack of open folders and hands each classified
 * entry to the visitor. A folder's listing is read completely when it is pushed; the loop then
 * takes one entry at a time from the top frame, applies the exclusion rules, reads its metadata,
 * visits it and, for a real folder, pushes a child frame. Entries are reached through the parent's
 * fd and raw name, while the visitor gets readable UTF-8 paths. Errors below the root cost only
 * the entry or folder concerned.
 */
#include "scanner/tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "util/fd.h"
#include "util/utf8.h"

namespace velmor::scanner {

namespace {

// The birth time is a request only: a file system may lack it, so stx_mask is checked before
// stx_btime is used.
constexpr unsigned kStatxMask = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME;

// The fixed head of a getdents64 record; the name follows at kDirentNameOffset.
struct LinuxDirent64 {
  std::uint64_t d_ino;
  std::int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
};
// 8 + 8 + 2 + 1 bytes of fields. sizeof(LinuxDirent64) would be 24 because of tail padding and
// would skip the first five bytes of the name.
constexpr std::size_t kDirentNameOffset = 19;

bool is_permission_error(int err) { return err == EACCES || err == EPERM; }

// Adds a slash only when needed: "/" and "a" give "/a", "/m" and "a" give "/m/a".
std::string join_path(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out.append(name);
  return out;
}

void report_walk_error(const std::string& path, int err) {
  if (is_permission_error(err)) return;
  std::fprintf(stderr, "%s\n",
               fmt::format("Skipping entry during scan: IO error for operation on {}: {}", path,
                           std::strerror(err))
                   .c_str());
}

void report_metadata_error(const std::string& path, int err) {
  if (is_permission_error(err)) return;
  std::fprintf(stderr, "%s\n",
               fmt::format("Skipping metadata for {}: {}", path, std::strerror(err)).c_str());
}

// Zero, the epoch itself, is kept; -1 becomes absent.
std::optional<std::int64_t> non_negative(std::int64_t seconds) {
  if (seconds < 0) return std::nullopt;
  return seconds;
}

bool is_mount_root(const struct statx& stx, std::uint32_t parent_major,
                   std::uint32_t parent_minor) {
#ifdef STATX_ATTR_MOUNT_ROOT
  // Catches bind mounts, which can have the parent's device number. The mask says whether the
  // kernel reports this attribute at all; without that, a clear bit means nothing.
  if ((stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
      (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT)) {
    return true;
  }
#endif
  // Covers kernels and headers without the attribute, and also treats a folder with its own device
  // number as a mount.
  return stx.stx_dev_major != parent_major || stx.stx_dev_minor != parent_minor;
}

// One open folder: its fd, its listing (read at once) and where the walk is in it.
struct Frame {
  util::Fd fd;
  std::string rel;
  // Lower-cased twin of rel, extended alongside it, for matching against the exclusion rules.
  std::string lower_rel;
  int depth = 0;
  std::uint32_t dev_major = 0, dev_minor = 0;
  std::string names;                                             // NUL-separated raw names
  // Offsets rather than pointers, because names may reallocate while it grows.
  std::vector<std::pair<std::uint32_t, unsigned char>> entries;  // offset into names, d_type
  std::size_t next = 0;
};

// Reads the whole listing of frame.fd; false after reporting an error.
bool read_listing(Frame& frame, const std::string& full_path) {
  // One buffer per thread is enough, since each record is copied into the frame before the next
  // read. The alignment suits the 64-bit fields of the records.
  alignas(8) static thread_local char buffer[1 << 16];
  while (true) {
    long n = ::syscall(SYS_getdents64, frame.fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      report_walk_error(full_path, errno);
      // The frame may hold part of the listing by now; both callers discard it, so none of those
      // entries is visited.
      return false;
    }
    if (n == 0) return true;
    for (long pos = 0; pos < n;) {
      auto* d = reinterpret_cast<LinuxDirent64*>(buffer + pos);
      // Advanced before the skip below, or "." would be read forever.
      pos += d->d_reclen;
      const char* name = reinterpret_cast<const char*>(d) + kDirentNameOffset;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      // The offset is taken before the name is appended: "a" then "bc" get offsets 0 and 2.
      frame.entries.emplace_back(static_cast<std::uint32_t>(frame.names.size()), d->d_type);
      frame.names.append(name);
      frame.names.push_back('\0');
    }
  }
}

}  // namespace

void walk_tree(const std::string& root_path, const std::string& root_name,
               const ExclusionRules& rules, WalkVisitor& visitor) {
  std::vector<Frame> stack;
  // Full paths are built only for messages.
  auto full_path_of = [&](const std::string& rel) {
    return rel == "." ? root_path : join_path(root_path, rel);
  };

  struct statx root_stx {};
  // No AT_SYMLINK_NOFOLLOW here, unlike for entries below, so a root that is a link is resolved.
  // When this fails, the open further down is still tried.
  bool root_known = ::statx(AT_FDCWD, root_path.c_str(), 0, kStatxMask, &root_stx) == 0;
  const std::string root_rel = ".";
  if (!root_known) {
    report_metadata_error(root_path, errno);
  } else {
    bool dir = S_ISDIR(root_stx.stx_mode);
    WalkEntry entry{
        dir ? EntryKind::kFolder : EntryKind::kFile,
        root_rel,
        root_name,
        0,
        dir ? 0 : root_stx.stx_size,
        non_negative(root_stx.stx_mtime.tv_sec),
        (root_stx.stx_mask & STATX_BTIME) ? non_negative(root_stx.stx_btime.tv_sec) : std::nullopt};
    visitor.visit(entry);
    if (!dir) return;
  }

  int root_fd = ::open(root_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root_fd < 0) {
    report_walk_error(root_path, errno);
    return;
  }
  {
    Frame root;
    root.fd.reset(root_fd);
    root.rel = ".";
    root.lower_rel = ".";
    root.dev_major = root_stx.stx_dev_major;
    root.dev_minor = root_stx.stx_dev_minor;
    // Without real device numbers the root would keep 0:0, and its subfolders would look like
    // mount roots and not be entered.
    if (!root_known) {
      struct stat st {};
      if (::fstat(root_fd, &st) == 0) {
        root.dev_major = major(st.st_dev);
        root.dev_minor = minor(st.st_dev);
      }
    }
    stack.push_back(std::move(root));
    if (!read_listing(stack.back(), root_path)) return;
  }

  std::string rel, lower_rel, name;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.entries.size()) {
      stack.pop_back();
      continue;
    }
    // Moves on before any work, so every continue below goes to the next entry and the parent
    // resumes after a finished child.
    auto [offset, d_type] = frame.entries[frame.next++];
    // System calls need the raw bytes; name may have had invalid UTF-8 replaced and might no
    // longer match the file.
    const char* raw_name = frame.names.data() + offset;
    // The buffers keep their capacity from entry to entry.
    name.clear();
    util::append_lossy_utf8(name, raw_name);
    // Children of the root get "a.txt", not "./a.txt"; deeper ones get "dir/a.txt".
    bool top = frame.rel == ".";
    rel.clear();
    lower_rel.clear();
    if (!top) {
      rel.append(frame.rel).push_back('/');
      lower_rel.append(frame.lower_rel).push_back('/');
    }
    rel += name;
    append_lower_text(lower_rel, name);
    // Excluding a folder drops its whole subtree, as it is never opened.
    if (rules.excludes_child(lower_rel)) continue;

    struct statx stx {};
    bool enter = false;
    // The parent's device stands in when statx fails, so that mounts below can still be told
    // apart.
    std::uint32_t dev_major = frame.dev_major, dev_minor = frame.dev_minor;
    if (::statx(frame.fd.get(), raw_name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxMask,
                &stx) != 0) {
      report_metadata_error(full_path_of(rel), errno);
      // A folder whose metadata cannot be read is still entered.
      enter = d_type == DT_DIR || d_type == DT_UNKNOWN;
    } else {
      EntryKind kind;
      if (S_ISLNK(stx.stx_mode)) {
        kind = EntryKind::kLink;
      } else if (S_ISDIR(stx.stx_mode)) {
        kind = is_mount_root(stx, frame.dev_major, frame.dev_minor) ? EntryKind::kLink
                                                                    : EntryKind::kFolder;
      } else {
        // Sockets, pipes and devices land here too, not just regular files.
        kind = EntryKind::kFile;
      }
      WalkEntry entry{
          kind,
          rel,
          name,
          frame.depth + 1,
          kind == EntryKind::kFile ? stx.stx_size : 0,
          non_negative(stx.stx_mtime.tv_sec),
          (stx.stx_mask & STATX_BTIME) ? non_negative(stx.stx_btime.tv_sec) : std::nullopt};
      // Visited before its children are read, so a visitor knows a classified folder before
      // anything inside it. The entry refers to rel and name, which the next round overwrites.
      visitor.visit(entry);
      enter = kind == EntryKind::kFolder;
      dev_major = stx.stx_dev_major;
      dev_minor = stx.stx_dev_minor;
    }
    if (!enter) continue;

    // The entry may have changed since the statx; O_NOFOLLOW keeps the walk from following a link
    // put in its place.
    int fd = ::openat(frame.fd.get(), raw_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      // Not a folder after all (DT_UNKNOWN) is no error worth a line.
      if (errno != ENOTDIR && errno != ELOOP) report_walk_error(full_path_of(rel), errno);
      continue;
    }
    Frame child;
    child.fd.reset(fd);
    child.depth = frame.depth + 1;
    child.dev_major = dev_major;
    child.dev_minor = dev_minor;
    // Copied, because the shared buffers are reused for the next entry.
    child.rel = rel;
    child.lower_rel = lower_rel;
    stack.push_back(std::move(child));  // invalidates frame
    if (!read_listing(stack.back(), full_path_of(rel))) {
      // Only this folder is given up; the walk goes on with its parent's next entry.
      stack.pop_back();
    }
  }
}

}  // namespace velmor::scanner
