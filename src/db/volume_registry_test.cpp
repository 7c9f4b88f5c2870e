/*
 * Exercises volume registration and settings changes against a SQLite catalog in a temporary
 * directory. The tests call the public functions and check the returned record or the error text,
 * going to the tables directly for setup or a second look. The settings tests build on the
 * registration fixture by storing one volume first. The identity passed to registration stays the
 * same throughout, so repeated registrations meet the same row.
 */
#include "db/volume_registry.h"

#include <gtest/gtest.h>

#include "testing/message_of.h"
#include "testing/temp_dir.h"

namespace velmor::db {
namespace {

using testing::message_of;

// uuid and signature share one value, so calls that differ in mount or root still describe the
// same volume.
volumes::IdentifiedVolume identified(const std::string& mount, const std::string& root) {
  volumes::IdentifiedVolume v;
  v.uuid = v.signature = "aaaaaaaa-2222-5333-8444-555555555555";
  v.name = "USB";
  v.filesystem = "exFAT";
  v.mount_point = mount;
  v.root_path = root;
  v.total_space = 1000;
  return v;
}

class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest() : catalog_(open_catalog(tmp_ / "velmor.sqlite3")) {}

  // Reads the notes table itself, so a leftover row shows even if the volume record does not carry
  // it.
  std::optional<std::string> note_of(std::int64_t id) {
    auto conn = open_catalog_connection(catalog_);
    return conn.query_optional<std::string>(
        "SELECT body FROM notes WHERE entity_type = 'volume' AND entity_id = ?1", id);
  }

  // Must stay ahead of catalog_: members are built in this order and destroyed in reverse, so the
  // directory object outlives the catalog.
  testing::TempDir tmp_;
  Catalog catalog_;
};

TEST_F(RegistryTest, FirstRegistration) {
  AddVolumeResult r = register_volume(catalog_, {}, identified("/media/a", "/media/a/Photos"));
  EXPECT_FALSE(r.already_indexed);
  const Volume& v = r.volume;
  EXPECT_EQ(v.uuid, "aaaaaaaa-2222-5333-8444-555555555555");
  EXPECT_EQ(v.status, "mounted");
  EXPECT_EQ(v.mount_point, "/media/a");
  EXPECT_EQ(v.root_path, "/media/a/Photos");
  EXPECT_EQ(v.device_total_space, 1000);
  EXPECT_EQ(v.file_count + v.folder_count + v.total_size, 0);
  EXPECT_EQ(v.created_at, v.updated_at);
  EXPECT_EQ(v.last_scanned_at, std::nullopt);
  EXPECT_EQ(v.label, std::nullopt);
  EXPECT_TRUE(v.index_store_size && v.index_store_modified && v.index_store_created);
  auto j = to_json(r);
  // ordered_json keeps insertion order, so the first key is the one to_json sets first.
  EXPECT_EQ(j.begin().key(), "volume");
  EXPECT_EQ(j["alreadyIndexed"], false);
}

TEST_F(RegistryTest, RegisteringAgainAfterAMoveKeepsIdentityCountsAndSettings) {
  AddVolumeRequest first;
  first.label = "Mine";
  first.color = "red";
  first.storage_type = "usb";
  first.note = "  a note ";
  // Set to false so that the second registration, which omits it, can show the option going back
  // to true.
  first.store_created = false;
  Volume v1 = register_volume(catalog_, first, identified("/media/a", "/media/a")).volume;
  {
    auto conn = open_catalog_connection(catalog_);
    // Registration would not write these values itself, so finding them later proves that it left
    // the columns alone. No WHERE is needed with one row in the table.
    conn.execute(
        "UPDATE volumes SET file_count = 5, folder_count = 2, total_size = 99, "
        "last_scanned_at = 'then', created_at = 'long ago'");
  }
  Volume v2 = [&] {
    AddVolumeResult r = register_volume(catalog_, {}, identified("/media/b", "/media/b"));
    EXPECT_TRUE(r.already_indexed);
    return r.volume;
  }();
  EXPECT_EQ(v2.id, v1.id);
  EXPECT_EQ(v2.uuid, v1.uuid);
  EXPECT_EQ(v2.mount_point, "/media/b");
  EXPECT_EQ(v2.root_path, "/media/b");
  EXPECT_EQ(v2.file_count, 5);
  EXPECT_EQ(v2.folder_count, 2);
  EXPECT_EQ(v2.total_size, 99);
  EXPECT_EQ(v2.last_scanned_at, "then");
  EXPECT_EQ(v2.created_at, "long ago");
  EXPECT_EQ(v2.label, "Mine");
  EXPECT_EQ(v2.color, "red");
  EXPECT_EQ(v2.storage_type, "usb");
  EXPECT_EQ(v2.note, "a note");         // no note in the request: unchanged
  EXPECT_TRUE(v2.index_store_created);  // absent options count as true again

  // Present but blank differs from absent: the empty label overwrites "Mine", and the blank note
  // removes the stored one.
  AddVolumeRequest blank;
  blank.label = "";
  blank.note = "   ";
  Volume v3 = register_volume(catalog_, blank, identified("/media/b", "/media/b")).volume;
  EXPECT_EQ(v3.label, "");
  EXPECT_EQ(v3.note, std::nullopt);
  EXPECT_EQ(list_volume_records(catalog_).size(), 1u);
}

TEST_F(RegistryTest, TextsAreStoredAsGiven) {
  AddVolumeRequest req;
  req.label = "  padded ";
  Volume v = register_volume(catalog_, req, identified("/m", "/m")).volume;
  EXPECT_EQ(v.label, "  padded ");
}

TEST_F(RegistryTest, UuidTakenByAnotherRowFailsOnTheConstraint) {
  {
    auto conn = open_catalog_connection(catalog_);
    // The planted row has the same uuid but another signature, so the lookup misses and the INSERT
    // runs into the unique uuid.
    conn.execute(
        "INSERT INTO volumes (uuid, signature, name, filesystem, mount_point, root_path, "
        "created_at, "
        "updated_at) VALUES ('aaaaaaaa-2222-5333-8444-555555555555', 'other', 'n', 'f', 'm', 'r', "
        "'t', 't')");
  }
  EXPECT_NE(message_of([&] {
              register_volume(catalog_, {}, identified("/m", "/m"));
            }).find("UNIQUE constraint failed: volumes.uuid"),
            std::string::npos);
}

// Starts with three texts and a note set, and with store_modified as the one option that is off,
// so both clearing and keeping can be seen.
class SettingsTest : public RegistryTest {
 protected:
  SettingsTest() {
    AddVolumeRequest req;
    req.label = "L";
    req.color = "blue";
    req.storage_type = "hdd";
    req.note = "note";
    req.store_modified = false;
    id_ = register_volume(catalog_, req, identified("/m", "/m")).volume.id;
  }
  UpdateVolumeMetadataRequest request() {
    UpdateVolumeMetadataRequest r;
    r.volume_uuid = "aaaaaaaa-2222-5333-8444-555555555555";
    return r;
  }
  std::int64_t id_ = 0;
};

TEST_F(SettingsTest, TrimsAndClearsTextsAndDropsTheNoteWhenAbsent) {
  auto r = request();
  // U+2003 is an em space, so trimming has to cover Unicode whitespace, not just ASCII. The colour
  // is left absent and must lose its stored "blue".
  r.label = " \u2003 ";
  r.storage_type = "\tSSD \n";
  Volume v = update_volume_settings(catalog_, r);
  EXPECT_EQ(v.label, std::nullopt);
  EXPECT_EQ(v.color, std::nullopt);
  EXPECT_EQ(v.storage_type, "SSD");
  EXPECT_EQ(v.note, std::nullopt);
  EXPECT_EQ(note_of(id_), std::nullopt);
}

TEST_F(SettingsTest, OptionsKeepTheirStoredValueUnlessGiven) {
  auto r = request();
  r.store_size = false;
  r.note = "  new note ";
  Volume v = update_volume_settings(catalog_, r);
  EXPECT_FALSE(v.index_store_size);
  EXPECT_FALSE(v.index_store_modified);
  EXPECT_TRUE(v.index_store_created);
  EXPECT_EQ(v.note, "new note");
  // A fresh request omits store_size, so the false stored by the previous call has to survive.
  r = request();
  r.store_modified = true;
  v = update_volume_settings(catalog_, r);
  EXPECT_FALSE(v.index_store_size);
  EXPECT_TRUE(v.index_store_modified);
}

TEST_F(SettingsTest, UnknownUuidIsReportedAsSent) {
  auto r = request();
  // The trailing space makes this a different uuid, and the message keeps it, hence the two spaces
  // before "not found".
  r.volume_uuid = "aaaaaaaa-2222-5333-8444-555555555555 ";
  EXPECT_EQ(message_of([&] { update_volume_settings(catalog_, r); }),
            "Volume aaaaaaaa-2222-5333-8444-555555555555  not found");
  r.volume_uuid = "AAAAAAAA-2222-5333-8444-555555555555";
  EXPECT_EQ(message_of([&] { update_volume_settings(catalog_, r); }),
            "Volume AAAAAAAA-2222-5333-8444-555555555555 not found");
}

}  // namespace
}  // namespace velmor::db
