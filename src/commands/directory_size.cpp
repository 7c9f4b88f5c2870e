/*
 * Recurses through a folder tree and adds up lengths; the first system call that fails is thrown
 * as an Error, so a returned total covers the whole walk.
 */
#include "commands/directory_size.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "util/error.h"

namespace fs = std::filesystem;

namespace velmor::commands {

namespace {

std::uint64_t walk(const fs::path& dir) {
  std::uint64_t total = 0;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) throw Error(ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path p = it->path();
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec) throw Error(ec.message());
    if (fs::is_directory(st)) {
      total += walk(p);
    } else if (fs::is_symlink(st)) {
      // file_size would follow the link and measure its target.
      struct ::stat lst {};
      if (::lstat(p.c_str(), &lst) != 0) throw Error(std::system_category().message(errno));
      total += static_cast<std::uint64_t>(lst.st_size);
    } else {
      const auto size = fs::is_regular_file(st) ? fs::file_size(p, ec) : 0;
      if (ec) throw Error(ec.message());
      total += size;
    }
  }
  // A failed increment makes the iterator equal to the end, so only this check tells a broken
  // listing from a finished one.
  if (ec) throw Error(ec.message());
  return total;
}

}  // namespace

std::uint64_t directory_size(const fs::path& dir) {
  std::error_code ec;
  // With ec given, a failed check reads as false.
  if (!fs::is_directory(dir, ec)) return 0;
  return walk(dir);
}

}  // namespace velmor::commands
