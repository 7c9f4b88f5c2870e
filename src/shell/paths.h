// Where the desktop program keeps its files on this machine: the app-data
// folder of the catalog, the web view's own storage and the runtime folder of
// the tray icon. Read the environment; any thread.
#pragma once

#include <filesystem>

namespace velmor::shell {

// $XDG_DATA_HOME/com.velmor, by default ~/.local/share/com.velmor. Not created.
// Throws velmor::Error("Cannot resolve the app data directory") when neither
// variable gives an absolute path.
std::filesystem::path app_data_dir();

// $XDG_STATE_HOME/com.velmor/webview: local storage and caches of the page.
std::filesystem::path webview_state_dir();

// $XDG_RUNTIME_DIR/com.velmor (the user cache folder when there is no runtime
// folder), created with mode 0700.
std::filesystem::path runtime_dir();

// Creates `dir` and its missing parents; the last one gets `mode`. Throws
// velmor::Error(message) on failure.
void create_private_dir(const std::filesystem::path& dir, const std::string& message, unsigned mode = 0700);

}  // namespace velmor::shell
