/*
 * Checks the choice of starting folder on real directories in a temporary folder, and the media
 * paths built from a user name.
 */
#include "shell/dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/temp_dir.h"

namespace velmor::shell {
namespace {

TEST(PickerStartFolder, RemovableMediaWhenThereIsSomeOtherwiseHome) {
  velmor::testing::TempDir tmp;
  const std::string home = (tmp.path() / "home").string();
  const std::string media = (tmp.path() / "media-ann").string();
  const std::string run_media = (tmp.path() / "run-media-ann").string();
  std::filesystem::create_directories(home);
  // Neither media folder exists yet. They are then created in reverse order of preference, so the
  // last check shows that list order decides, not which folder came first on disk.
  EXPECT_EQ(start_folder(home, {media, run_media}), home);
  std::filesystem::create_directories(run_media);
  EXPECT_EQ(start_folder(home, {media, run_media}), run_media);
  std::filesystem::create_directories(media);
  EXPECT_EQ(start_folder(home, {media, run_media}), media);
}

TEST(PickerStartFolder, TheUsersOwnMediaFolders) {
  EXPECT_EQ(removable_media_folders("ann"),
            (std::vector<std::string>{"/media/ann", "/run/media/ann"}));
  EXPECT_TRUE(removable_media_folders("").empty());
  EXPECT_TRUE(removable_media_folders("../etc").empty());
}

}  // namespace
}  // namespace velmor::shell
