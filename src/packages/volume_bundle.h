// Reads one catalog volume with everything recorded under it into an
// ExportVolumeBundle: row ids never leave it (scans become positions, folders,
// files and tags become paths and names). Reads only, on the caller's
// connection, which the caller keeps in one read transaction for a consistent
// bundle. On the export's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/package_records.h"
#include "util/sqlite.h"

namespace velmor::packages {

// Fails with "Volume {} not found" when no volume has exactly that uuid; any
// database error (a column of the wrong type included) ends it too.
ExportVolumeBundle collect_volume_bundle(sqlite::Connection& conn, std::string_view volume_uuid);

// The body of the volume's note, absent when it has none.
std::optional<std::string> query_volume_note(sqlite::Connection& conn, std::int64_t volume_id);

// Notes and tag links of the volume's files ("file") or folders (any other
// type), keyed by the item's relative path, in path order; tag links of one
// item by ASCII-lower-cased tag name.
std::vector<ExportPathNote> collect_path_notes(sqlite::Connection& conn, std::int64_t volume_id,
                                               std::string_view entity_type);
std::vector<ExportPathTag> collect_path_tags(sqlite::Connection& conn, std::int64_t volume_id,
                                             std::string_view entity_type);

}  // namespace velmor::packages
