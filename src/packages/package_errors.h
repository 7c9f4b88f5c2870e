// The error contexts of package file operations and the import's checks of a
// package's format marker and version. Each context runs one step and turns
// its failure into an error whose message names the path; the failure stays
// attached as the cause and never shows in the message. Any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "packages/package_records.h"
#include "util/error.h"

namespace velmor::packages {

std::string cannot_read_import_file_message(const std::filesystem::path& path);
std::string cannot_parse_package_message(const std::filesystem::path& path);
std::string cannot_create_export_directory_message(const std::filesystem::path& directory);
std::string cannot_write_export_file_message(const std::filesystem::path& path);

// "Cannot read import file {}": reading the whole content of an import file.
template <typename Fn>
auto cannot_read_import_file_error(const std::filesystem::path& path, Fn&& step) {
  return with_context(cannot_read_import_file_message(path), std::forward<Fn>(step));
}

// "Cannot parse .velmor file {}": deserialize_index_package on that content.
template <typename Fn>
auto cannot_parse_package_error(const std::filesystem::path& path, Fn&& step) {
  return with_context(cannot_parse_package_message(path), std::forward<Fn>(step));
}

// "Cannot create export directory {}": creating the export file's parent.
template <typename Fn>
auto cannot_create_export_directory_error(const std::filesystem::path& directory, Fn&& step) {
  return with_context(cannot_create_export_directory_message(directory), std::forward<Fn>(step));
}

// "Cannot write export file {}": writing the package text to the file.
template <typename Fn>
auto cannot_write_export_file_error(const std::filesystem::path& path, Fn&& step) {
  return with_context(cannot_write_export_file_message(path), std::forward<Fn>(step));
}

// The import's checks of a package that has been read: the format marker must
// be exactly "velmor-export" ("Unsupported .velmor format in {}") and the
// version 1 ("Unsupported .velmor version {} in {}"); the path is the argument
// as the caller passed it.
void check_supported_package(const IndexPackage& package, std::string_view path_argument);

}  // namespace velmor::packages
