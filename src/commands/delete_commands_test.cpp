/*
 * Runs delete_file and delete_folder through the dispatcher against a real directory and a
 * catalog, and checks both afterwards. SetUp adds the directory as a volume, then creates catalog
 * rows and disk files separately, so a test can make the two disagree. Answers are compared as
 * text: null for success, ERR and the quoted message for a refusal. The refusal tests also compare
 * row counts, and in some cases the disk, from before and after the call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_dispatch.h"

namespace fs = std::filesystem;

namespace velmor::commands {
namespace {

using nlohmann::json;

class DeleteCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The canonical path gives one spelling of the root for the mount point, the add_volume
    // request and the expected messages.
    root = fs::canonical(t.fixture.dir().make_dir("vol"));
    // Must come before add_volume, so that the volume is recorded with the signature of the disk
    // with this serial; later deletes compare against it.
    connect(0xCAFE);
    auto added = json::parse(
        t.call_json("add_volume", {{"request", {{"rootPath", root.string()}}}})->text());
    uuid = added["volume"]["uuid"];
    volume_id = added["volume"]["id"];
    // Gives the root folder its own row, so refusing "." cannot be explained by the folder being
    // absent from the catalog.
    t.fixture.connect().execute(
        "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, "
        "created_at, updated_at) VALUES (?1, '.', NULL, 'vol', 0, 't', 't')",
        volume_id);
    photos = t.fixture.add_folder(volume_id, "photos");
    t.fixture.add_folder(volume_id, "photos/2024");
    // Shares the text prefix "photos" without lying inside that folder, so a delete that matched
    // by prefix instead of by path would be caught.
    t.fixture.add_folder(volume_id, "photosx");
    jpg = t.fixture.add_file(volume_id, "photos/2024/a.jpg", 5);
    t.fixture.add_file(volume_id, "photosx/b.jpg", 5);
    top = t.fixture.add_file(volume_id, "top.txt", 3);
    t.fixture.dir().write_file("vol/photos/2024/a.jpg", "abcde");
    // On disk only, with no row: deleting the folder has to remove the whole tree, not just the
    // catalogued files.
    t.fixture.dir().write_file("vol/photos/extra.txt", "not catalogued");
    t.fixture.dir().write_file("vol/photosx/b.jpg", "abcde");
    t.fixture.dir().write_file("vol/top.txt", "abc");
    t.fixture.dir().write_file("outside.txt", "keep");
  }

  void connect(std::uint32_t serial) {
    volumes::MountedDisk d;
    d.mount_point = root.string();
    d.label = "Vol";
    d.filesystem = "ext4";
    d.serial = serial;
    d.total_space = 1000;
    t.volumes.set_disks({d});
    t.clock.advance(std::chrono::seconds(2));
  }

  std::string del_file(const std::string& volume, std::int64_t id) {
    return t.text("delete_file", json{{"volumeUuid", volume}, {"fileId", id}}.dump());
  }
  std::string del_folder(const std::string& path) {
    return t.text("delete_folder", json{{"volumeUuid", uuid}, {"folderRelativePath", path}}.dump());
  }
  std::int64_t rows() {
    return t.fixture.count("SELECT (SELECT COUNT(*) FROM files) + (SELECT COUNT(*) FROM folders)");
  }
  // Walks the whole fixture directory rather than just the volume, so a removal outside the root
  // would change the count too. It counts entries and does not notice changed contents.
  std::size_t disk_entries() {
    std::size_t n = 0;
    for (auto it = fs::recursive_directory_iterator(t.fixture.dir().path());
         it != fs::recursive_directory_iterator(); ++it) {
      ++n;
    }
    return n;
  }

  TestDispatch t;
  fs::path root;
  std::string uuid;
  std::int64_t volume_id = 0, photos = 0, jpg = 0, top = 0;
};

TEST_F(DeleteCommands, DeletesAFileFromDiskThenCatalog) {
  EXPECT_EQ(del_file(uuid, jpg), "null");
  EXPECT_FALSE(fs::exists(root / "photos/2024/a.jpg"));
  EXPECT_EQ(t.fixture.count("SELECT COUNT(*) FROM files WHERE id = " + std::to_string(jpg)), 0);
  // Already gone from the disk: only the catalog row goes.
  fs::remove(root / "top.txt");
  EXPECT_EQ(del_file(uuid, top), "null");
  EXPECT_EQ(t.fixture.count("SELECT COUNT(*) FROM files WHERE id = " + std::to_string(top)), 0);
}

TEST_F(DeleteCommands, DeletesAFolderTreeThenItsRows) {
  EXPECT_EQ(del_folder("photos/"), "null");
  EXPECT_FALSE(fs::exists(root / "photos"));
  EXPECT_TRUE(fs::exists(root / "photosx/b.jpg"));
  // The pattern also matches photosx, which is the one row that must remain; photos and
  // photos/2024 are gone.
  EXPECT_EQ(t.fixture.count("SELECT COUNT(*) FROM folders WHERE relative_path LIKE 'photos%'"), 1);
  EXPECT_EQ(t.fixture.count("SELECT COUNT(*) FROM files WHERE relative_path LIKE 'photos/%'"), 0);
}

TEST_F(DeleteCommands, RefusalsTouchNothing) {
  const auto rows_before = rows();
  const auto disk_before = disk_entries();
  const std::string not_mine = "ERR \"File does not belong to the given volume\"";
  EXPECT_EQ(del_file("other-volume", jpg), not_mine);
  EXPECT_EQ(del_file(uuid, 999999), "ERR \"Query returned no rows\"");
  // Each form trims down to empty or ".". For " . /" the first pass strips the outer space and the
  // slash, leaving ". ", and the second pass leaves ".".
  for (const char* root_form : {"", ".", "/", " . /", "  ./ "}) {
    EXPECT_EQ(del_folder(root_form), "ERR \"Cannot delete root folder\"") << root_form;
  }
  EXPECT_EQ(del_folder("nothing/here"),
            "ERR \"Folder nothing/here is not in the catalog of volume " + uuid + "\"");
  // The message shows ".." without the slash because the path is trimmed before it is checked.
  EXPECT_EQ(del_folder("../"), "ERR \"Path .. is not a catalog path inside the volume\"");
  EXPECT_EQ(del_folder("photos/../.."),
            "ERR \"Path photos/../.. is not a catalog path inside the volume\"");
  EXPECT_EQ(del_folder(root.string()),
            "ERR \"Path " + root.string() + " is not a catalog path inside the volume\"");
  // The volume is looked up before the folder, so an unknown volume gives the query's error and
  // not the one about the catalog.
  EXPECT_EQ(
      t.text("delete_folder", json{{"volumeUuid", "nope"}, {"folderRelativePath", "x"}}.dump()),
      "ERR \"Query returned no rows\"");
  // The explicit length of 8 keeps the NUL inside the string: six letters, the NUL and the x. Only
  // the start of the answer is compared, up to where the NUL follows.
  auto nul =
      t.call_json("delete_folder",
                  json{{"volumeUuid", uuid}, {"folderRelativePath", std::string("photos\0x", 8)}});
  EXPECT_EQ(nul->text().rfind("\"Path not found: photos", 0), 0u) << nul->text();
  EXPECT_EQ(rows(), rows_before);
  EXPECT_EQ(disk_entries(), disk_before);
}

// The row belongs to the right volume, so the ownership check passes and the path check is what
// refuses the call, before any disk access.
TEST_F(DeleteCommands, ACatalogRowThatLeavesTheRootIsRefused) {
  const auto bad = t.fixture.add_file(volume_id, "../outside.txt", 4);
  const auto rows_before = rows();
  EXPECT_EQ(del_file(uuid, bad),
            "ERR \"Path ../outside.txt is not a catalog path inside the volume\"");
  EXPECT_TRUE(fs::exists(t.fixture.dir() / "outside.txt"));
  EXPECT_EQ(rows(), rows_before);
}

// The directory and its files are still in place, so the root can be found and only the signature,
// changed by the new serial, stops the removal.
TEST_F(DeleteCommands, AnotherDiskAtTheRootIsRefused) {
  connect(0xBEEF);
  const auto rows_before = rows();
  const std::string mismatch =
      "ERR \"Volume signature mismatch. Re-add the volume to refresh mount metadata.\"";
  EXPECT_EQ(del_file(uuid, jpg), mismatch);
  EXPECT_EQ(del_folder("photos"), mismatch);
  EXPECT_TRUE(fs::exists(root / "photos/2024/a.jpg"));
  EXPECT_EQ(rows(), rows_before);
}

// The disk list still names the root, but the directory has moved, so the stat at the root fails
// before the volume is identified.
TEST_F(DeleteCommands, AnUnmountedVolumeIsRefused) {
  fs::rename(root, t.fixture.dir() / "elsewhere");
  const auto rows_before = rows();
  const std::string unmounted =
      "ERR \"Volume " + uuid + " is not mounted. Expected root path " + root.string() + "\"";
  EXPECT_EQ(del_file(uuid, jpg), unmounted);
  EXPECT_EQ(del_folder("photos"), unmounted);
  EXPECT_EQ(rows(), rows_before);
}

// The disk step throws before the catalog step is reached, so the rows for photosx and the file in
// it stay.
TEST_F(DeleteCommands, ADiskFailureLeavesTheCatalog) {
  // The catalog says folder, the disk has a file there.
  fs::remove_all(root / "photosx");
  t.fixture.dir().write_file("vol/photosx", "a file now");
  const auto rows_before = rows();
  EXPECT_EQ(del_folder("photosx"), "ERR \"Not a directory\"");
  EXPECT_EQ(rows(), rows_before);
}

}  // namespace
}  // namespace velmor::commands
