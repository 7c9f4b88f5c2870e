#include "shell/paths.h"

#include <glib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "shell/app_config.h"
#include "util/error.h"

namespace fs = std::filesystem;

namespace velmor::shell {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

fs::path xdg_base(const char* var, const char* fallback_under_home) {
  fs::path base = env(var);
  if (base.is_absolute()) return base;
  fs::path home = env("HOME");
  if (home.is_absolute()) return home / fallback_under_home;
  return {};
}

}  // namespace

fs::path webview_state_dir() {
  fs::path base = xdg_base("XDG_STATE_HOME", ".local/state");
  if (base.empty()) base = g_get_user_state_dir();
  return base / std::string(kIdentifier) / "webview";
}

fs::path runtime_dir() {
  fs::path base = env("XDG_RUNTIME_DIR");
  if (!base.is_absolute()) base = g_get_user_cache_dir();
  fs::path dir = base / std::string(kIdentifier);
  create_private_dir(dir, "Cannot create runtime directory " + dir.string());
  return dir;
}

void create_private_dir(const fs::path& dir, const std::string& message, unsigned mode) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return;
  fs::create_directories(dir.parent_path(), ec);
  if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0 && !fs::is_directory(dir, ec)) throw Error(message);
  if (!fs::is_directory(dir, ec)) throw Error(message);
}

}  // namespace velmor::shell
