// The catalog side of the import command: merges index package files into
// the catalog in one transaction, so either every file is merged or the
// catalog stays exactly as it was. A bundle replaces what the catalog holds
// for its volume (matched by signature, then uuid); tags and smart folders are
// merged by name. Runs on the command's thread on a connection of its own.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/catalog.h"
#include "organize/import_indexes_result.h"
#include "packages/package_records.h"
#include "util/clock.h"
#include "util/error.h"

namespace velmor::packages {

struct ImportIndexesRequest {
  std::vector<std::string> file_paths;
};

// {filesProcessed, importedVolumes, updatedVolumes, importedFiles,
// importedFolders, importedTags, importedSmartFolders}.
nlohmann::ordered_json to_json(const organize::ImportIndexesResult& result);

// The paths are handled in the order given. Fails with "At least one file must
// be selected" for none, with the package file messages, "Unsupported .velmor
// format in {}", "Unsupported .velmor version {} in {}", "Tag name cannot be
// empty", "Folder '{}' not found for file '{}'", "Smart Folder name is
// required" or SQLite's text; nothing of the call stays in the catalog then.
organize::ImportIndexesResult db_import_indexes(const db::Catalog& catalog,
                                                const std::vector<std::string>& file_paths,
                                                const WallClock& clock = SystemClock::instance());
organize::ImportIndexesResult db_import_indexes(const db::Catalog& catalog,
                                                const ImportIndexesRequest& request,
                                                const WallClock& clock = SystemClock::instance());

// A copy of the folders in insertion order: depth ascending, then relative
// path in byte order, stable.
std::vector<ExportFolder> sort_export_folders(const std::vector<ExportFolder>& folders);

Error folder_not_found_for_file_error(const ExportFile& file);

}  // namespace velmor::packages
