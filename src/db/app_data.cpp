#include "db/app_data.h"

#include <cstdlib>

#include "util/error.h"

namespace velmor::db {

std::filesystem::path app_data_dir() {
  // XDG ignores relative values.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / kAppIdentifier;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return std::filesystem::path(home) / ".local" / "share" / kAppIdentifier;
  }
  throw Error("Cannot resolve the application data folder: HOME is not set");
}

}  // namespace velmor::db
