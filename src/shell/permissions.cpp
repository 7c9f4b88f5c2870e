#include "shell/permissions.h"

#include <fmt/format.h>

#include "shell/app_config.h"

namespace velmor::shell {
namespace {

struct Area {
  std::string_view name;  // as it appears in the key, without "core:"
  std::vector<std::string_view> commands;
};

// What the window "main" is granted: the core default sets, window dragging,
// the default sets of dialog, notification, process and updater, and three
// opener commands. Reading window state is allowed; changing it goes through
// the program's own window commands.
const std::vector<Area>& granted_areas() {
  static const std::vector<Area> areas = {
      {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "shell_version", "version"}},
      {"dialog", {"ask", "confirm", "message", "open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
                "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
                "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
                "set_text", "text"}},
      {"notification", {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active",
                        "get_pending", "is_permission_granted", "list_channels", "notify", "permission_state",
                        "register_action_types", "register_listener", "remove_active", "request_permission", "show"}},
      {"opener", {"open_path", "open_url", "reveal_item_in_dir"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"process", {"exit", "restart"}},
      {"resources", {"close"}},
      {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"updater", {"check", "download", "download_and_install", "install"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window", {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
                  "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
                  "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled", "title",
                  "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors",
                  "cursor_position", "theme", "is_always_on_top", "internal_toggle_maximize", "start_dragging"}},
  };
  return areas;
}

}  // namespace

const PermissionList& PermissionList::builtin() {
  static const PermissionList list = [] {
    PermissionList l;
    const CommandGrant plain{true, {std::string(kMainWindowLabel)}, std::nullopt};
    for (const Area& area : granted_areas()) {
      for (std::string_view cmd : area.commands) {
        l.table_[fmt::format("plugin:{}|{}", area.name, cmd)].push_back(plain);
      }
    }
    // open_url once more, bound to the https scope.
    l.scope_table_[1] = {nlohmann::json{{"url", fmt::format("https://{}/*", kWebsiteHost)}},
                         nlohmann::json{{"url", "https://*"}}};
    l.table_["plugin:opener|open_url"].push_back(CommandGrant{true, {std::string(kMainWindowLabel)}, 1});
    return l;
  }();
  return list;
}

bool PermissionList::grant_matches(const CommandGrant& g, std::string_view window_label, bool local) const {
  if (g.local_only && !local) return false;
  for (const std::string& pattern : g.windows) {
    if (glob_match(pattern, window_label)) return true;
  }
  return false;
}

std::optional<std::string> PermissionList::check(std::string_view key, std::string_view window_label,
                                                 bool local) const {
  if (key.substr(0, 7) != "plugin:") return std::nullopt;
  auto it = table_.find(std::string(key));
  if (it != table_.end()) {
    for (const CommandGrant& g : it->second) {
      if (grant_matches(g, window_label, local)) return std::nullopt;
    }
  }
  return fmt::format("Command {} not allowed by ACL", key);
}

std::vector<nlohmann::json> PermissionList::scopes(std::string_view key, std::string_view window_label,
                                                   bool local) const {
  std::vector<nlohmann::json> out;
  auto it = table_.find(std::string(key));
  if (it == table_.end()) return out;
  for (const CommandGrant& g : it->second) {
    if (!g.scope_id || !grant_matches(g, window_label, local)) continue;
    auto s = scope_table_.find(*g.scope_id);
    if (s != scope_table_.end()) out.insert(out.end(), s->second.begin(), s->second.end());
  }
  return out;
}

bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::optional<std::string> check_open_url(std::string_view url, const std::vector<nlohmann::json>& scopes) {
  for (const nlohmann::json& scope : scopes) {
    if (!scope.is_object() || !scope.contains("url") || !scope["url"].is_string()) continue;
    const std::string pattern = scope["url"].get<std::string>();
    // "https://*" must not admit a bare "https://".
    if (glob_match(pattern, url) && url.size() > pattern.find('*')) return std::nullopt;
  }
  return fmt::format("Not allowed to open url {}", url);
}

}  // namespace velmor::shell
