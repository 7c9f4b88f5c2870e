// Package files on disk: writing one IndexPackage to the path a user chose,
// and reading one back for the import. Blocking file-system work; call from
// the thread that runs the export or import command.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "packages/package_records.h"

namespace velmor::packages {

// Resolves the argument (resolve_path_argument), creates the missing parent
// folders ("Cannot create export directory {}"), and replaces the file with
// the package text ("Cannot write export file {}"). The text goes to a
// temporary file in the target folder that is flushed to disk and renamed
// over the target, so a failed write leaves an existing file as it was.
void write_index_package(std::string_view path_argument, const IndexPackage& package);

// The whole content of a file, which must be valid UTF-8. Throws with the
// system's reason; the import wraps it in "Cannot read import file {}".
std::string read_import_file(const std::filesystem::path& path);

// Refuses, before anything is read, a package path that cannot be opened or
// is not a regular file ("Cannot read import file {}", the resolved path).
// Never blocks, so the import can check its paths before it takes the lock.
void check_import_file(std::string_view path_argument);

// The import's reading of one package file: resolve the argument, read the
// file ("Cannot read import file {}"), read the package ("Cannot parse
// .velmor file {}"), both with the resolved path, then check_supported_package
// with the argument as passed.
IndexPackage load_index_package(std::string_view path_argument);

}  // namespace velmor::packages
