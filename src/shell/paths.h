// Where the desktop program keeps its own files on this machine: the web
// view's storage and the runtime folder of the tray icon (the catalog's folder
// is db::app_data_dir). Read the environment; any thread.
#pragma once

#include <filesystem>

namespace velmor::shell {

// $XDG_STATE_HOME/com.velmor/webview: local storage and caches of the page.
std::filesystem::path webview_state_dir();

// $XDG_RUNTIME_DIR/com.velmor (the user cache folder when there is no runtime
// folder), created with mode 0700.
std::filesystem::path runtime_dir();

}  // namespace velmor::shell
