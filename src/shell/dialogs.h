// Native file dialogs (GtkFileChooserNative) for the page: folder or file
// pickers and the save dialog. Main thread; the answer arrives later.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmor::shell {

// Where a picker opens without a usable defaultPath: the first of `removable`
// that is a folder (where the desktop mounts disks), otherwise `home`.
std::string start_folder(const std::string& home, const std::vector<std::string>& removable);
// The removable-media folders of `user`: /media/USER, /run/media/USER.
std::vector<std::string> removable_media_folders(const std::string& user);

// options: {title, directory, multiple, defaultPath, filters: [{name, extensions}]}.
// done(null) on cancel; a path, or a list of paths when `multiple`.
void open_dialog(GtkWindow* parent, const nlohmann::json& options,
                 std::function<void(nlohmann::json)> done);
// options: {title, defaultPath, filters}; done(path or null).
void save_dialog(GtkWindow* parent, const nlohmann::json& options,
                 std::function<void(nlohmann::json)> done);

}  // namespace velmor::shell
