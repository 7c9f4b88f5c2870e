// The size of a folder tree in bytes, as get_catalog_stats measures the
// application-data folder: every entry's own length, links never followed.
// Runs on the caller's thread.
#pragma once

#include <cstdint>
#include <filesystem>

namespace velmor::commands {

// 0 when the path is not an existing folder (a link at the top is followed).
// Throws the system's error when an entry or folder cannot be read; there is
// no partial sum.
std::uint64_t directory_size(const std::filesystem::path& dir);

}  // namespace velmor::commands
