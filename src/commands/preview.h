// Reading a whole file for the interface's preview and thumbnails: the size
// limit, the media type by extension and the Base64 text. Runs on the
// command's thread; touches only the file it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/response_records.h"

namespace velmor::commands {

inline constexpr std::uint64_t kDefaultPreviewBytes = 20'971'520;
inline constexpr std::uint64_t kMaxPreviewBytes = 67'108'864;

// The effective limit: the default when absent, then clamped to 1..64 MiB.
std::uint64_t preview_limit(std::optional<std::uint64_t> max_bytes);

// The extension of the path's last component by the usual rules (none for
// ".bashrc" and "..", "" for "name."), or absent.
std::optional<std::string> path_extension(const std::string& path);

// The media type of the path's extension, "application/octet-stream" when unknown.
std::string media_type_for(const std::string& path);

// Throws "Path not found: {}", "Path is not a file: {}", "File too large for
// preview ({} bytes > max {})" or the system's error text.
PreviewData read_preview(const std::string& path, std::optional<std::uint64_t> max_bytes);

// True when the path names something (links followed); a NUL byte names nothing.
bool path_exists(const std::string& path);

}  // namespace velmor::commands
