/*
 * Builds the message texts that the header's context templates pass to with_context, and refuses a
 * package whose marker or version is not the supported one. The texts are made before the step
 * runs, so they hold the path alone and no reason for the failure.
 */
#include "packages/package_errors.h"

#include <fmt/format.h>

namespace velmor::packages {

std::string cannot_read_import_file_message(const std::filesystem::path& path) {
  return fmt::format("Cannot read import file {}", path.native());
}

std::string cannot_parse_package_message(const std::filesystem::path& path) {
  return fmt::format("Cannot parse .velmor file {}", path.native());
}

std::string cannot_create_export_directory_message(const std::filesystem::path& directory) {
  return fmt::format("Cannot create export directory {}", directory.native());
}

std::string cannot_write_export_file_message(const std::filesystem::path& path) {
  return fmt::format("Cannot write export file {}", path.native());
}

void check_supported_package(const IndexPackage& package, std::string_view path_argument) {
  // The marker is compared before the version, so a package with both wrong is reported as an
  // unsupported format.
  if (package.format != kPackageFormat) {
    throw Error(fmt::format("Unsupported .velmor format in {}", path_argument));
  }
  if (package.version != kPackageVersion) {
    throw Error(
        fmt::format("Unsupported .velmor version {} in {}", package.version, path_argument));
  }
}

}  // namespace velmor::packages
