/*
 * Works out the web view's storage folder and the runtime folder; only the latter is created here.
 */
#include "shell/paths.h"

#include <glib.h>

#include <cstdlib>
#include <string>

#include "util/app_dirs.h"
#include "util/error.h"

namespace fs = std::filesystem;

namespace velmor::shell {

fs::path webview_state_dir() {
  fs::path base = util::xdg_base_dir("XDG_STATE_HOME", ".local/state");
  if (base.empty()) base = g_get_user_state_dir();
  return base / util::kAppIdentifier / "webview";
}

fs::path runtime_dir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset, empty or relative XDG_RUNTIME_DIR falls back to the cache folder; a relative one
  // would make the result depend on the working directory.
  fs::path base = runtime != nullptr && runtime[0] == '/' ? fs::path(runtime)
                                                          : fs::path(g_get_user_cache_dir());
  fs::path dir = base / util::kAppIdentifier;
  try {
    util::create_private_dirs(dir);
  } catch (const std::exception& e) {
    throw util::dir_creation_error("Cannot create runtime directory", dir, e);
  }
  return dir;
}

}  // namespace velmor::shell
