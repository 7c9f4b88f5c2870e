/*
 * Runs the volume commands against a fixture catalog and a made-up set of connected disks. A test
 * makes real folders, declares them as mount points, then adds, lists or queries volumes and
 * compares the answers with the stored rows. The disk set and the clocks are shared by all calls
 * of one test, so each change of disks also moves time forward. Failures are compared as whole
 * error texts, successes mostly as parsed JSON.
 */
#include <gtest/gtest.h>

#include "testing/test_dispatch.h"

namespace velmor::commands {
namespace {

using nlohmann::json;

// The default sizes, 1000 total and 400 available, are the numbers the storage test expects back.
volumes::MountedDisk disk(const std::string& mount, const std::string& label, std::uint32_t serial,
                          std::uint64_t total = 1000, std::uint64_t available = 400) {
  volumes::MountedDisk d;
  d.mount_point = mount;
  d.label = label;
  d.filesystem = "ext4";
  d.serial = serial;
  d.total_space = total;
  d.available_space = available;
  return d;
}

struct VolumeCommands : ::testing::Test {
  TestDispatch t;
  std::string mount(const std::string& name) {
    // The canonical form is needed because add_volume answers the resolved root: with a symbolic
    // link in the temporary path, a plain string comparison would fail.
    return std::filesystem::canonical(t.fixture.dir().make_dir(name)).string();
  }
  void connect(std::vector<volumes::MountedDisk> disks) {
    t.volumes.set_disks(std::move(disks));
    // Connected volumes are looked up through a cache that is given a clock; moving time on with
    // the swap keeps an earlier list from answering for the new disks.
    t.clock.advance(std::chrono::seconds(2));
  }
  // For calls that must succeed; expected errors are compared through t.text instead.
  json call(const std::string& cmd, const json& args) {
    auto a = t.call_json(cmd, args);
    EXPECT_TRUE(a && a->ok) << cmd << " " << (a ? a->text() : "not found");
    return json::parse(a->text());
  }
};

TEST_F(VolumeCommands, AddListUpdateAndStorage) {
  const auto root = mount("disk1");
  connect({disk(root, "Photos", 0x1234)});

  auto added = call("add_volume", {{"request", {{"rootPath", root}, {"label", "Mine"}}}});
  EXPECT_EQ(added["alreadyIndexed"], false);
  const std::string uuid = added["volume"]["uuid"];
  EXPECT_EQ(added["volume"]["rootPath"], root);
  EXPECT_EQ(added["volume"]["status"], "mounted");
  // The same root again finds the existing volume: the flag turns true and the uuid stays.
  auto again = call("add_volume", {{"request", {{"rootPath", root}}}});
  EXPECT_EQ(again["alreadyIndexed"], true);
  EXPECT_EQ(again["volume"]["uuid"], uuid);

  auto listed = call("list_volumes", json::object());
  ASSERT_EQ(listed.size(), 1u);

  auto storage = call("get_volume_storage", {{"volumeUuid", uuid}});
  // nlohmann::json sorts object keys, so parsing and dumping compares the values but hides the
  // order in which the command wrote them.
  EXPECT_EQ(storage.dump(), json({{"deviceAvailableSpace", 400},
                                  {"deviceTotalSpace", 1000},
                                  {"mountPoint", root},
                                  {"volumeUuid", uuid}})
                                .dump());
  // The raw text shows the written order: the 15 characters compared run from the opening brace to
  // the quote that starts the uuid.
  EXPECT_EQ(t.text("get_volume_storage", json{{"volumeUuid", uuid}}.dump()).substr(0, 15),
            "{\"volumeUuid\":\"");

  auto updated = call("update_volume_metadata",
                      {{"request", {{"volumeUuid", uuid}, {"color", "#fff"}, {"note", "hi"}}}});
  EXPECT_EQ(updated["color"], "#fff");
  EXPECT_EQ(updated["note"], "hi");
  // The requests after the first add leave the label out, and the answer holds null rather than
  // "Mine".
  EXPECT_EQ(updated["label"], nullptr);

  // Disconnected: storage refuses, listing marks it unmounted.
  connect({});
  EXPECT_EQ(t.text("get_volume_storage", json{{"volumeUuid", uuid}}.dump()),
            "ERR \"Volume non montato\"");
  // Listing compares the stored rows with the connected disks first, so the row changes without a
  // separate command.
  EXPECT_EQ(call("list_volumes", json::object())[0]["status"], "unmounted");
  // An unknown uuid fails in the catalog look-up, before the disks are enumerated, hence a
  // different error from that of a disconnected volume.
  EXPECT_EQ(t.text("get_volume_storage", R"({"volumeUuid": "nope"})"),
            "ERR \"Query returned no rows\"");
  EXPECT_EQ(t.text("update_volume_metadata", R"({"request": {"volumeUuid": "nope"}})"),
            "ERR \"Volume nope not found\"");
}

TEST(VolumeListing, ConnectedVolumesComeFirstAndTheUpdateNeverFailsTheList) {
  FakeWallClock wall;
  TestDispatch t(true, &wall);
  auto call = [&](const std::string& cmd, const json& args) {
    auto a = t.call_json(cmd, args);
    EXPECT_TRUE(a && a->ok) << cmd << " " << (a ? a->text() : "not found");
    return a && a->ok ? json::parse(a->text()) : json();
  };
  // Both clocks move together: t.clock for the disk list, wall for the times written to the
  // catalog.
  auto connect = [&](std::vector<volumes::MountedDisk> disks) {
    t.volumes.set_disks(std::move(disks));
    t.clock.advance(std::chrono::seconds(2));
    wall.advance(std::chrono::seconds(2));
  };
  // Each row becomes "name:status", so one comparison covers both the order and the mount state.
  auto order = [&] {
    std::vector<std::string> out;
    for (const auto& v : call("list_volumes", json::object()))
      out.push_back(v["name"].get<std::string>() + ":" + v["status"].get<std::string>());
    return out;
  };
  const auto a = std::filesystem::canonical(t.fixture.dir().make_dir("a")).string();
  const auto b = std::filesystem::canonical(t.fixture.dir().make_dir("b")).string();
  connect({disk(a, "A", 1), disk(b, "B", 2)});
  call("add_volume", {{"request", {{"rootPath", a}, {"label", "A"}}}});
  const std::string uuid_b =
      call("add_volume", {{"request", {{"rootPath", b}, {"label", "B"}}}})["volume"]["uuid"];
  connect({disk(a, "A", 1)});
  // This listing stores B as unmounted; the later comparisons start from that row.
  call("list_volumes", json::object());
  // The settings of the absent volume change an hour later; the connected
  // one is listed first all the same.
  wall.advance(std::chrono::hours(1));
  // B now has the newer change, so an order by time of change alone would put it before A.
  call("update_volume_metadata", {{"request", {{"volumeUuid", uuid_b}, {"color", "#fff"}}}});
  wall.advance(std::chrono::seconds(1));
  EXPECT_EQ(order(), (std::vector<std::string>{"A:mounted", "B:unmounted"}));

  // Another writer holds the lock: the list answers the stored rows at once.
  auto other = t.fixture.connect();
  // Takes the write lock without changing a row. The status update cannot be written, but in WAL
  // mode the rows can still be read.
  other.exec("BEGIN IMMEDIATE");
  EXPECT_EQ(order(), (std::vector<std::string>{"A:mounted", "B:unmounted"}));
  other.exec("ROLLBACK");
  // An update that fails leaves the list as stored.
  t.fixture.conn().exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON volumes BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // With no disk left, a successful update would turn A to unmounted; the trigger aborts it, so A
  // staying mounted proves that the failure was swallowed and the stored rows were used.
  connect({});
  EXPECT_EQ(order(), (std::vector<std::string>{"A:mounted", "B:unmounted"}));
}

TEST_F(VolumeCommands, AddRefusesPathsNoDiskHolds) {
  // The folder exists, so the folder check passes and the refusal comes from identifying the
  // volume, before anything is registered.
  const auto root = mount("plain");
  EXPECT_EQ(t.text("add_volume", json{{"request", {{"rootPath", root}}}}.dump()).substr(0, 4),
            "ERR ");
  EXPECT_EQ(t.fixture.count("SELECT COUNT(*) FROM volumes"), 0);
}

TEST_F(VolumeCommands, AddRefusesRootsThatAreNotFolders) {
  const auto root = mount("disk1");
  connect({disk(root, "Photos", 0x1234)});
  const auto file = t.fixture.dir().write_file("disk1/notes.txt", "x").string();
  // The folder check follows links: a link to a file is refused like the file itself, while a link
  // to a folder is accepted and stored under its target.
  std::filesystem::create_symlink(file, root + "/link");
  std::filesystem::create_directory_symlink(root, root + "/folder-link");
  for (const std::string& path : {file, root + "/link"}) {
    // The message names the path as requested, not the resolved one.
    EXPECT_EQ(t.text("add_volume", json{{"request", {{"rootPath", path}}}}.dump()),
              "ERR " + json(path + " is not a folder").dump())
        << path;
  }
  EXPECT_EQ(t.fixture.count("SELECT COUNT(*) FROM volumes"), 0);
  EXPECT_EQ(call("add_volume",
                 {{"request", {{"rootPath", root + "/folder-link"}}}})["volume"]["rootPath"],
            root);
}

TEST_F(VolumeCommands, ConnectedVolumesSortedByLowerCasedName) {
  connect(
      {disk(mount("b"), "beta", 1), disk(mount("a"), "Alpha", 2), disk(mount("c"), "alpha2", 3)});
  auto list = call("list_connected_volumes", nullptr);
  std::vector<std::string> names;
  for (auto& v : list) names.push_back(v["name"]);
  // Lower-cased, "alpha" is a prefix of "alpha2" and so sorts before it; "beta" follows.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha2", "beta"}));
  // Offset 1 is just after the opening bracket, so the signature is the first key of the first
  // entry.
  EXPECT_EQ(t.call("list_connected_volumes")->text().find("{\"signature\":"), 1u);
  connect({});
  // The command reads no arguments, so even a bare number is accepted, and no disks give an empty
  // array rather than null.
  EXPECT_EQ(t.text("list_connected_volumes", "5"), "[]");
}

}  // namespace
}  // namespace velmor::commands
