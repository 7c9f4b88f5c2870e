/*
 * Joins the user's data folder with the application identifier, and throws on an empty base rather
 * than return a relative path.
 */
#include "db/app_data.h"

#include "util/app_dirs.h"
#include "util/error.h"

namespace velmor::db {

std::filesystem::path app_data_dir() {
  const std::filesystem::path base = util::xdg_base_dir("XDG_DATA_HOME", ".local/share");
  if (base.empty()) throw Error("Cannot resolve the application data folder: HOME is not set");
  return base / util::kAppIdentifier;
}

}  // namespace velmor::db
