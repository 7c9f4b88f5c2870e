/*
 * Pins down the built-in permission list, the glob and URL tests, and the bridge functions that
 * rely on them. The routing test sends commands through route_invocation with a small fake service
 * and records the answers, to tell refused, unknown and failing commands apart. The remaining
 * tests cover the app's own origin, navigation decisions and the single answer of a Reply.
 */
#include "shell/permissions.h"

#include <gtest/gtest.h>

#include "shell/bridge.h"

namespace velmor::shell {
namespace {

const PermissionList& list() { return PermissionList::builtin(); }

// Returns the refusal text, so an empty result means allowed. The defaults stand for the app's own
// page in the main window.
std::optional<std::string> check(const std::string& key, const char* window = "main",
                                 bool local = true) {
  return list().check(key, window, local);
}

TEST(Permissions, AllowsWhatTheInterfaceNeeds) {
  for (const char* key :
       {"plugin:window|start_dragging", "plugin:window|is_maximized", "plugin:window|title",
        "plugin:window|internal_toggle_maximize", "plugin:dialog|open", "plugin:dialog|save",
        "plugin:notification|notify", "plugin:opener|open_url", "plugin:opener|reveal_item_in_dir",
        "plugin:process|restart", "plugin:process|exit", "plugin:updater|check",
        "plugin:updater|download_and_install", "plugin:app|version"}) {
    EXPECT_FALSE(check(key)) << key;
  }
  // Exactly the services the shell answers.
  EXPECT_EQ(list().command_count(), 39u);
}

TEST(Permissions, RefusesWindowChangesAndTheRest) {
  for (const char* key :
       {"plugin:window|close", "plugin:window|minimize", "plugin:window|set_size",
        "plugin:window|set_title", "plugin:webview|print", "plugin:webview|create_webview",
        "plugin:app|set_app_theme", "plugin:fs|read_file", "plugin:shell|execute", "plugin:",
        // Names the shell does not answer (events never leave the page).
        "plugin:webview|internal_toggle_devtools", "plugin:event|listen", "plugin:menu|new",
        "plugin:tray|set_visible", "plugin:path|join", "plugin:app|bundle_type"}) {
    EXPECT_EQ(check(key), std::string("Command ") + key + " not allowed by ACL");
  }
}

TEST(Permissions, BindsGrantsToTheMainWindowAndLocalPages) {
  EXPECT_EQ(check("plugin:dialog|open", "other"), "Command plugin:dialog|open not allowed by ACL");
  EXPECT_EQ(check("plugin:dialog|open", "main", false),
            "Command plugin:dialog|open not allowed by ACL");
  // The label pattern has no star, so it must cover the whole label and a longer one is refused.
  EXPECT_EQ(check("plugin:dialog|open", "main2"), "Command plugin:dialog|open not allowed by ACL");
}

TEST(Permissions, ProgramCommandsAreNotChecked) {
  // Without the "plugin:" prefix neither the window nor the origin matters, and even an unknown
  // name passes; rejecting that is left to the routing.
  EXPECT_FALSE(check("list_volumes", "any-window", false));
  EXPECT_FALSE(check("no_such_command"));
}

TEST(Permissions, OpenUrlTakesHttpsOnly) {
  const auto scopes = list().scopes("plugin:opener|open_url", "main", true);
  // Both patterns belong to the single scoped grant; the plain grant for the same key contributes
  // none.
  ASSERT_EQ(scopes.size(), 2u);
  EXPECT_TRUE(list().scopes("plugin:opener|open_url", "other", true).empty());
  for (const char* url : {"https://example.org/page", "https://velmor.app/download", "https://x"}) {
    EXPECT_FALSE(check_open_url(url, scopes)) << url;
  }
  for (const char* url :
       {"http://example.org", "mailto:someone@example.org", "tel:+3912345", "https://",
        "file:///etc/passwd", "javascript:alert(1)", "HTTPS://example.org"}) {
    EXPECT_EQ(check_open_url(url, scopes), std::string("Not allowed to open url ") + url);
  }
}

TEST(Permissions, GlobMatch) {
  EXPECT_TRUE(glob_match("main", "main"));
  // The pattern is used up with x still unread and there is no star to go back to.
  EXPECT_FALSE(glob_match("main", "mainx"));
  EXPECT_TRUE(glob_match("https://*", "https://a/b"));
  EXPECT_TRUE(glob_match("a*b*c", "aXXbYYc"));
  EXPECT_FALSE(glob_match("a*b*c", "aXXbYY"));
}

// Answers through a recorded Reply, like the page would see it.
struct Recorded {
  bool answered = false;
  bool ok = false;
  nlohmann::ordered_json value;
  // The callback writes through this, so the Recorded must stay in place and outlive the Reply
  // made from it.
  Reply reply() {
    return Reply([this](bool good, nlohmann::ordered_json v) {
      answered = true;
      ok = good;
      value = std::move(v);
    });
  }
};

// Offers the three outcomes a handler can have: it answers and returns true, throws, or returns
// false for a name it does not know.
class EchoServices : public CommandHandler {
 public:
  bool invoke(const std::string& cmd, const nlohmann::json&, Reply reply) override {
    if (cmd == "plugin:app|version") {
      reply.ok("0.1.7");
      return true;
    }
    if (cmd == "plugin:dialog|open") throw std::runtime_error("No display");
    return false;
  }
};

// "plugin:window|title" is on the permission list but unknown to EchoServices, so it must end as
// "not found" and not as an ACL refusal. "list_volumes" skips the list and has no handler in
// NoCommands. The exception thrown for the dialog must come back as the error text.
TEST(Permissions, RoutingAnswersRefusalsUnknownNamesAndErrors) {
  EchoServices services;
  NoCommands commands;
  struct Case {
    const char* cmd;
    const char* window;
    bool ok;
    nlohmann::ordered_json value;
  } cases[] = {
      {"plugin:app|version", "main", true, "0.1.7"},
      {"plugin:window|close", "main", false, "Command plugin:window|close not allowed by ACL"},
      {"plugin:app|version", "other", false, "Command plugin:app|version not allowed by ACL"},
      {"plugin:window|title", "main", false, "Command plugin:window|title not found"},
      {"plugin:dialog|open", "main", false, "No display"},
      {"list_volumes", "main", false, "Command list_volumes not found"},
  };
  for (const auto& c : cases) {
    // A fresh recorder for each case keeps an earlier answer from hiding a missing one.
    Recorded r;
    route_invocation(PermissionList::builtin(), services, commands, c.cmd, nlohmann::json::object(),
                     c.window, true, r.reply());
    EXPECT_TRUE(r.answered) << c.cmd;
    EXPECT_EQ(r.ok, c.ok) << c.cmd;
    EXPECT_EQ(r.value, c.value) << c.cmd;
  }
}

TEST(Permissions, AppUrlIsExactlyTheOwnOrigin) {
  EXPECT_TRUE(is_app_url("velmor://localhost/"));
  EXPECT_TRUE(is_app_url("velmor://localhost/index.html"));
  EXPECT_FALSE(is_app_url("velmor://localhost.evil/"));
  EXPECT_FALSE(is_app_url("velmor://other/"));
  EXPECT_FALSE(is_app_url("https://localhost/"));
}

TEST(Navigation, StaysInTheAppOrGoesToTheBrowser) {
  using V = NavigationVerdict;
  // The same https address is opened externally when the user acted and refused when the page
  // navigates by itself. A blob address is judged by the origin inside it, and a new window is
  // refused even for the app's own origin.
  struct Case {
    const char* uri;
    bool new_window;
    bool user;
    V verdict;
  } cases[] = {
      {"velmor://localhost/index.html", false, false, V::kAllow},
      {"velmor://localhost/#/search", false, true, V::kAllow},
      {"blob:velmor://localhost/1b2c", false, false, V::kAllow},
      {"data:application/pdf;base64,AAAA", false, false, V::kAllow},
      {"about:blank", false, false, V::kAllow},
      {"https://example.org/", true, true, V::kOpenExternally},
      {"https://example.org/", false, true, V::kOpenExternally},
      {"https://example.org/", false, false, V::kRefuse},
      {"http://example.org/", true, true, V::kRefuse},
      {"mailto:someone@example.org", true, true, V::kRefuse},
      {"file:///etc/passwd", false, true, V::kRefuse},
      {"velmor://other/", false, true, V::kRefuse},
      {"velmor://localhost/", true, true, V::kRefuse},
      {"blob:https://example.org/1", false, false, V::kRefuse},
  };
  for (const auto& c : cases)
    EXPECT_EQ(navigation_verdict(c.uri, c.new_window, c.user), c.verdict) << c.uri;
}

TEST(Permissions, ReplyAnswersOnce) {
  int calls = 0;
  Reply reply([&](bool, nlohmann::ordered_json) { ++calls; });
  // The first answer wins: the later error must neither reach the callback nor throw.
  reply.ok(1);
  reply.error("late");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(reply.answered());
}

}  // namespace
}  // namespace velmor::shell
