// The pretty writer of index packages: two spaces per level, keys in written
// order, absent values as null, no final line break. Strings are written in
// UTF-8 with only quotes, backslashes and control characters escaped, and
// U+FFFD in place of bytes that are not UTF-8.
// Pure functions on caller-owned buffers; any thread.
#pragma once

#include <string>

#include "packages/package_records.h"

namespace velmor::packages {

// The writer's state: the output buffer and the current nesting level.
struct PackageWriter {
  std::string& out;
  int level = 0;
};

// Each appends one record as a JSON object at the writer's level. Never fails:
// each ill-formed UTF-8 sequence in a text is written as U+FFFD.
void serialize_export_volume_bundle(const ExportVolumeBundle& bundle, PackageWriter& writer);
void serialize_export_volume(const ExportVolume& volume, PackageWriter& writer);
void serialize_export_scan(const ExportScan& scan, PackageWriter& writer);
void serialize_export_folder(const ExportFolder& folder, PackageWriter& writer);
void serialize_export_file(const ExportFile& file, PackageWriter& writer);
void serialize_export_path_note(const ExportPathNote& note, PackageWriter& writer);
void serialize_export_path_tag(const ExportPathTag& tag, PackageWriter& writer);
void serialize_export_tag(const ExportTag& tag, PackageWriter& writer);
void serialize_export_smart_folder(const ExportSmartFolder& folder, PackageWriter& writer);

// The whole package text, as write_index_package puts it in the file.
std::string serialize_index_package(const IndexPackage& package);

}  // namespace velmor::packages
