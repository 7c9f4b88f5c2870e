// A small catalog for the export and import tests: volume Data with scans,
// present and missing folders and files, notes, tag links and a smart folder,
// and a second volume Music. Plain SQL on a CatalogFixture. Tests only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "testing/catalog_fixture.h"

namespace velmor::packages::samples {

// The two uuids differ only in their last digit, and Data's sorts before Music's.
inline constexpr const char* kDataUuid = "0a1b2c3d-0000-5000-8000-00000000000a";
inline constexpr const char* kMusicUuid = "0a1b2c3d-0000-5000-8000-00000000000b";

// Row ids that differ from the uuids above in being local to one catalog; fill_sample_catalog sets
// them as it inserts. The tag "Unused" has no field here.
struct SampleIds {
  std::int64_t data = 0;
  std::int64_t music = 0;
  std::int64_t alpha = 0;  // tag ids
  std::int64_t zeta = 0;
  std::int64_t work = 0;
};

// Inserts parents before the rows that refer to them: volumes, scans, folders, files, then notes,
// tags and links. Call it once on an empty catalog, since the uuids are fixed and the scan ids
// noted below count from 1.
inline SampleIds fill_sample_catalog(const testing::CatalogFixture& fx) {
  // fx is const, so its own connection is out of reach. last_insert_rowid belongs to a connection,
  // so each insert and the read of its id must both go through c.
  auto c = fx.connect();
  SampleIds ids;
  // The counts and the size are stored as passed, not worked out from the files below, so a change
  // to the files needs a matching change here.
  const auto volume = [&](const char* uuid, const char* sig, const char* name,
                          std::optional<std::string> label, std::int64_t files,
                          std::int64_t folders, std::int64_t size) {
    c.execute(
        "INSERT INTO volumes (uuid, signature, name, label, filesystem, mount_point, root_path, "
        "status, color, storage_type, device_total_space, file_count, folder_count, total_size, "
        "last_scanned_at, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, 'ext4', '/media/' || ?3, "
        "'/media/' || ?3, 'mounted', NULL, 'hdd', 1000000, ?5, ?6, ?7, "
        "'2026-02-28T09:00:00.125+00:00', '2026-01-01T00:00:00+00:00', "
        "'2026-02-28T09:00:00.125+00:00')",
        uuid, sig, name, label, files, folders, size);
    return c.last_insert_rowid();
  };
  // The totals cover present rows only: 100 + 200 + 50 + 0 = 350 bytes in 4 files, and 3 folders
  // with the root counted. Old and its gone.txt of 7 bytes are left out.
  ids.data =
      volume(kDataUuid, "windows-serial:305419896|ext4|1000000", "Data", "Archive", 4, 3, 350);
  ids.music = volume(kMusicUuid, "windows-serial:7|ext4|1000000", "Music", std::nullopt, 1, 1, 5);

  // Scan ids of Data are 1, 3 and 5: positions 0, 1 and 2.
  const auto scan = [&](std::int64_t volume_id, const char* started, const char* status,
                        const char* finished) {
    // The placeholders are out of order: ?4, the finish time, comes before ?3, the status. A null
    // finish is stored as NULL, and the counts are the same for each scan, those of Music
    // included.
    c.execute(
        "INSERT INTO scans (volume_id, started_at, finished_at, scanned_files, scanned_folders, "
        "scanned_bytes, status) VALUES (?1, ?2, ?4, 4, 3, 350, ?3)",
        volume_id, std::string(started), std::string(status),
        finished == nullptr ? std::optional<std::string>() : std::optional<std::string>(finished));
    return c.last_insert_rowid();
  };
  const auto d1 =
      scan(ids.data, "2026-02-20T08:00:00+00:00", "completed", "2026-02-20T08:01:00+00:00");
  // Music's scans take ids 2 and 4 between those of Data, so a scan's id and its position within
  // its volume cannot be mistaken for each other.
  scan(ids.music, "2026-02-20T08:00:00+00:00", "completed", "2026-02-20T08:02:00+00:00");
  const auto d2 =
      scan(ids.data, "2026-02-21T08:00:00+00:00", "failed", "2026-02-21T08:01:00+00:00");
  // Completed but without a finish time, so the status alone does not tell whether finished_at is
  // set.
  scan(ids.music, "2026-02-22T08:00:00+00:00", "completed", nullptr);
  const auto d3 = scan(ids.data, "2026-02-23T08:00:00.5+00:00", "running", nullptr);

  const auto folder = [&](std::int64_t volume_id, const char* path, const char* parent,
                          const char* name, std::int64_t depth, std::optional<std::int64_t> scan_id,
                          std::int64_t present) {
    // The stored 999 bytes and 99 files match no folder's real contents, so a result showing them
    // was read from the row and not summed from the files. The two timestamps carry fractions of
    // one and six digits.
    c.execute(
        "INSERT INTO folders (volume_id, relative_path, parent_relative_path, name, depth, "
        "total_size, file_count, created_at, updated_at, last_seen_scan_id, is_present) VALUES "
        "(?1, ?2, ?3, ?4, ?5, 999, 99, '2026-02-20T08:00:00.5+00:00', "
        "'2026-02-21T08:00:00.000001+00:00', ?6, ?7)",
        volume_id, path,
        parent == nullptr ? std::optional<std::string>() : std::optional<std::string>(parent), name,
        depth, scan_id, present);
    return c.last_insert_rowid();
  };
  // The four folders of Data point at three different scans, and Old, last seen in the first, is
  // the missing one. Music's root has no scan at all.
  const auto root = folder(ids.data, ".", nullptr, "Data", 0, d3, 1);
  const auto photos = folder(ids.data, "Photos", ".", "Photos", 1, d2, 1);
  const auto y2024 = folder(ids.data, "Photos/2024", "Photos", "2024", 2, d3, 1);
  const auto old = folder(ids.data, "Old", ".", "Old", 1, d1, 0);
  const auto music_root = folder(ids.music, ".", nullptr, "Music", 0, std::nullopt, 1);

  const auto file = [&](std::int64_t volume_id, std::optional<std::int64_t> folder_id,
                        const char* path, const char* name, const char* ext, std::int64_t size,
                        std::optional<std::int64_t> modified, std::optional<std::int64_t> created,
                        std::optional<std::int64_t> scan_id, std::int64_t present) {
    // The extension is passed in, while the normalized name is derived: "a.JPG" is stored as
    // "a.jpg". updated_at has a nine-digit fraction.
    c.execute(
        "INSERT INTO files (volume_id, relative_path, folder_id, name, extension, "
        "normalized_name, size_bytes, modified_at, created_at_fs, created_at, updated_at, "
        "last_seen_scan_id, is_present) VALUES (?1, ?2, ?3, ?4, ?5, LOWER(?4), ?6, ?7, ?8, "
        "'2026-02-20T08:00:00+00:00', '2026-02-21T08:00:00.123456789+00:00', ?9, ?10)",
        volume_id, path, folder_id, name, ext, size, modified, created, scan_id, present);
    return c.last_insert_rowid();
  };
  // A modified time of 0 is a real value here and must stay distinct from the NULL of b.jpg below.
  const auto readme =
      file(ids.data, root, "readme.txt", "readme.txt", "txt", 100, 0, std::nullopt, d3, 1);
  const auto photo =
      file(ids.data, photos, "Photos/a.JPG", "a.JPG", "jpg", 200, 1709287200, 1709280000, d2, 1);
  file(ids.data, y2024, "Photos/2024/b.jpg", "b.jpg", "jpg", 50, std::nullopt, std::nullopt, d3, 1);
  file(ids.data, old, "Old/gone.txt", "gone.txt", "txt", 7, 5, 5, d1, 0);
  // The path is top-level, yet folder_id is NULL although the root has a row. It also has size 0
  // and no scan, but still counts as present.
  file(ids.data, std::nullopt, "loose.bin", "loose.bin", "bin", 0, 10, std::nullopt, std::nullopt,
       1);
  file(ids.music, music_root, "x.mp3", "x.mp3", "mp3", 5, 20, 20, std::nullopt, 1);

  // entity_id is unique only within its type. With tables that start empty, the Data volume and
  // readme.txt both have id 1, so the type is needed to tell their notes apart.
  const auto note = [&](const char* type, std::int64_t id, const char* body) {
    c.execute(
        "INSERT INTO notes (entity_type, entity_id, body, created_at, updated_at) VALUES "
        "(?1, ?2, ?3, 't', 't')",
        type, id, body);
  };
  note("volume", ids.data, "Main archive");
  note("folder", photos, "Summer");
  note("file", readme, "Read me first");

  const auto tag = [&](const char* name, const char* color) {
    c.execute(
        "INSERT INTO tags (name, color, created_at, updated_at) VALUES (?1, ?2, "
        "'2026-01-02T00:00:00+00:00', '2026-01-03T00:00:00+00:00')",
        name, color == nullptr ? std::optional<std::string>() : std::optional<std::string>(color));
    return c.last_insert_rowid();
  };
  // The insert order Zeta, Work, alpha is not the name order. Compared by bytes, alpha comes last,
  // and with case ignored it comes first, so a test can see which sort was used.
  ids.zeta = tag("Zeta", "#00ff00");
  ids.work = tag("Work", "#ff0000");
  ids.alpha = tag("alpha", nullptr);
  // No link or smart folder refers to this tag.
  tag("Unused", nullptr);
  const auto link = [&](std::int64_t tag_id, const char* type, std::int64_t id) {
    c.execute(
        "INSERT INTO item_tags (tag_id, entity_type, entity_id, created_at) VALUES (?1, ?2, ?3, "
        "'t')",
        tag_id, type, id);
  };
  // The photo carries two tags, linked in the reverse of their order by name when case is ignored.
  // The Photos folder has the same id 2 as this file when both tables start empty, so only the
  // type separates their links.
  link(ids.zeta, "file", photo);
  link(ids.alpha, "file", photo);
  link(ids.work, "folder", photos);

  // tag_ids_json holds this catalog's own row id, for example "[3]" for alpha as the third tag, so
  // it means nothing in another catalog. The volume is named by uuid instead. The color, the
  // maximum size and modified_before stay NULL.
  c.execute(
      "INSERT INTO smart_folders (name, color, query, volume_uuid, tag_ids_json, extensions_json, "
      "min_size_bytes, max_size_bytes, modified_after, modified_before, modified_within_amount, "
      "modified_within_unit, include_missing, item_types_json, sort_by, sort_direction, "
      "folder_paths_json, include_tagged_folder_descendants, created_at, updated_at) "
      "VALUES ('Big photos', NULL, 'jpg', ?1, ?2, '[\"jpg\"]', 100, NULL, '2024-01-01', NULL, 3, "
      "'days', 0, '[\"file\"]', 'size', 'asc', '[\"Photos\"]', 1, "
      "'2026-01-05T00:00:00+00:00', '2026-01-06T00:00:00+00:00')",
      std::string(kDataUuid), fmt::format("[{}]", ids.alpha));
  return ids;
}

}  // namespace velmor::packages::samples
