/*
 * Turns a JSON options object into a native file chooser and hands the choice back through a
 * callback. open_dialog and save_dialog pick the chooser action and whether several files may be
 * chosen; run builds the dialog, shows it and returns without waiting. The dialog and the callback
 * travel in a heap-allocated Pending, which on_response uses once and frees. Options of the wrong
 * type are treated as absent, not as errors.
 */
#include "shell/dialogs.h"

#include <filesystem>
#include <string>

namespace velmor::shell {
namespace {

// The order of the tests matters: indexing a const object with a key it lacks is undefined in
// nlohmann::json, so contains comes first.
std::string text_of(const nlohmann::json& o, const char* key) {
  return o.is_object() && o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : "";
}
bool flag_of(const nlohmann::json& o, const char* key) {
  return o.is_object() && o.contains(key) && o[key].is_boolean() && o[key].get<bool>();
}

void add_filters(GtkFileChooser* chooser, const nlohmann::json& options) {
  if (!options.is_object() || !options.contains("filters") || !options["filters"].is_array())
    return;
  for (const auto& f : options["filters"]) {
    if (!f.is_object()) continue;
    // The new filter is a floating reference that the chooser takes over below. An extension is
    // given without its dot: "png" becomes the pattern "*.png".
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_of(f, "name").c_str());
    if (f.contains("extensions") && f["extensions"].is_array()) {
      for (const auto& ext : f["extensions"]) {
        if (ext.is_string())
          gtk_file_filter_add_pattern(filter, ("*." + ext.get<std::string>()).c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

struct Pending {
  GtkFileChooserNative* dialog;
  bool multiple;
  std::function<void(nlohmann::json)> done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* p = static_cast<Pending*>(data);
  nlohmann::json result = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    nlohmann::json list = nlohmann::json::array();
    // The list and each name in it belong to the caller, so a name is freed once the JSON array
    // holds its copy.
    for (GSList* it = files; it; it = it->next) {
      list.push_back(static_cast<char*>(it->data));
      g_free(it->data);
    }
    g_slist_free(files);
    if (p->multiple)
      result = list;
    else if (!list.empty())
      result = list[0];
  }
  p->done(std::move(result));
  // gtk_file_chooser_native_new gave run its own reference, and GTK does not free a native dialog
  // by itself. This is the matching release, after the answer is delivered.
  g_object_unref(p->dialog);
  delete p;
}

void run(GtkWindow* parent, GtkFileChooserAction action, const nlohmann::json& options,
         bool multiple, std::function<void(nlohmann::json)> done) {
  const std::string title = text_of(options, "title");
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.c_str(), parent, action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  add_filters(chooser, options);
  const std::string def = text_of(options, "defaultPath");
  std::error_code ec;
  // GTK would open on "Recent", empty on a new machine, where a typed path does nothing.
  std::string folder =
      action == GTK_FILE_CHOOSER_ACTION_SAVE
          ? std::string(g_get_home_dir())
          : start_folder(g_get_home_dir(), removable_media_folders(g_get_user_name()));
  if (!def.empty()) {
    std::filesystem::path p(def);
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      // For "/home/ann/report.pdf" the dialog opens in /home/ann, if that exists, with report.pdf
      // as the name. A bare "report.pdf" has no parent, so the home folder stays.
      if (p.has_parent_path() && std::filesystem::is_directory(p.parent_path(), ec))
        folder = p.parent_path().string();
      gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    } else if (std::filesystem::is_directory(p, ec)) {
      folder = p.string();
    }
  }
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  auto* pending = new Pending{dialog, multiple, std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

std::string start_folder(const std::string& home, const std::vector<std::string>& removable) {
  for (const std::string& folder : removable) {
    // With an error_code, is_directory reports an unreadable or missing path as false instead of
    // throwing.
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return folder;
  }
  return home;
}

std::vector<std::string> removable_media_folders(const std::string& user) {
  // A slash could lead the joined path out of the media folders, and an empty name would give
  // "/media/" itself.
  if (user.empty() || user.find('/') != std::string::npos) return {};
  return {"/media/" + user, "/run/media/" + user};
}

void open_dialog(GtkWindow* parent, const nlohmann::json& options,
                 std::function<void(nlohmann::json)> done) {
  const GtkFileChooserAction action = flag_of(options, "directory")
                                          ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                          : GTK_FILE_CHOOSER_ACTION_OPEN;
  run(parent, action, options, flag_of(options, "multiple"), std::move(done));
}

void save_dialog(GtkWindow* parent, const nlohmann::json& options,
                 std::function<void(nlohmann::json)> done) {
  run(parent, GTK_FILE_CHOOSER_ACTION_SAVE, options, false, std::move(done));
}

}  // namespace velmor::shell
