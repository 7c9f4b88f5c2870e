/*
 * Turns the optional listing arguments into a complete FolderListingArgs, so whoever takes the
 * result has no absent values to handle.
 */
#include "commands/folder_listing.h"

#include <algorithm>

namespace velmor::commands {

FolderListingArgs folder_listing_args(std::optional<std::uint32_t> limit,
                                      std::optional<std::uint32_t> offset,
                                      std::optional<bool> include_missing,
                                      std::optional<bool> include_files,
                                      std::optional<bool> include_folders) {
  FolderListingArgs a;
  // The default is filled in before clamping, so an explicit 0 becomes 1 and not 2000, while 50000
  // comes down to 20000.
  a.limit =
      std::clamp<std::uint32_t>(limit.value_or(kDefaultFolderPageLimit), 1, kMaxFolderPageLimit);
  a.offset = offset.value_or(0);
  a.include_missing = include_missing.value_or(false);
  a.include_files = include_files.value_or(true);
  a.include_folders = include_folders.value_or(true);
  return a;
}

}  // namespace velmor::commands
