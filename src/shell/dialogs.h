// Native file dialogs (GtkFileChooserNative) for the page: folder or file
// pickers and the save dialog. Main thread; the answer arrives later.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include <nlohmann/json.hpp>

namespace velmor::shell {

// options: {title, directory, multiple, defaultPath, filters: [{name, extensions}]}.
// done(null) on cancel; a path, or a list of paths when `multiple`.
void open_dialog(GtkWindow* parent, const nlohmann::json& options,
                 std::function<void(nlohmann::json)> done);
// options: {title, defaultPath, filters}; done(path or null).
void save_dialog(GtkWindow* parent, const nlohmann::json& options,
                 std::function<void(nlohmann::json)> done);

}  // namespace velmor::shell
