/*
 * Checks the page limit at and beyond both bounds, then the other fields, first with every
 * argument absent and then with every argument given.
 */
#include "commands/folder_listing.h"

#include <gtest/gtest.h>

namespace velmor::commands {
namespace {

TEST(FolderListingArgs, DefaultsAndBounds) {
  struct Case {
    std::optional<std::uint32_t> limit;
    std::uint32_t effective;
  } cases[] = {{std::nullopt, 2000}, {0, 1},         {1, 1},
               {20000, 20000},       {50000, 20000}, {4294967295u, 20000}};
  for (const auto& c : cases) {
    EXPECT_EQ(folder_listing_args(c.limit, {}, {}, {}, {}).limit, c.effective);
  }
  auto a = folder_listing_args({}, {}, {}, {}, {});
  EXPECT_EQ(a.offset, 0u);
  EXPECT_FALSE(a.include_missing);
  EXPECT_TRUE(a.include_files);
  EXPECT_TRUE(a.include_folders);
  // Each flag is the opposite of its default and the offset is not 0, so an argument that was
  // ignored would show.
  auto b = folder_listing_args(5, 7, true, false, false);
  EXPECT_EQ(b.offset, 7u);
  EXPECT_TRUE(b.include_missing);
  EXPECT_FALSE(b.include_files);
  EXPECT_FALSE(b.include_folders);
}

}  // namespace
}  // namespace velmor::commands
