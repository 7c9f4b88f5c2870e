/*
 * Answers the page's "plugin:AREA|NAME" calls. invoke splits the key and passes the name to the
 * method for that area, which returns false for a name it does not know. Otherwise the method
 * answers the Reply, throws an Error, or keeps a copy of the Reply and answers later from a
 * callback or thread. The two updater commands are linked by offered_: check stores what it found
 * and download_and_install accepts only that, with mutex_ guarding the exchange.
 */
#include "shell/services.h"

#include <gio/gio.h>

#include <thread>

#include "ports/event_sink.h"
#include "shell/app_config.h"
#include "shell/dialogs.h"
#include "shell/main_thread.h"
#include "shell/notifier.h"
#include "shell/opener.h"
#include "shell/permissions.h"
#include "shell/shell_window.h"
#include "util/app_dirs.h"
#include "util/error.h"

namespace velmor::shell {
namespace {

std::string required_text(const nlohmann::json& args, const std::string& cmd, const char* key) {
  // An absent key and a value of the wrong type get different messages; arguments that are not an
  // object count as an absent key.
  if (!args.is_object() || !args.contains(key))
    throw Error(fmt::format("command {} missing required key {}", cmd, key));
  if (!args[key].is_string()) {
    throw Error(fmt::format("invalid args `{}` for command `{}`: invalid type: expected a string",
                            key, cmd));
  }
  return args[key].get<std::string>();
}

// Does not fail on missing or malformed options: the result is then an empty object, and callers
// only have to test the fields they read.
nlohmann::json options_of(const nlohmann::json& args) {
  return args.is_object() && args.contains("options") && args["options"].is_object()
             ? args["options"]
             : nlohmann::json::object();
}

}  // namespace

ShellServices::ShellServices(App& app, UpdaterSettings updater)
    : app_(app), updater_(std::move(updater)) {}

bool ShellServices::invoke(const std::string& key, const nlohmann::json& args, Reply reply) {
  const std::string prefix = "plugin:";
  const std::size_t bar = key.find('|');
  // The prefix contains no bar, so a bar found here lies behind it and the length below cannot
  // underflow. In "plugin:opener|open_url" the bar is at 13, and 13 - 7 gives the 6 characters of
  // "opener".
  if (key.rfind(prefix, 0) != 0 || bar == std::string::npos) return false;
  const std::string area = key.substr(prefix.size(), bar - prefix.size());
  const std::string name = key.substr(bar + 1);
  if (area == "dialog") return dialog(name, args, reply);
  if (area == "notification") return notification(name, args, reply);
  if (area == "opener") return opener(name, args, reply);
  if (area == "process") return process(name, args, reply);
  if (area == "updater") return updater(name, args, reply);
  if (area == "window") return window(name, args, reply);
  if (area == "app") return app_info(name, reply);
  return false;
}

bool ShellServices::dialog(const std::string& name, const nlohmann::json& args, Reply& reply) {
  if (name != "open" && name != "save") return false;
  GtkWindow* parent = app_.window ? app_.window->window() : nullptr;
  // Captures a copy of the reply: the reference leads to invoke's parameter, which is gone once
  // invoke returns.
  auto done = [reply](nlohmann::json result) {
    reply.ok(nlohmann::ordered_json(std::move(result)));
  };
  if (name == "open")
    open_dialog(parent, options_of(args), done);
  else
    save_dialog(parent, options_of(args), done);
  return true;
}

bool ShellServices::notification(const std::string& name, const nlohmann::json& args,
                                 Reply& reply) {
  // Permission questions get a fixed yes without asking the desktop; a notification that cannot be
  // shown surfaces as an error from show() instead.
  if (name == "is_permission_granted") {
    reply.ok(true);
  } else if (name == "request_permission" || name == "permission_state") {
    reply.ok("granted");
  } else if (name == "notify" || name == "show") {
    // A missing title or body, or one that is not a string, becomes empty text and not an error.
    const nlohmann::json o = options_of(args);
    const std::string title =
        o.contains("title") && o["title"].is_string() ? o["title"].get<std::string>() : "";
    const std::string body =
        o.contains("body") && o["body"].is_string() ? o["body"].get<std::string>() : "";
    if (!app_.notifier) throw Error("Notifications are not available");
    app_.notifier->show(title, body);
    reply.ok(nullptr);
  } else {
    return false;
  }
  return true;
}

bool ShellServices::opener(const std::string& name, const nlohmann::json& args, Reply& reply) {
  const std::string cmd = "plugin:opener|" + name;
  if (name == "open_url") {
    const std::string url = required_text(args, cmd, "url");
    // The permission check only decides whether open_url may run at all; which addresses it may
    // open is decided here, before anything is launched.
    const auto scopes = PermissionList::builtin().scopes(cmd, kMainWindowLabel, true);
    if (auto refusal = check_open_url(url, scopes)) throw Error(*refusal);
    open_uri(url);
  } else if (name == "open_path") {
    open_path(required_text(args, cmd, "path"));
  } else if (name == "reveal_item_in_dir") {
    // Only the first entry of "paths" is revealed. Without a usable one the single "path" is
    // required, so the error for a call with neither names "path".
    const std::string path = args.is_object() && args.contains("paths") &&
                                     args["paths"].is_array() && !args["paths"].empty() &&
                                     args["paths"][0].is_string()
                                 ? args["paths"][0].get<std::string>()
                                 : required_text(args, cmd, "path");
    // A slow file manager answers later; the window goes on meanwhile.
    reveal_item(path, [reply](std::optional<std::string> error) {
      if (error)
        reply.error(*error);
      else
        reply.ok(nullptr);
    });
    // Returns before the shared answer below, which would report success while the file manager is
    // still being asked.
    return true;
  } else {
    return false;
  }
  reply.ok(nullptr);
  return true;
}

bool ShellServices::process(const std::string& name, const nlohmann::json& args, Reply& reply) {
  if (name == "exit") {
    // A missing code, or one that is not an integer, means exit code 0.
    int code = args.is_object() && args.contains("code") && args["code"].is_number_integer()
                   ? args["code"].get<int>()
                   : 0;
    // Answered before the exit is requested; in the reverse order the program could end with the
    // page still waiting.
    reply.ok(nullptr);
    if (app_.exit) app_.exit(code);
  } else if (name == "restart") {
    // A reference is enough here because restart_program calls this before it returns. If the
    // start fails it throws, and the reply is still unanswered.
    restart_program(app_, [&reply] { reply.ok(nullptr); });
  } else {
    return false;
  }
  return true;
}

bool ShellServices::updater(const std::string& name, const nlohmann::json& args, Reply& reply) {
  if (name == "check") {
    // The thread goes on after invoke has returned: it holds its own copy of the reply, and this
    // object must outlive it. Exceptions are caught inside because one leaving a thread ends the
    // program.
    std::thread([this, reply] {
      try {
        std::optional<UpdateInfo> found = updater_.check();
        {
          std::lock_guard<std::mutex> lock(mutex_);
          // Stored even when nothing was found, so an older offer cannot be installed after a
          // newer check came back empty. The lock covers only this assignment, not the check
          // itself.
          offered_ = found;
        }
        if (!found) {
          reply.ok(nullptr);
          return;
        }
        nlohmann::ordered_json offer;
        offer["currentVersion"] = updater_.settings().current_version;
        offer["version"] = found->version;
        offer["date"] = found->pub_date;
        offer["body"] = found->notes;
        reply.ok(std::move(offer));
      } catch (const std::exception& e) {
        reply.error(e.what());
      }
    }).detach();
    return true;
  }
  if (name == "download_and_install") {
    std::optional<UpdateInfo> update;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Tested under the same lock that sets the flag below, so two requests arriving together
      // cannot both start an install.
      if (installing_) {
        reply.error("An update is already being installed");
        return true;
      }
      update = offered_;
      // The page names the version it offered; it must be the one the last check found.
      if (update && args.is_object() && args.contains("version") && args["version"].is_string() &&
          args["version"].get<std::string>() != update->version) {
        // If the page offers 1.2.0 but a later check has found 1.3.0, nothing is installed and the
        // page is told to check again. A call that names no version takes the latest offer.
        update.reset();
      }
      if (update) installing_ = true;
    }
    if (!update) {
      reply.error("No update to install; check for updates first");
      return true;
    }
    ports::EventSink* events = app_.events;
    // The thread works on its own copy of the update, so a check running meanwhile may replace
    // offered_ without affecting the install.
    std::thread([this, reply, events, update = *update] {
      try {
        updater_.download_and_install(update, [events](const nlohmann::json& e) {
          if (events) events->emit("velmor://updater-download", nlohmann::ordered_json(e));
        });
        reply.ok(nullptr);
      } catch (const std::exception& e) {
        reply.error(e.what());
      }
      // Reached after success and after a caught failure alike, so a failed install can be tried
      // again.
      std::lock_guard<std::mutex> lock(mutex_);
      installing_ = false;
    }).detach();
    return true;
  }
  return false;
}

bool ShellServices::window(const std::string& name, const nlohmann::json&, Reply& reply) {
  ShellWindow* w = app_.window;
  // Comes before the name is looked at, so without a window even an unknown name gives this error
  // and not false.
  if (!w) throw Error("Main window not found");
  GtkWindow* gw = w->window();
  if (name == "start_dragging") {
    w->start_dragging();
    reply.ok(nullptr);
  } else if (name == "internal_toggle_maximize") {
    w->toggle_maximize();
    reply.ok(nullptr);
  } else if (name == "is_maximized") {
    reply.ok(w->is_maximized());
  } else if (name == "is_minimized") {
    reply.ok(w->is_minimized());
  } else if (name == "is_fullscreen") {
    reply.ok(w->is_fullscreen());
  } else if (name == "is_focused") {
    reply.ok(w->is_focused());
  } else if (name == "is_visible") {
    reply.ok(w->is_visible());
  } else if (name == "is_decorated") {
    reply.ok(static_cast<bool>(gtk_window_get_decorated(gw)));
  } else if (name == "is_resizable" || name == "is_maximizable" || name == "is_minimizable" ||
             name == "is_closable" || name == "is_enabled") {
    // Fixed answers, not read from GTK; a window that stops being resizable or closable needs a
    // change here.
    reply.ok(true);
  } else if (name == "is_always_on_top") {
    reply.ok(false);
  } else if (name == "title") {
    // GTK returns null for a window without a title, and a std::string must not be built from
    // null.
    reply.ok(std::string(gtk_window_get_title(gw) ? gtk_window_get_title(gw) : ""));
  } else if (name == "scale_factor") {
    reply.ok(gtk_widget_get_scale_factor(GTK_WIDGET(gw)));
  } else if (name == "inner_size" || name == "outer_size") {
    int width = 0, height = 0;
    gtk_window_get_size(gw, &width, &height);
    // GTK reports sizes in logical pixels, and the page gets device pixels: 800 x 600 at scale 2
    // is answered as 1600 x 1200. Inner and outer size give the same numbers.
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(gw));
    reply.ok({{"width", width * scale}, {"height", height * scale}});
  } else if (name == "inner_position" || name == "outer_position") {
    int x = 0, y = 0;
    gtk_window_get_position(gw, &x, &y);
    reply.ok({{"x", x}, {"y", y}});
  } else if (name == "theme") {
    reply.ok(nullptr);
  } else {
    return false;
  }
  return true;
}

// The shell version is asked of GTK at run time, so it describes the loaded library and not the
// headers used for building.
bool ShellServices::app_info(const std::string& name, Reply& reply) {
  if (name == "version")
    reply.ok(std::string(kVersion));
  else if (name == "name")
    reply.ok(std::string(kProductName));
  else if (name == "identifier")
    reply.ok(std::string(util::kAppIdentifier));
  else if (name == "shell_version")
    reply.ok(fmt::format("{}.{}.{}", gtk_get_major_version(), gtk_get_minor_version(),
                         gtk_get_micro_version()));
  else
    return false;
  return true;
}

// Starts a new copy of the program and then asks this one to exit. A failed start throws before
// either callback runs, so the current program simply carries on.
void restart_program(App& app, const std::function<void()>& started) {
  std::error_code ec;
  // With ec passed, an unreadable link gives an empty path instead of a filesystem exception.
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  std::string path = exe;
  const std::string deleted = " (deleted)";  // the file was replaced by an update
  // Linux adds this suffix to the link target once the running file has been unlinked. Cutting its
  // 10 characters turns "/usr/bin/velmor (deleted)" into "/usr/bin/velmor", where the replacement
  // now lies.
  if (path.size() > deleted.size() &&
      path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
    path.resize(path.size() - deleted.size());
  }
  // argv points into path, which must not change or go away before the spawn call returns.
  char* argv[] = {path.data(), nullptr};
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
    std::string message = error ? error->message : "Cannot restart";
    if (error) g_error_free(error);
    throw Error(message);
  }
  // Runs once the new process exists but before the exit, which leaves the caller a moment to
  // answer the page.
  if (started) started();
  if (app.exit) app.exit(0);
}

}  // namespace velmor::shell
