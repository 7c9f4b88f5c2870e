// The paging and filter defaults that list_folder_contents completes before
// its listing runs (its arguments come as plain keys, not as a record).
// Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>

namespace velmor::commands {

inline constexpr std::uint32_t kDefaultFolderPageLimit = 2000;
inline constexpr std::uint32_t kMaxFolderPageLimit = 20000;

struct FolderListingArgs {
  std::uint32_t limit = kDefaultFolderPageLimit;
  std::uint32_t offset = 0;
  bool include_missing = false;
  bool include_files = true;
  bool include_folders = true;
};

// limit: 2000 when absent, then within 1..20000; offset 0 when absent;
// missing entries left out and files and folders both listed unless asked.
FolderListingArgs folder_listing_args(std::optional<std::uint32_t> limit,
                                      std::optional<std::uint32_t> offset,
                                      std::optional<bool> include_missing,
                                      std::optional<bool> include_files,
                                      std::optional<bool> include_folders);

}  // namespace velmor::commands
