// The application's identifier and the folder helpers that the core and the
// shell share: XDG base folders resolved from the environment and folders
// created private to the user. Any thread.
#pragma once

#include <filesystem>

namespace velmor::util {

// Names the application's folders under the XDG base folders.
inline constexpr const char* kAppIdentifier = "com.velmor";

// $variable when it is absolute (XDG ignores relative values), else
// $HOME/fallback_under_home when HOME is absolute, else an empty path.
std::filesystem::path xdg_base_dir(const char* variable, const char* fallback_under_home);

// Creates every missing level of dir with mode 0700. Throws std::system_error
// naming the level that could not be made.
void create_private_dirs(const std::filesystem::path& dir);

}  // namespace velmor::util
