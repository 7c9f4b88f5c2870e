/*
 * Decides which "plugin:" commands a window may invoke and which URLs the opener accepts. The
 * table is built from granted_areas on first use and maps each full key to its grants. check()
 * asks whether some grant matches the window and the page's origin, while scopes() collects the
 * URL patterns attached to matching grants, which check_open_url then applies. Whatever is not
 * listed is refused.
 */
#include "shell/permissions.h"

#include <fmt/format.h>

#include "shell/app_config.h"

namespace velmor::shell {
namespace {

struct Area {
  std::string_view name;  // as it appears in the key, without "core:"
  std::vector<std::string_view> commands;
};

// What the window "main" is granted: exactly the host services that
// ShellServices answers, so a name it does not implement is refused here
// rather than passed on. Reading window state is allowed; changing it goes
// through the program's own window commands.
const std::vector<Area>& granted_areas() {
  static const std::vector<Area> areas = {
      {"app", {"identifier", "name", "shell_version", "version"}},
      {"dialog", {"open", "save"}},
      {"notification",
       {"is_permission_granted", "notify", "permission_state", "request_permission", "show"}},
      {"opener", {"open_path", "open_url", "reveal_item_in_dir"}},
      {"process", {"exit", "restart"}},
      {"updater", {"check", "download_and_install"}},
      {"window", {"start_dragging", "internal_toggle_maximize",
                  "is_maximized",   "is_minimized",
                  "is_fullscreen",  "is_focused",
                  "is_visible",     "is_decorated",
                  "is_resizable",   "is_maximizable",
                  "is_minimizable", "is_closable",
                  "is_enabled",     "is_always_on_top",
                  "title",          "scale_factor",
                  "inner_size",     "outer_size",
                  "inner_position", "outer_position",
                  "theme"}},
  };
  return areas;
}

}  // namespace

const PermissionList& PermissionList::builtin() {
  // Initialisation of a function-local static runs once even when several threads arrive together,
  // and the list is const afterwards, so readers need no lock.
  static const PermissionList list = [] {
    PermissionList l;
    const CommandGrant plain{true, {std::string(kMainWindowLabel)}, std::nullopt};
    for (const Area& area : granted_areas()) {
      for (std::string_view cmd : area.commands) {
        // Area "app" with command "version" becomes the key "plugin:app|version", which callers
        // must match exactly.
        l.table_[fmt::format("plugin:{}|{}", area.name, cmd)].push_back(plain);
      }
    }
    // open_url once more, bound to the https scope.
    l.scope_table_[1] = {nlohmann::json{{"url", fmt::format("https://{}/*", kWebsiteHost)}},
                         nlohmann::json{{"url", "https://*"}}};
    // Added under the key that already holds a plain grant, so the command count does not change.
    // The plain grant has no scope id, so scopes() takes its patterns from this one alone.
    l.table_["plugin:opener|open_url"].push_back(
        CommandGrant{true, {std::string(kMainWindowLabel)}, 1});
    return l;
  }();
  return list;
}

bool PermissionList::grant_matches(const CommandGrant& g, std::string_view window_label,
                                   bool local) const {
  // A grant has to pass both tests, and one with an empty window list matches no window.
  if (g.local_only && !local) return false;
  for (const std::string& pattern : g.windows) {
    if (glob_match(pattern, window_label)) return true;
  }
  return false;
}

std::optional<std::string> PermissionList::check(std::string_view key,
                                                 std::string_view window_label, bool local) const {
  // Keys shorter than the prefix also compare unequal and pass unchecked. A bare "plugin:" does
  // have the prefix, is not in the table and is refused.
  if (key.substr(0, 7) != "plugin:") return std::nullopt;
  auto it = table_.find(std::string(key));
  if (it != table_.end()) {
    for (const CommandGrant& g : it->second) {
      if (grant_matches(g, window_label, local)) return std::nullopt;
    }
  }
  return fmt::format("Command {} not allowed by ACL", key);
}

std::vector<nlohmann::json> PermissionList::scopes(std::string_view key,
                                                   std::string_view window_label,
                                                   bool local) const {
  std::vector<nlohmann::json> out;
  auto it = table_.find(std::string(key));
  // An unknown key yields an empty list, with which check_open_url refuses every URL.
  if (it == table_.end()) return out;
  for (const CommandGrant& g : it->second) {
    if (!g.scope_id || !grant_matches(g, window_label, local)) continue;
    auto s = scope_table_.find(*g.scope_id);
    if (s != scope_table_.end()) out.insert(out.end(), s->second.begin(), s->second.end());
  }
  return out;
}

// Matches greedily and remembers only the latest star. For "a*b*c" against "aXXbYYc", the first
// star grows over "XX" until b fits, the second over "YY" until c fits, and both strings end
// together.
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
      // On a mismatch the latest star takes one more character and matching resumes just after it.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern characters left over mean no match: "aXXbYY" runs out while c is still waiting.
  return p == pattern.size();
}

std::optional<std::string> check_open_url(std::string_view url,
                                          const std::vector<nlohmann::json>& scopes) {
  for (const nlohmann::json& scope : scopes) {
    if (!scope.is_object() || !scope.contains("url") || !scope["url"].is_string()) continue;
    const std::string pattern = scope["url"].get<std::string>();
    // "https://*" must not admit a bare "https://".
    if (glob_match(pattern, url) && url.size() > pattern.find('*')) return std::nullopt;
  }
  return fmt::format("Not allowed to open url {}", url);
}

}  // namespace velmor::shell
