// Packages for the tests of src/packages: a small one whose exact text the
// tests know, and one that sets every field to a value off its default.
// Tests only.
#pragma once

#include <cstdint>
#include <limits>

#include "packages/package_records.h"

namespace velmor::packages::samples {

// Because the exact text is known to tests and full_package starts from this one, a changed value
// here shows in both.
inline IndexPackage small_package() {
  IndexPackage p;
  p.format = "velmor-export";
  p.version = 1;
  p.exported_at = "2026-03-01T10:00:00.250+00:00";
  p.scope = "volume";

  ExportVolumeBundle b;
  // The values are matched to fields by position, so their order must follow the struct. The
  // counts agree with the lists below: 1 file, 2 folders and 42 bytes.
  b.volume = ExportVolume{"4f1c",
                          "windows-serial:1|NTFS|100",
                          "Data",
                          "Archive",
                          "NTFS",
                          "/media/data",
                          "/media/data",
                          std::nullopt,
                          "hdd",
                          100,
                          1,
                          2,
                          42,
                          "2026-02-28T09:00:00+00:00",
                          "2026-01-01T00:00:00+00:00",
                          "2026-02-28T09:00:00+00:00"};
  b.scans.push_back(
      {"2026-02-28T08:59:00+00:00", "2026-02-28T09:00:00+00:00", 1, 2, 42, "completed"});
  // The root has no parent and an empty name, unlike in the sample catalog, where it is named
  // after the volume.
  b.folders.push_back({".", std::nullopt, "", 0, "2026-02-28T09:00:00+00:00",
                       "2026-02-28T09:00:00+00:00", 0, true});
  // The next-to-last value is absent here but 0 in the root's entry, so both a zero and a missing
  // value occur.
  b.folders.push_back({"Photos", ".", "Photos", 1, "2026-02-28T09:00:00+00:00",
                       "2026-02-28T09:00:00+00:00", std::nullopt, false});
  b.files.push_back({"Photos/a.jpg", "Photos", "a.jpg", "jpg", "a.jpg", 42,
                     "1970-01-01T00:00:00+00:00", std::nullopt, "2026-02-28T09:00:00+00:00",
                     "2026-02-28T09:00:00+00:00", 0, true});
  // Notes and tags refer to a folder by path and to a tag by name, so "Trip" has to match the
  // entry in p.tags below.
  b.folder_notes.push_back({"Photos", "Summer"});
  b.folder_tags.push_back({"Photos", "Trip"});
  // This stores a copy; a later change to b would not reach the package.
  p.volumes.push_back(b);

  p.tags.push_back({"Trip", "#ff0000", "2026-01-02T00:00:00+00:00", "2026-01-02T00:00:00+00:00"});
  return p;
}

inline IndexPackage full_package() {
  IndexPackage p = small_package();
  p.scope = "all";
  // A reference into p.volumes: use it only before the second volume is pushed, as growing the
  // list can move its elements.
  ExportVolumeBundle& b = p.volumes[0];
  b.volume.color = "blue";
  // An empty note that is set, as opposed to the second volume's absent one.
  b.volume_note = "";
  // No finish time, a negative count and both ends of the signed 64-bit range, so a number that
  // passes through a narrower type or a double would change.
  b.scans.push_back({"2026-02-28T10:00:00+00:00", std::nullopt, -1,
                     std::numeric_limits<std::int64_t>::min(),
                     std::numeric_limits<std::int64_t>::max(), "running"});
  // The largest unsigned 64-bit value does not fit a signed one. "c" and "u" are no dates, so
  // times must be carried as plain text here.
  b.files.push_back({"b", ".", "b", "", "b", -5, std::nullopt, "2000-01-01T00:00:00+00:00", "c",
                     "u", std::numeric_limits<std::uint64_t>::max(), false});
  // The space after \x01 is needed: a hex escape takes in all hex digits that follow, so "\x01caf"
  // would read as one number. The text covers a newline, quotes, a backslash, a tab, a control
  // character and UTF-8 sequences of two and four bytes.
  b.file_notes.push_back(
      {"b", "line\none \"quoted\" \\ tab\t \x01 caf\xc3\xa9 a/b \xf0\x9f\x93\x81"});
  b.file_tags.push_back({"b", "Trip"});
  // Copied after the changes above, so it shares the first volume's scans, folders, files, notes
  // on them and tags. Only the uuid and four optional values, now cleared, differ.
  ExportVolumeBundle second = b;
  second.volume.uuid = "other";
  second.volume.label = std::nullopt;
  second.volume.storage_type = std::nullopt;
  second.volume.last_scanned_at = std::nullopt;
  second.volume_note = std::nullopt;
  p.volumes.push_back(second);
  p.tags.push_back({"Plain", std::nullopt, "c", "u"});
  // Refers to a volume by the uuid "4f1c" of the first bundle and to tags by name, which is why
  // "Plain" is added just above. It holds tag names where the catalog holds row ids.
  p.smart_folders.push_back({"Big photos",
                             "#00ff00",
                             "img",
                             "4f1c",
                             {"Plain", "Trip"},
                             {"jpg", "png"},
                             1024,
                             std::numeric_limits<std::int64_t>::max(),
                             "2025-01-01",
                             "2026-01-01",
                             3,
                             "weeks",
                             true,
                             {"file"},
                             "size",
                             "desc",
                             {"Photos", "Photos/2025"},
                             true,
                             "c",
                             "u"});
  // The counterpart with its optional values absent, its tag, extension and path lists empty and
  // its flags false. The item types are still filled, with both kinds.
  p.smart_folders.push_back({"Empty",      std::nullopt,
                             "",           std::nullopt,
                             {},           {},
                             std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt,
                             false,        {"file", "folder"},
                             "name",       "asc",
                             {},           false,
                             "c",          "u"});
  return p;
}

}  // namespace velmor::packages::samples
