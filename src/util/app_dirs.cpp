/*
 * Finds base folders from the environment, creates folder chains from the top down, and turns a
 * failure of that creation into a readable error.
 */
#include "util/app_dirs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

namespace velmor::util {

std::filesystem::path xdg_base_dir(const char* variable, const char* fallback_under_home) {
  const char* value = std::getenv(variable);
  // Testing the first character refuses an empty value as well as a relative one.
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / fallback_under_home;
  return {};
}

void create_private_dirs(const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return;
  // Parents come first, since mkdir makes one level only; the recursion ends at the first existing
  // folder.
  if (dir.has_parent_path() && dir.parent_path() != dir) create_private_dirs(dir.parent_path());
  // EEXIST is accepted because another process may make the level after the check above; the test
  // below then tells a folder from a file.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::filesystem::filesystem_error("mkdir", dir,
                                            std::error_code(errno, std::generic_category()));
  }
  if (!std::filesystem::is_directory(dir, ec)) {
    throw std::filesystem::filesystem_error("mkdir", dir,
                                            std::make_error_code(std::errc::not_a_directory));
  }
}

Error dir_creation_error(const std::string& what, const std::filesystem::path& dir,
                         const std::exception& e) {
  std::string reason = e.what();
  if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
    // The code's message is used because what() may already hold the path, which would then appear
    // twice.
    reason = fs->code().message();
    if (fs->path1() != dir) reason = fs->path1().string() + ": " + reason;
  }
  return Error(fmt::format("{} {}: {}", what, dir.string(), reason), e);
}

}  // namespace velmor::util
