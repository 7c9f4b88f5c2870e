// Which shell service commands ("plugin:AREA|NAME") a page may invoke, and the
// opener's URL scope. Built into the program, immutable, safe from any thread.
// The program's own commands are never checked here.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmor::shell {

struct CommandGrant {
  bool local_only = true;            // only the app's own embedded pages
  std::vector<std::string> windows;  // glob patterns of window labels
  std::optional<int> scope_id;       // entry of the scope table, if any
};

class PermissionList {
 public:
  // The list granted to the window "main".
  static const PermissionList& builtin();

  // Nothing when the command may run; otherwise the refusal text
  // "Command {} not allowed by ACL". Keys without "plugin:" are not checked.
  std::optional<std::string> check(std::string_view key, std::string_view window_label,
                                   bool local) const;
  // The allowed scopes of the grants that match, for commands that take a scope.
  std::vector<nlohmann::json> scopes(std::string_view key, std::string_view window_label,
                                     bool local) const;

  std::size_t command_count() const { return table_.size(); }
  bool has_command(std::string_view key) const { return table_.count(std::string(key)) > 0; }

 private:
  PermissionList() = default;
  bool grant_matches(const CommandGrant& g, std::string_view window_label, bool local) const;

  std::map<std::string, std::vector<CommandGrant>> table_;
  std::map<int, std::vector<nlohmann::json>> scope_table_;
};

// "*" matches any run of characters, everything else itself.
bool glob_match(std::string_view pattern, std::string_view text);

// The opener's own test of a URL against the scopes of open_url: nothing when
// allowed, otherwise "Not allowed to open url {}".
std::optional<std::string> check_open_url(std::string_view url,
                                          const std::vector<nlohmann::json>& scopes);

}  // namespace velmor::shell
