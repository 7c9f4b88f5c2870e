// Turns the path text that the interface sends for a package file (a plain
// path or a file: URL) into a file-system path. Pure; any thread.
#pragma once

#include <filesystem>
#include <string_view>

namespace velmor::packages {

// Trims Unicode White_Space at both ends; a file: URL with an empty or
// "localhost" host becomes the path it names, percent-decoded; any other text
// (a URL of another scheme or host, or one that does not convert) is the
// trimmed text itself. A NUL byte, raw or percent-encoded, fails with
// "Path not found: {}" holding the argument as received.
std::filesystem::path resolve_path_argument(std::string_view argument);

}  // namespace velmor::packages
