// The application's identifier and the folder helpers that the core and the
// shell share: XDG base folders resolved from the environment and folders
// created private to the user. Any thread.
#pragma once

#include <exception>
#include <filesystem>
#include <string>

#include "util/error.h"

namespace velmor::util {

// Names the application's folders under the XDG base folders.
inline constexpr const char* kAppIdentifier = "com.velmor";

// $variable when it is absolute (XDG ignores relative values), else
// $HOME/fallback_under_home when HOME is absolute, else an empty path.
std::filesystem::path xdg_base_dir(const char* variable, const char* fallback_under_home);

// Creates every missing level of dir with mode 0700. Throws
// std::filesystem::filesystem_error with the level that could not be made as
// path1() and the system's reason as code().
void create_private_dirs(const std::filesystem::path& dir);

// The error for a failure e of create_private_dirs(dir): "{what} {dir}: {reason}",
// the reason preceded by the level that could not be made when that is not
// dir itself; e stays its cause.
Error dir_creation_error(const std::string& what, const std::filesystem::path& dir,
                         const std::exception& e);

}  // namespace velmor::util
